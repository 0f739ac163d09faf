#include "shared/RandomGenerator.h"

#include "RecordingUi.h"
#include "ScriptedCounter.h"
#include "core/Errors.h"
#include "shared/GostHash.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::string_view kAlphabet = "0123456789QWERTYUIOPASDFGHJKLZXCVBNM";

// What the generator must hash after `readings` stirs: each reading's two halves
// XORed into word (i mod 64) of 65 zero words, laid out little-endian.
TGostDigest ExpectedDigest(uint64_t readings) {
  std::array<uint32_t, 65> pool{};
  for (uint64_t i = 0; i < readings; ++i) {
    uint64_t r = Reading(i);
    pool[i % 64] ^= static_cast<uint32_t>(r & 0xFFFFFFFF) ^ static_cast<uint32_t>(r >> 32);
  }
  std::vector<uint8_t> bytes;
  for (uint32_t word : pool)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>((word >> (8 * b)) & 0xFF));
  return GostR341194(bytes);
}

uint32_t DigestWord(const TGostDigest& digest, int i) {
  uint32_t word = 0;
  for (int b = 3; b >= 0; --b) word = (word << 8) | digest[static_cast<size_t>(4 * i + b)];
  return word;
}

// The text for `length`, worked out per position: position p takes 16-bit value
// p / K (bytes 2j and 2j+1 of the digest) and its digit p % K in base 36.
std::string ExpectedText(const TGostDigest& digest, int length) {
  int wanted = std::min(length, 48);
  if (wanted < 1) return "";
  int perValue = (wanted + 15) / 16;
  std::string text;
  for (int p = 0; p < wanted; ++p) {
    int j = p / perValue;
    uint32_t value = digest[static_cast<size_t>(2 * j)] | (digest[static_cast<size_t>(2 * j + 1)] << 8);
    uint32_t power = 1;
    for (int c = 0; c < p % perValue; ++c) power *= 36;
    text += kAlphabet[(value / power) % 36];
  }
  return text;
}

// Installs `handler` as the application's idle handler for one scope.
class ScopedIdleHandler {
 public:
  explicit ScopedIdleHandler(TIdleHandler handler) : previous_(CurrentIdleHandler()) {
    SetIdleHandler(std::move(handler));
  }
  ~ScopedIdleHandler() { SetIdleHandler(previous_); }

 private:
  TIdleHandler previous_;
};

TEST(RandomGeneratorTest, TextsFollowFromTheCounterReadings) {
  for (int length : {0, 12, 17, 100, 1, 16, 32, 33, 48}) {
    ScopedRecordingUi ui;
    TScriptedCounter counter;
    TRandom random(counter.Source());
    std::string text = random.GetRandomString(length);
    EXPECT_GE(counter.Taken(), 65u);
    EXPECT_EQ(text, ExpectedText(ExpectedDigest(counter.Taken()), length)) << "length " << length;
    EXPECT_EQ(text.size(), static_cast<size_t>(std::clamp(length, 0, 48)));
    EXPECT_GT(ui->processMessagesCalls, 0) << "waiting lets pending messages run";
  }
}

TEST(RandomGeneratorTest, SeventeenCharactersTakeTwoFromEachOfTheFirstEightValues) {
  ScopedRecordingUi ui;
  TScriptedCounter counter;
  TRandom random(counter.Source());
  std::string text = random.GetRandomString(17);
  TGostDigest digest = ExpectedDigest(counter.Taken());
  for (int j = 0; j < 8; ++j) {
    uint32_t value = digest[static_cast<size_t>(2 * j)] | (digest[static_cast<size_t>(2 * j + 1)] << 8);
    EXPECT_EQ(text[static_cast<size_t>(2 * j)], kAlphabet[value % 36]);
    EXPECT_EQ(text[static_cast<size_t>(2 * j + 1)], kAlphabet[(value / 36) % 36]);
  }
  uint32_t ninth = digest[16] | (digest[17] << 8);
  EXPECT_EQ(text[16], kAlphabet[ninth % 36]);
}

TEST(RandomGeneratorTest, EachOutputWaitsForSixtyFiveNewStirsAndThePoolKeepsAccumulating) {
  ScopedRecordingUi ui;
  TScriptedCounter counter;
  TRandom random(counter.Source());
  EXPECT_EQ(counter.Taken(), 1u) << "creation stirs once";
  std::string first = random.GetRandomString(12);
  EXPECT_FALSE(random.IsReady());
  uint64_t afterFirst = counter.Taken();
  std::string second = random.GetRandomString(12);
  EXPECT_GE(counter.Taken() - afterFirst, 65u);
  EXPECT_NE(first, second);
  EXPECT_EQ(second, ExpectedText(ExpectedDigest(counter.Taken()), 12));
  EXPECT_EQ(random.GetRandomString(0), "");
  EXPECT_FALSE(random.IsReady()) << "even the empty text uses up the pool's readiness";
}

TEST(RandomGeneratorTest, WordsFoldTheDigest) {
  for (int count : {1, 2, 3, 4, 5, 8}) {
    ScopedRecordingUi ui;
    TScriptedCounter counter;
    TRandom random(counter.Source());
    std::array<uint32_t, 8> words{};
    random.GetRandomWords(words.data(), count);
    TGostDigest digest = ExpectedDigest(counter.Taken());
    int fold = 32 / (4 * count);
    for (int i = 0; i < count; ++i) {
      uint32_t expected = 0;
      for (int k = 0; k < fold; ++k) expected ^= DigestWord(digest, fold * i + k);
      EXPECT_EQ(words[static_cast<size_t>(i)], expected) << "count " << count << " word " << i;
    }
    for (size_t i = static_cast<size_t>(count); i < words.size(); ++i) EXPECT_EQ(words[i], 0u);
  }
}

TEST(RandomGeneratorTest, WordCountOutsideOneToEightIsAnAssertion) {
  TRandom random(TScriptedCounter().Source());
  std::array<uint32_t, 9> words{};
  EXPECT_THROW(random.GetRandomWords(words.data(), 0), EAssertionFailed);
  EXPECT_THROW(random.GetRandomWords(words.data(), 9), EAssertionFailed);
}

TEST(RandomGeneratorTest, IdleHandlerAsksForMoreUntilThePoolIsReady) {
  ScopedIdleHandler none(nullptr);
  TScriptedCounter counter;
  TRandom random(counter.Source());
  for (int call = 1; call <= 63; ++call) ASSERT_FALSE(RunIdleHandler()) << "call " << call;
  EXPECT_TRUE(RunIdleHandler()) << "the 65th stir makes the pool ready";
  EXPECT_TRUE(RunIdleHandler());
  EXPECT_EQ(counter.Taken(), 66u) << "every idle call stirs, ready or not";
}

TEST(RandomGeneratorTest, IdleHandlerCallsThePreviousOneAndPutsItBack) {
  int previousCalls = 0;
  ScopedIdleHandler previous([&previousCalls](bool& done) {
    ++previousCalls;
    done = false;
  });
  TScriptedCounter counter;
  {
    TRandom random(counter.Source());
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(RunIdleHandler()) << "the previous handler decides first";
    EXPECT_EQ(previousCalls, 100);
    EXPECT_TRUE(random.IsReady());
  }
  uint64_t taken = counter.Taken();
  RunIdleHandler();
  EXPECT_EQ(previousCalls, 101);
  EXPECT_EQ(counter.Taken(), taken) << "the released instance no longer stirs";
}

TEST(RandomGeneratorTest, ProcessWideKeysOnTheRealClock) {
  std::string first = RandomKey();
  std::string second = RandomKey();
  for (const std::string& key : {first, second}) {
    ASSERT_EQ(key.size(), 12u);
    EXPECT_EQ(key.find_first_not_of(kAlphabet), std::string::npos) << key;
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(RandomString(100).size(), 48u);
  EXPECT_EQ(RandomString(0), "");
  EXPECT_EQ(&RandomGenerator(), &RandomGenerator());
}

}  // namespace
