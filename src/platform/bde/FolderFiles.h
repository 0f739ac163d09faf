#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Folders copied from Windows hold KADR.DBF as often as kadr.DBF: files are
// found by name without regard to letter case.

// Every file of `folder` with that name in any letter case, sorted by name.
std::vector<std::filesystem::path> FilesNamedNoCase(const std::filesystem::path& folder, std::string_view fileName);

// The file of that name in any letter case, nullopt when there is none. Two files
// whose names differ only in case (kadr.DBF and KADR.DBF) leave no way to tell
// which one is meant: EDBEngineError naming both.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view fileName);

// The table files (extension .dbf in any case) of a folder, sorted by name.
std::vector<std::filesystem::path> TableFilesIn(const std::filesystem::path& folder);
