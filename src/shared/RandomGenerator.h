#pragma once

#include "platform/ui/UiServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Short random texts for new row keys and data source names. The pool is stirred
// with a high-resolution counter whenever the application is idle and hashed
// with GOST R 34.11-94 when output is asked for.
class TRandom {
 public:
  // The ten digits, then the Latin capitals in keyboard order.
  static constexpr std::string_view kAlphabet = "0123456789QWERTYUIOPASDFGHJKLZXCVBNM";
  static constexpr int kMaxLength = 48;
  static constexpr int kKeyLength = 12;

  using TCounter = std::function<uint64_t()>;

  // Reads the monotonic high-resolution clock.
  TRandom();
  // Reads `counter` instead; tests feed known readings through it.
  explicit TRandom(TCounter counter);
  // Puts back the idle handler found at creation.
  ~TRandom();
  TRandom(const TRandom&) = delete;
  TRandom& operator=(const TRandom&) = delete;

  // Mixes one counter reading into the pool.
  void Stir();
  // More than 64 stirs since the last output.
  bool IsReady() const { return stirCount_ > kReadyAfter; }
  // The application-idle handler the instance installs.
  void IdleHandler(bool& done);
  // Fills `count` words, 1 to 8; waits (stirring, and letting pending messages
  // run) until the pool is ready.
  void GetRandomWords(uint32_t* words, int count);
  // `length` characters of kAlphabet; at most kMaxLength, "" below 1.
  std::string GetRandomString(int length);

 private:
  static constexpr uint16_t kReadyAfter = 64;
  static constexpr int kStirredWords = 64;

  TIdleHandler previousIdleHandler_;
  uint16_t stirCount_ = 0;
  uint16_t stirIndex_ = 65535;
  // 65 words; only the first 64 are stirred, all 260 bytes are hashed.
  std::array<uint32_t, kStirredWords + 1> pool_{};
  TCounter counter_;
};

// The one instance of the process, made on first use (the program calls it at
// start so that stirring begins with the program).
TRandom& RandomGenerator();
std::string RandomString(int length);
// RandomString(TRandom::kKeyLength).
std::string RandomKey();
