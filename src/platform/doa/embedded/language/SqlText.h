#pragma once

#include <string>
#include <string_view>

// A SQLite name in double quotes.
inline std::string Quote(const std::string& sqliteName) { return "\"" + sqliteName + "\""; }

// Appends `item` to a separated list, with `separator` in front unless the list is empty.
inline void AppendListItem(std::string& list, std::string_view separator, std::string_view item) {
  if (!list.empty()) list += separator;
  list += item;
}
