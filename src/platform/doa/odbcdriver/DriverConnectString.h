#pragma once

#include <map>
#include <string>

// The attributes of a connection string "KEY=value;KEY={value};...", keys in
// upper case. A value in braces may hold ";", "=" and braces, a "}" doubled;
// when a key is given twice, the first value counts, as ODBC prescribes.
// A brace that is never closed makes the string invalid (EOdbcFailure, 08001).
std::map<std::string, std::string> ParseConnectString(const std::string& text);
