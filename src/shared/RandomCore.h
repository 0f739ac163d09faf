#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The generator of short random texts without any tie to the application: a pool
// of 65 words stirred with counter readings and hashed with GOST R 34.11-94 when
// output is asked for. It takes no lock; each instance belongs to one thread.
class TRandomCore {
 public:
  // The ten digits, then the Latin capitals in keyboard order.
  static constexpr std::string_view kAlphabet = "0123456789QWERTYUIOPASDFGHJKLZXCVBNM";
  static constexpr int kMaxLength = 48;
  static constexpr int kKeyLength = 12;

  using TCounter = std::function<uint64_t()>;
  // Runs between two stirs while an output waits for the pool to be ready.
  using TWaitTurn = std::function<void()>;

  // Stirs once with `counter`, as every new generator does.
  explicit TRandomCore(TCounter counter);

  // Mixes one counter reading into the pool.
  void Stir();
  // More than 64 stirs since the last output.
  bool IsReady() const { return stirCount_ > kReadyAfter; }
  // Fills `count` words, 1 to 8; stirs until the pool is ready, calling `waitTurn`
  // (when given) after each of those stirs.
  void GetRandomWords(uint32_t* words, int count, const TWaitTurn& waitTurn = {});
  // `length` characters of kAlphabet; at most kMaxLength, "" below 1.
  std::string GetRandomString(int length, const TWaitTurn& waitTurn = {});

 private:
  static constexpr uint16_t kReadyAfter = 64;
  static constexpr int kStirredWords = 64;

  uint16_t stirCount_ = 0;
  uint16_t stirIndex_ = 65535;
  // 65 words; only the first 64 are stirred, all 260 bytes are hashed.
  std::array<uint32_t, kStirredWords + 1> pool_{};
  TCounter counter_;
};

// The monotonic high-resolution clock, the counter of the program's generators.
uint64_t HighResolutionCounter();
