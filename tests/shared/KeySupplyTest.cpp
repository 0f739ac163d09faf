#include "shared/KeySupply.h"

#include "RecordingUi.h"
#include "ScriptedCounter.h"
#include "core/Errors.h"
#include "shared/RandomGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Readings of one key: the pool is ready after 65 stirs (creation stirs once).
constexpr uint64_t kReadingsPerKey = 65;

void ExpectKeyShape(const std::string& key) {
  ASSERT_EQ(key.size(), 12u) << key;
  EXPECT_EQ(key.find_first_not_of(TRandom::kAlphabet), std::string::npos) << key;
}

TEST(KeySupplyTest, KeysAreWhatTRandomMakesFromTheSameReadings) {
  ScopedRecordingUi ui;
  TScriptedCounter onTheUiThread;
  TRandom random(onTheUiThread.Source());
  // Without its idle stir the TRandom takes 65 readings per key, as the worker does
  // (its release puts the handler from before it back).
  SetIdleHandler(nullptr);
  TScriptedCounter onTheWorker;
  TKeySupply supply(onTheWorker.Source(), 3);

  std::set<std::string> keys;
  for (int i = 0; i < 20; ++i) {
    const std::string key = supply.Take();
    ExpectKeyShape(key);
    EXPECT_EQ(key, random.GetRandomString(TRandom::kKeyLength)) << "key " << i;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 20u);
  EXPECT_EQ(ui->processMessagesCalls, static_cast<int>(20 * kReadingsPerKey - 1))
      << "only the TRandom of this thread let messages run";
}

TEST(KeySupplyTest, KeysOnTheRealClockAreDistinctTextsOfTheAlphabet) {
  for (int workers : {1, 3}) {
    TKeySupply supply(HighResolutionCounter, 16, workers);
    std::set<std::string> keys;
    for (int i = 0; i < 500; ++i) {
      const std::string key = supply.Take();
      ExpectKeyShape(key);
      keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 500u) << workers << " workers";
  }
}

// Waits until `supply` holds `keys`, for at most ten seconds: a key's last reading
// comes before its hash is done and the key queued.
bool WaitForKeys(const TKeySupply& supply, size_t keys) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (supply.Ready() < keys && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  return supply.Ready() == keys;
}

TEST(KeySupplyTest, RefillsOnceHalfIsTakenAndStopsWhileWaitingForRoom) {
  TScriptedCounter counter;
  auto supply = std::make_unique<TKeySupply>(counter.Source(), 4);
  ASSERT_TRUE(WaitForKeys(*supply, 4));
  ASSERT_EQ(counter.Taken(), 4 * kReadingsPerKey);

  supply->Take();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(counter.Taken(), 4 * kReadingsPerKey) << "three keys left make no new one";
  supply->Take();
  ASSERT_TRUE(WaitForKeys(*supply, 4)) << "two left: the queue is filled up again";
  EXPECT_EQ(counter.Taken(), 6 * kReadingsPerKey);

  supply.reset();
  EXPECT_EQ(counter.Taken(), 6 * kReadingsPerKey) << "stopping makes no further key";
}

TEST(KeySupplyTest, AnErrorOnTheWorkerReachesTheTakerAfterTheKeysMadeBefore) {
  ScopedRecordingUi ui;
  TScriptedCounter scripted;
  TRandom random(scripted.Source());
  TScriptedCounter onTheWorker;
  TKeySupply supply(
      [readings = onTheWorker.Source(), onTheWorker] {
        if (onTheWorker.Taken() == kReadingsPerKey + 10) throw Exception("counter stopped");
        return readings();
      },
      4);

  EXPECT_EQ(supply.Take(), random.GetRandomString(TRandom::kKeyLength));
  for (int take = 0; take < 2; ++take) {
    try {
      supply.Take();
      ADD_FAILURE() << "take " << take << " gave a key";
    } catch (const Exception& error) {
      EXPECT_STREQ(error.what(), "counter stopped");
    }
  }
}

}  // namespace
