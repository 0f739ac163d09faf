#pragma once

#include "platform/ui/UiServices.h"
#include "shared/RandomCore.h"

#include <cstdint>
#include <string>

// Short random texts for new row keys and data source names: a TRandomCore whose
// pool is stirred whenever the application is idle and which lets pending
// messages run while an output waits for the pool to be ready. Lives on the
// user-interface thread.
class TRandom {
 public:
  static constexpr std::string_view kAlphabet = TRandomCore::kAlphabet;
  static constexpr int kMaxLength = TRandomCore::kMaxLength;
  static constexpr int kKeyLength = TRandomCore::kKeyLength;

  using TCounter = TRandomCore::TCounter;

  // Reads the monotonic high-resolution clock.
  TRandom();
  // Reads `counter` instead; tests feed known readings through it.
  explicit TRandom(TCounter counter);
  // Puts back the idle handler found at creation.
  ~TRandom();
  TRandom(const TRandom&) = delete;
  TRandom& operator=(const TRandom&) = delete;

  // Mixes one counter reading into the pool.
  void Stir() { core_.Stir(); }
  // More than 64 stirs since the last output.
  bool IsReady() const { return core_.IsReady(); }
  // The application-idle handler the instance installs.
  void IdleHandler(bool& done);
  // Fills `count` words, 1 to 8; waits (stirring, and letting pending messages
  // run) until the pool is ready.
  void GetRandomWords(uint32_t* words, int count);
  // `length` characters of kAlphabet; at most kMaxLength, "" below 1.
  std::string GetRandomString(int length);

 private:
  TIdleHandler previousIdleHandler_;
  TRandomCore core_;
};

// The one instance of the process, made on first use (the program calls it at
// start so that stirring begins with the program).
TRandom& RandomGenerator();
std::string RandomString(int length);
// RandomString(TRandom::kKeyLength).
std::string RandomKey();
