#include "shared/RandomCore.h"

#include "core/Errors.h"
#include "shared/GostHash.h"

#include <chrono>

namespace {

uint32_t LittleEndianWord(const TGostDigest& digest, size_t index) {
  const uint8_t* bytes = digest.data() + index * 4;
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

uint64_t HighResolutionCounter() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

TRandomCore::TRandomCore(TCounter counter) : counter_(std::move(counter)) { Stir(); }

void TRandomCore::Stir() {
  ++stirIndex_;
  if (!IsReady()) ++stirCount_;
  uint64_t reading = counter_();
  uint32_t& word = pool_[stirIndex_ % kStirredWords];
  word ^= static_cast<uint32_t>(reading);
  word ^= static_cast<uint32_t>(reading >> 32);
}

void TRandomCore::GetRandomWords(uint32_t* words, int count, const TWaitTurn& waitTurn) {
  Assert(count >= 1 && count <= 8, "TRandom.GetRandomWords: Count " + std::to_string(count) + " outside 1..8\r\n");
  while (!IsReady()) {
    Stir();
    if (waitTurn) waitTurn();
  }
  // The pool in memory order, each word little-endian.
  std::array<uint8_t, sizeof(pool_)> bytes{};
  for (size_t i = 0; i < pool_.size(); ++i)
    for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(pool_[i] >> (8 * b));
  TGostDigest digest = GostR341194(bytes);
  stirCount_ = 0;

  const int wordsPerOutput = 32 / (4 * count);
  for (int i = 0; i < count; ++i) {
    uint32_t folded = 0;
    for (int k = 0; k < wordsPerOutput; ++k)
      folded ^= LittleEndianWord(digest, static_cast<size_t>(wordsPerOutput * i + k));
    words[i] = folded;
  }
}

std::string TRandomCore::GetRandomString(int length, const TWaitTurn& waitTurn) {
  std::array<uint32_t, 8> words{};
  GetRandomWords(words.data(), 8, waitTurn);
  if (length < 1) return "";
  const int wanted = length > kMaxLength ? kMaxLength : length;
  const int perValue = (wanted + 15) / 16;
  std::string text;
  text.reserve(static_cast<size_t>(wanted));
  for (int j = 0; j < 16 && static_cast<int>(text.size()) < wanted; ++j) {
    // Value j is the low half of word j/2 for even j, its high half for odd j.
    uint32_t value = (words[static_cast<size_t>(j / 2)] >> (16 * (j % 2))) & 0xFFFF;
    for (int c = 0; c < perValue && static_cast<int>(text.size()) < wanted; ++c) {
      text += kAlphabet[value % kAlphabet.size()];
      value /= static_cast<uint32_t>(kAlphabet.size());
    }
  }
  return text;
}
