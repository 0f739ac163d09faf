#pragma once

#include <string>
#include <string_view>

// The single-byte code pages of the source tables and the report file.
// CP1125 is the Ukrainian DOS page: CP866 with І, і, Ї, ї, Ґ, ґ, Є, є in place of
// the Russian page's last letters and signs.
enum class CodePage { Windows1251, Cp866, Cp1125 };

const char* CodePageName(CodePage codePage);  // "windows-1251", "cp866", "cp1125"

// Every byte maps to a character, so decoding never fails.
std::string ToUtf8(std::string_view bytes, CodePage codePage);
// A character the code page lacks becomes `replacement`.
std::string FromUtf8(std::string_view text, CodePage codePage, char replacement = '?');
