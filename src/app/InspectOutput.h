#pragma once

#include "platform/bde/DbfFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A table `inspect` prints, opened and read through once before anything is
// written, so that bad input gives one error and no half-written output.
struct TInspectedTable {
  std::unique_ptr<DbfFile> file;
  uint32_t visibleRecords = 0;
};

// Opens every file and decodes every value that can fail to decode (all but
// texts and binary numbers); throws the first error.
std::vector<TInspectedTable> CheckTables(const std::vector<std::filesystem::path>& files, TUnmarkedText unmarked);

// Where the printed text goes, a piece at a time.
using TOutputSink = std::function<void(std::string_view)>;

// The tables as tab-separated text or as one JSON document. The records' text is
// made range by range on the machine's cores and handed to `sink` in order.
void WriteTablesAsTsv(const std::vector<TInspectedTable>& tables, const TOutputSink& sink);
void WriteTablesAsJson(const std::vector<TInspectedTable>& tables, const TOutputSink& sink);
