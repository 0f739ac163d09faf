#pragma once

#include <string>

// A value as one cell of tab-separated output: tabs, line breaks and backslashes
// written as \t, \r, \n and \\, so every record stays one line.
std::string EscapeTsv(const std::string& text);
