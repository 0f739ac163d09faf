#pragma once

#include <sql.h>

#include <string>
#include <string_view>
#include <vector>

// The driver's wide characters are UTF-16 code units; the program's text is UTF-8.
// Wide calls keep Cyrillic names and values intact whatever the client's own
// character set is.
using TOdbcWideText = std::vector<SQLWCHAR>;

// `text` as UTF-16, without a terminator.
TOdbcWideText ToOdbcWide(std::string_view text);
// The same written from `out` on, which has room for one unit per byte of `text`
// (no UTF-8 sequence gives more units than it has bytes); the count of units written.
size_t WriteOdbcWide(std::string_view text, SQLWCHAR* out);
// The same appended to `out`, whose room is kept from one text to the next.
void AppendOdbcWide(std::string_view text, TOdbcWideText& out);
// `count` UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string FromOdbcWide(const SQLWCHAR* text, size_t count);
// The same into `out`, whose room is kept from one text to the next.
void AssignFromOdbcWide(const SQLWCHAR* text, size_t count, std::string& out);
