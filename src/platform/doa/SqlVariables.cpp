#include "platform/doa/SqlVariables.h"

#include "core/Text.h"

#include <algorithm>
#include <cctype>

namespace {

// Bytes of multi-byte UTF-8 characters count as letters: names may be Cyrillic.
bool IsNameByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

}  // namespace

std::vector<TSqlVariableRef> ScanSqlVariables(const std::string& text) {
  std::vector<TSqlVariableRef> out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      const size_t close = text.find(c, i + 1);
      i = close == std::string::npos ? n : close + 1;  // a doubled quote is two quoted runs
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? n : close + 2;
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      const size_t close = text.find_first_of("\r\n", i + 2);
      i = close == std::string::npos ? n : close;
    } else if (c == ':') {
      size_t end = i + 1;
      while (end < n && IsNameByte(static_cast<unsigned char>(text[end]))) ++end;
      if (end > i + 1) out.push_back({UpperText(text.substr(i + 1, end - i - 1)), i, end - i});
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<std::string> SqlVariableNames(const std::string& text) {
  std::vector<std::string> names;
  for (const TSqlVariableRef& ref : ScanSqlVariables(text)) {
    if (std::find(names.begin(), names.end(), ref.name) == names.end()) names.push_back(ref.name);
  }
  return names;
}

std::string NormalVariableName(const std::string& name) {
  return UpperText(!name.empty() && name[0] == ':' ? name.substr(1) : name);
}

bool IsNormalVariableName(std::string_view name) {
  // Only ASCII is judged here; any other letter may have a case to map.
  return (name.empty() || name[0] != ':') &&
         std::none_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c & 0x80) != 0; });
}
