#pragma once

#include "platform/bde/SourceLocation.h"

#include <CLI/CLI.hpp>

#include <string>

// `--dos-codepage 866|1125` of inspect and import: the DOS code page of the tables
// without a code page mark that --access odbc reads, named outright instead of
// decided per table by its text.
void AddDosCodePageOption(CLI::App& command, std::string& dosCodePage);

// How the two options say a table without a mark is read. A DOS code page named
// with folder access, which reads such tables as Windows-1251, is an argument
// error (CLI::ValidationError).
TUnmarkedText UnmarkedTextOfOptions(const std::string& access, const std::string& dosCodePage);
