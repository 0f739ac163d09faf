#include "platform/doa/TargetPasswords.h"

#include "core/Text.h"

#include <cctype>
#include <string_view>

namespace {

bool IsNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// Where the value of a password attribute whose name starts at `at` ends, or npos
// when no password attribute starts there.
size_t PasswordAttributeEnd(const std::string& text, size_t at) {
  if (at > 0 && IsNameByte(text[at - 1])) return std::string::npos;
  size_t end = at;
  while (end < text.size() && IsNameByte(text[end])) ++end;
  const std::string_view name(text.data() + at, end - at);
  if (!SameText(name, "PWD") && !SameText(name, "PASSWORD")) return std::string::npos;
  size_t value = SkipBlanks(text, end);
  if (value >= text.size() || text[value] != '=') return std::string::npos;
  value = SkipBlanks(text, value + 1);
  if (value < text.size() && text[value] == '{') {
    for (size_t i = value + 1; i < text.size(); ++i) {
      if (text[i] != '}') continue;
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      return i + 1;
    }
    return text.size();  // an unclosed brace: everything after it is the value
  }
  const size_t semicolon = text.find(';', value);
  return semicolon == std::string::npos ? text.size() : semicolon;
}

}  // namespace

std::string WithoutPasswords(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = PasswordAttributeEnd(text, at);
    if (end == std::string::npos) {
      out += text[at++];
      continue;
    }
    // The attribute goes with the ";" after it, or, at the end, with the one before.
    at = end;
    if (at < text.size() && text[at] == ';') {
      ++at;
    } else {
      while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
      if (!out.empty() && out.back() == ';') out.pop_back();
    }
  }
  return out;
}
