#pragma once

#include <sqlite3.h>

#include <string_view>

// Oracle's LIKE: case-sensitive for every letter (Cyrillic too), `_` one character,
// `%` any run of them, an escape character of one character (ORA-01425) before
// `_`, `%` or itself only (ORA-01424).
bool OracleLike(std::string_view text, std::string_view pattern, std::string_view escape);

// ora_like(text, pattern[, escape]): OracleLike in SQL (null when any argument is null).
void RegisterOracleLike(sqlite3* db);
