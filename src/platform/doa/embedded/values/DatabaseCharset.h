#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The database character set of a target, CL8MSWIN1251 as nls_database_parameters
// reports it: a school's server keeps its texts in Windows-1251, and chr and ascii
// count in it.

// chr(code): the character of code mod 256 (a single-byte set), as UTF-8.
std::string DatabaseCharacter(int64_t code);
// ascii(text): the code of its first character (63, the replacement, for one the set lacks).
std::optional<int64_t> DatabaseCode(std::string_view text);
