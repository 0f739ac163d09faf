#include "platform/doa/odbcdriver/DriverConnectString.h"

#include "core/Text.h"
#include "platform/doa/odbcdriver/DriverDiagnostics.h"

namespace {

// The braced value starting at `at` (its "{"); `at` ends after the closing brace.
std::string BracedValue(const std::string& text, size_t& at) {
  std::string value;
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] != '}') {
      value += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '}') {
      value += '}';
      ++i;
    } else {
      at = i + 1;
      return value;
    }
  }
  throw EOdbcFailure("08001", "A braced value of the connection string is not closed");
}

}  // namespace

std::map<std::string, std::string> ParseConnectString(const std::string& text) {
  std::map<std::string, std::string> attributes;
  size_t at = 0;
  while (at < text.size()) {
    const size_t equals = text.find('=', at);
    const size_t semicolon = text.find(';', at);
    if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
      // A piece without "=" names nothing; skip it as drivers do.
      if (semicolon == std::string::npos) break;
      at = semicolon + 1;
      continue;
    }
    const std::string key = UpperAscii(Trim(text.substr(at, equals - at)));
    size_t valueAt = equals + 1;
    while (valueAt < text.size() && text[valueAt] == ' ') ++valueAt;
    std::string value;
    if (valueAt < text.size() && text[valueAt] == '{') {
      value = BracedValue(text, valueAt);
      const size_t end = text.find(';', valueAt);
      at = end == std::string::npos ? text.size() : end + 1;
    } else {
      const size_t end = text.find(';', valueAt);
      value = TrimRight(text.substr(valueAt, end == std::string::npos ? std::string::npos : end - valueAt));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    attributes.emplace(key, std::move(value));  // the first occurrence of a key stays
  }
  return attributes;
}
