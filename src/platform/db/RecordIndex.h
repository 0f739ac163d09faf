#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Hash indexes over the records of a data set, one per field that an equality
// filter has asked about, so that a filter `field = value` over a large cache
// looks at the matching records only. An index is built on first use and kept up
// by the data set as records are added and changed. A changed record stays listed
// under its old key too: lookups re-check every candidate against the filter.
class TRecordIndexes {
 public:
  // Gives the key of `record` for field `field` (none for null).
  using KeyOf = std::function<std::optional<std::string>(size_t record, int field)>;

  void Clear() { indexes_.clear(); }
  bool Has(int field) const { return indexes_.count(field) > 0; }
  void Build(int field, size_t recordCount, const KeyOf& keyOf);
  // The records listed under `key`, in no particular order, possibly repeated.
  const std::vector<size_t>& Lookup(int field, const std::string& key) const;
  // Lists `record` under its key in every index built so far.
  void Add(size_t record, const KeyOf& keyOf);

 private:
  std::map<int, std::unordered_map<std::string, std::vector<size_t>>> indexes_;
};
