#include "platform/doa/odbcdriver/DriverMarkers.h"

namespace {

// The position after the quoted text starting at `at` ("'" or "\""), a doubled
// quote staying inside; the end of the text when it is never closed (the engine
// then reports it).
size_t AfterQuoted(const std::string& text, size_t at) {
  const char quote = text[at];
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

size_t AfterComment(const std::string& text, size_t at) {
  const bool line = text[at] == '-';
  const size_t end = line ? text.find('\n', at) : text.find("*/", at + 2);
  if (end == std::string::npos) return text.size();
  return line ? end + 1 : end + 2;
}

}  // namespace

std::string MarkerVariable(size_t number) { return "ODBC$" + std::to_string(number); }

TMarkedText ReplaceMarkers(const std::string& text) {
  TMarkedText out;
  out.text.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    size_t next = i + 1;
    if (c == '\'' || c == '"') {
      next = AfterQuoted(text, i);
    } else if ((c == '-' && text.compare(i, 2, "--") == 0) || (c == '/' && text.compare(i, 2, "/*") == 0)) {
      next = AfterComment(text, i);
    } else if (c == '?') {
      out.text += ":" + MarkerVariable(++out.markers);
      i = next;
      continue;
    }
    out.text.append(text, i, next - i);
    i = next;
  }
  return out;
}
