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
// The same appended to `out`, whose room is kept from one text to the next.
void AppendOdbcWide(std::string_view text, TOdbcWideText& out);
// `count` UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string FromOdbcWide(const SQLWCHAR* text, size_t count);
