#pragma once

#include <string>
#include <string_view>

// Appends `item` to a separated list, with `separator` in front unless the list is empty.
inline void AppendListItem(std::string& list, std::string_view separator, std::string_view item) {
  if (!list.empty()) list += separator;
  list += item;
}
