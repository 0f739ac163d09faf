#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Folders copied from Windows hold KADR.DBF as often as kadr.DBF: files are
// found by name without regard to letter case. An exact match wins.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view fileName);

// The table files (extension .dbf in any case) of a folder, sorted by name.
std::vector<std::filesystem::path> TableFilesIn(const std::filesystem::path& folder);
