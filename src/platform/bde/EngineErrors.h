#pragma once

#include "core/Errors.h"

#include <filesystem>
#include <string>

// Native codes of the source-table engine beyond the two of core/Errors.h. The
// wizard tells only 10018 and 8456 apart; the others only have to be distinct.
inline constexpr int kErrOpenFailed = 10243;     // a file that cannot be opened or mapped
inline constexpr int kErrCorruptTable = 8961;    // a table whose bytes do not add up
inline constexpr int kErrCorruptMemo = 8962;     // a memo file or memo pointer that does not add up
inline constexpr int kErrMemoMissing = 8963;     // a table with memo fields and no memo file
inline constexpr int kErrTableMissing = 10024;   // no file for the table asked for
inline constexpr int kErrSql = 10242;            // local SQL the engine refuses
inline constexpr int kErrAmbiguousFile = 10025;  // two files of one name in different letter case

// Every engine failure about a file names that file first.
[[noreturn]] inline void ThrowEngineError(int nativeError, const std::filesystem::path& file, const std::string& what) {
  throw EDBEngineError(nativeError, file.string() + ": " + what);
}
