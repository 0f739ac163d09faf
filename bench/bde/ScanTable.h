#pragma once

#include <cstdint>
#include <filesystem>

// Reads every visible record of a table and decodes every field, as loading a
// table for local SQL does; returns a checksum of the values so that nothing is
// optimised away.
struct ScanResult {
  uint64_t records = 0;
  uint64_t values = 0;
  uint64_t checksum = 0;
};
ScanResult ScanTable(const std::filesystem::path& path);
