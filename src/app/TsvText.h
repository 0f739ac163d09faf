#pragma once

#include <string>
#include <string_view>

// A value as one cell of tab-separated output: tabs, line breaks and backslashes
// written as \t, \r, \n and \\, so every record stays one line.
std::string EscapeTsv(const std::string& text);
// EscapeTsv's cell appended to `out`, for writers that reuse one buffer.
void AppendEscapedTsv(std::string& out, std::string_view text);
