#include "platform/doa/odbc/OdbcText.h"

#include "core/Text.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

size_t WriteOdbcWide(std::string_view text, SQLWCHAR* out) {
  // Written through a pointer: this runs for every text value that crosses the driver.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  SQLWCHAR* o = out;
  for (size_t i = 0; i < text.size();) {
    const unsigned byte = bytes[i];
    if (byte < 0x80) {
      *o++ = static_cast<SQLWCHAR>(byte);
      ++i;
      continue;
    }
    // Two bytes (Cyrillic, Latin-1) read here as DecodeUtf8At reads them, without a call.
    if ((byte & 0xE0) == 0xC0 && i + 1 < text.size()) {
      *o++ = static_cast<SQLWCHAR>(((byte & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    char32_t c = DecodeUtf8At(text, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      *o++ = static_cast<SQLWCHAR>(0xD800 + (c >> 10));
      *o++ = static_cast<SQLWCHAR>(0xDC00 + (c & 0x3FF));
    } else {
      *o++ = static_cast<SQLWCHAR>(c);
    }
  }
  return static_cast<size_t>(o - out);
}

void AppendOdbcWide(std::string_view text, TOdbcWideText& out) {
  const size_t start = out.size();
  out.resize(start + text.size());
  out.resize(start + WriteOdbcWide(text, out.data() + start));
}

TOdbcWideText ToOdbcWide(std::string_view text) {
  TOdbcWideText out;
  AppendOdbcWide(text, out);
  return out;
}

std::string FromOdbcWide(const SQLWCHAR* text, size_t count) {
  std::string out;
  AssignFromOdbcWide(text, count, out);
  return out;
}

void AssignFromOdbcWide(const SQLWCHAR* text, size_t count, std::string& out) {
  // Written in place: a unit is at most three bytes of UTF-8, a surrogate pair four.
  out.resize(count * 3);
  char* o = out.data();
  auto put = [&o](unsigned value) { *o++ = static_cast<char>(value); };
  for (size_t i = 0; i < count; ++i) {
    char32_t unit = text[i];
    if (unit < 0x80) {
      put(unit);
      continue;
    }
    if (unit < 0x800) {  // Cyrillic, Latin-1: no surrogate to look for
      put(0xC0 | (unit >> 6));
      put(0x80 | (unit & 0x3F));
      continue;
    }
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      unit = kReplacement;
    }
    if (unit < 0x10000) {
      put(0xE0 | (unit >> 12));
      put(0x80 | ((unit >> 6) & 0x3F));
    } else {
      put(0xF0 | (unit >> 18));
      put(0x80 | ((unit >> 12) & 0x3F));
      put(0x80 | ((unit >> 6) & 0x3F));
    }
    put(0x80 | (unit & 0x3F));
  }
  out.resize(static_cast<size_t>(o - out.data()));
}
