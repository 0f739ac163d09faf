#include "platform/db/RecordIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<size_t> Sorted(std::vector<size_t> records) {
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return records;
}

// The index grows far past the room its first build made, and lists a record
// added twice in a row under one key once.
TEST(RecordIndexes, RecordsAddedPastTheFirstBuildAreFoundUnderTheirKeys) {
  std::vector<std::optional<std::string>> keys = {"a", std::nullopt, "b"};
  const TRecordIndexes::KeyOf keyOf = [&keys](size_t record, int) { return keys[record]; };
  TRecordIndexes indexes;
  indexes.Build(0, keys.size(), keyOf);
  for (size_t record = keys.size(); record < 3000; ++record) {
    keys.push_back("k" + std::to_string(record % 7));
    indexes.Add(record, keyOf);
    indexes.Add(record, keyOf);
  }
  std::vector<size_t> found;
  indexes.Lookup(0, "a", found);
  EXPECT_EQ(found, std::vector<size_t>{0});
  for (int k = 0; k < 7; ++k) {
    found.clear();
    indexes.Lookup(0, "k" + std::to_string(k), found);
    EXPECT_EQ(found.size(), Sorted(found).size()) << "a record listed twice";
    std::vector<size_t> expected;
    for (size_t record = 3; record < keys.size(); ++record)
      if (keys[record] == "k" + std::to_string(k)) expected.push_back(record);
    EXPECT_EQ(Sorted(found), expected) << k;
    EXPECT_EQ(indexes.CountOf(0, "k" + std::to_string(k)), found.size());
  }
  found.clear();
  indexes.Lookup(0, "absent", found);
  indexes.Lookup(1, "a", found);  // a field without an index
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(indexes.CountOf(0, "absent"), 0u);

  // A changed record stays listed under its old key and joins its new one.
  keys[0] = "b";
  indexes.Add(0, keyOf);
  found.clear();
  indexes.Lookup(0, "b", found);
  EXPECT_EQ(Sorted(found), (std::vector<size_t>{0, 2}));
  found.clear();
  indexes.Lookup(0, "a", found);
  EXPECT_EQ(found, std::vector<size_t>{0});
}

}  // namespace
