#include "platform/db/RecordIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <utility>

namespace {

uint64_t KeyHash(const std::string& key) { return std::hash<std::string_view>{}(key); }

}  // namespace

void TRecordIndexes::Build(int field, size_t recordCount, const KeyOf& keyOf) {
  THashIndex& index = indexes_[field] = THashIndex();
  // Room for a key per record: a large cache is not rehashed again and again.
  index.Reserve(recordCount);
  // The slots of a batch of records are asked for before any is used: in a large
  // cache each Add would wait for its slot from memory in turn.
  constexpr size_t kBatch = 16;
  std::array<uint64_t, kBatch> hashes{};
  std::array<size_t, kBatch> records{};
  for (size_t first = 0; first < recordCount; first += kBatch) {
    size_t count = 0;
    for (size_t record = first; record < std::min(first + kBatch, recordCount); ++record) {
      if (auto key = keyOf(record, field)) {
        hashes[count] = KeyHash(*key);
        index.Prefetch(hashes[count]);
        records[count++] = record;
      }
    }
    for (size_t i = 0; i < count; ++i) index.Add(hashes[i], records[i]);
  }
}

void TRecordIndexes::Lookup(int field, const std::string& key, std::vector<size_t>& out) const {
  const auto index = indexes_.find(field);
  if (index != indexes_.end()) index->second.Lookup(KeyHash(key), out);
}

size_t TRecordIndexes::CountOf(int field, const std::string& key) const {
  const auto index = indexes_.find(field);
  return index == indexes_.end() ? 0 : index->second.CountOf(KeyHash(key));
}

void TRecordIndexes::Add(size_t record, const KeyOf& keyOf) {
  for (auto& [field, index] : indexes_) {
    if (auto key = keyOf(record, field)) index.Add(KeyHash(*key), record);
  }
}

void TRecordIndexes::THashIndex::Reserve(size_t hashes) {
  entries_.reserve(hashes);
  const size_t wanted = std::bit_ceil(2 * hashes + 2);
  if (wanted > slots_.size()) Grow(wanted);
}

void TRecordIndexes::THashIndex::Grow(size_t slotCount) {
  std::vector<TSlot> old = std::exchange(slots_, std::vector<TSlot>(slotCount));
  for (const TSlot& slot : old)
    if (slot.newest != kNone) slots_[SlotOf(slot.hash)] = slot;
}

void TRecordIndexes::THashIndex::Prefetch(uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

// Linear probing without removal: a hash is found before the first free slot
// from its own.
size_t TRecordIndexes::THashIndex::SlotOf(uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].newest != kNone && slots_[i].hash != hash) i = (i + 1) & mask;
  return i;
}

void TRecordIndexes::THashIndex::Add(uint64_t hash, size_t record) {
  if (2 * (used_ + 1) > slots_.size()) Grow(std::max<size_t>(16, 2 * slots_.size()));
  TSlot& slot = slots_[SlotOf(hash)];
  if (slot.newest == kNone) {
    slot.hash = hash;
    ++used_;
  } else if (entries_[slot.newest].record == record) {
    return;
  }
  entries_.push_back({record, slot.newest});
  slot.newest = entries_.size() - 1;
  ++slot.count;
}

void TRecordIndexes::THashIndex::Lookup(uint64_t hash, std::vector<size_t>& out) const {
  if (slots_.empty()) return;
  for (size_t entry = slots_[SlotOf(hash)].newest; entry != kNone; entry = entries_[entry].older)
    out.push_back(entries_[entry].record);
}

size_t TRecordIndexes::THashIndex::CountOf(uint64_t hash) const {
  return slots_.empty() ? 0 : slots_[SlotOf(hash)].count;
}
