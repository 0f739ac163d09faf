#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Hash indexes over the records of a data set, one per field that an equality
// filter has asked about, so that a filter `field = value` over a large cache
// looks at the matching records only. An index is built on first use and kept up
// by the data set as records are added and changed. A changed record stays listed
// under its old key too, and keys are told apart by their hashes only: lookups
// re-check every candidate against the filter.
class TRecordIndexes {
 public:
  // Gives the key of `record` for field `field` (none for null).
  using KeyOf = std::function<std::optional<std::string>(size_t record, int field)>;

  void Clear() { indexes_.clear(); }
  bool Has(int field) const { return indexes_.count(field) > 0; }
  void Build(int field, size_t recordCount, const KeyOf& keyOf);
  // Adds to `out` the records listed under `key`, and any listed under another
  // key of the same hash, in no particular order, possibly repeated.
  void Lookup(int field, const std::string& key, std::vector<size_t>& out) const;
  // How many records Lookup adds.
  size_t CountOf(int field, const std::string& key) const;
  // Lists `record` under its key in every index built so far.
  void Add(size_t record, const KeyOf& keyOf);

 private:
  // The records of one field by the hash of their keys: the hashes in one
  // open-addressing table, each with the chain of its records, so that a look-up
  // for a key no record has reads one or two slots rather than a chain of nodes
  // spread over the memory of a large cache, and a key many records share is one
  // slot however many they are.
  class THashIndex {
   public:
    void Reserve(size_t hashes);
    // Asks for the memory of the slot of `hash` ahead of its use.
    void Prefetch(uint64_t hash) const;
    // Lists `record` under `hash` unless it is the record listed there last.
    void Add(uint64_t hash, size_t record);
    void Lookup(uint64_t hash, std::vector<size_t>& out) const;
    size_t CountOf(uint64_t hash) const;

   private:
    static constexpr size_t kNone = SIZE_MAX;
    struct TSlot {
      uint64_t hash = 0;
      size_t newest = kNone;  // the entry listed last under the hash; kNone: a free slot
      size_t count = 0;       // the entries listed under the hash
    };
    struct TEntry {
      size_t record;
      size_t older;  // the entry listed before it under the same hash, or kNone
    };
    // The slot of `hash`, or the free one where it goes.
    size_t SlotOf(uint64_t hash) const;
    void Grow(size_t slotCount);
    std::vector<TSlot> slots_;  // a power of two of them, at most half in use
    size_t used_ = 0;
    std::vector<TEntry> entries_;
  };

  std::map<int, THashIndex> indexes_;
};
