#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A table's records split into ranges that the machine's cores work through at
// once. Ranges are numbered in record order, and whatever the work gives back
// is taken in that order, so the result is the one a single pass would give.
struct TRecordRange {
  uint32_t first = 0;
  uint32_t end = 0;  // one past the last record
};

// Runs `check` over every range; throws the error of the earliest range that
// failed, the one a pass through the records in order meets first.
void CheckRecordRanges(uint32_t recordCount, uint32_t rangeSize, const std::function<void(TRecordRange)>& check);

// Makes the text of every range with `format` and hands the texts to `sink` in
// record order; only a few ranges' texts are held at any time.
void WriteRecordRangesInOrder(uint32_t recordCount, uint32_t rangeSize,
                              const std::function<void(TRecordRange, std::string&)>& format,
                              const std::function<void(std::string_view)>& sink);
