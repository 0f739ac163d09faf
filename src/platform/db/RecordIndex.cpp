#include "platform/db/RecordIndex.h"

void TRecordIndexes::Build(int field, size_t recordCount, const KeyOf& keyOf) {
  auto& index = indexes_[field];
  index.clear();
  // Room for a key per record: a large cache is not rehashed again and again.
  index.reserve(recordCount);
  for (size_t record = 0; record < recordCount; ++record) {
    if (auto key = keyOf(record, field)) index[std::move(*key)].push_back(record);
  }
}

const std::vector<size_t>& TRecordIndexes::Lookup(int field, const std::string& key) const {
  static const std::vector<size_t> kNone;
  const auto index = indexes_.find(field);
  if (index == indexes_.end()) return kNone;
  const auto bucket = index->second.find(key);
  return bucket == index->second.end() ? kNone : bucket->second;
}

void TRecordIndexes::Add(size_t record, const KeyOf& keyOf) {
  for (auto& [field, index] : indexes_) {
    if (auto key = keyOf(record, field)) {
      auto& bucket = index[std::move(*key)];
      if (bucket.empty() || bucket.back() != record) bucket.push_back(record);
    }
  }
}
