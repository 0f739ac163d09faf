#pragma once

#include <filesystem>

// Seed inputs for the DBF fuzz target: each file is a table, then its memo file,
// then the memo length in two bytes (big-endian), the layout the target reads.
void WriteFuzzCorpus(const std::filesystem::path& folder);
