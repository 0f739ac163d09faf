#include "core/CodePage.h"

#include "core/Errors.h"
#include "core/Text.h"

#include <iconv.h>
#include <array>
#include <unordered_map>

namespace {

// One byte-to-character table per code page, built from iconv once; after that a
// conversion is a table walk, which keeps reading a large table cheap.
struct Table {
  std::array<std::string, 256> toUtf8;
  std::unordered_map<char32_t, char> fromCodePoint;
};

Table BuildTable(CodePage codePage) {
  iconv_t cd = iconv_open("UTF-8", CodePageName(codePage));
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw Exception(std::string("Бібліотека C не має перетворювача для кодової сторінки ") + CodePageName(codePage));
  Table table;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      // 0x98 of Windows-1251 is unassigned; keep the byte visible as U+FFFD.
      table.toUtf8[static_cast<size_t>(b)] = "\xEF\xBF\xBD";
    } else {
      table.toUtf8[static_cast<size_t>(b)] = std::string(out, outPtr);
    }
    const std::u32string cp = DecodeUtf8(table.toUtf8[static_cast<size_t>(b)]);
    if (cp.size() == 1 && cp[0] != 0xFFFD) table.fromCodePoint.emplace(cp[0], in);
  }
  iconv_close(cd);
  return table;
}

const Table& TableOf(CodePage codePage) {
  static const Table windows1251 = BuildTable(CodePage::Windows1251);
  static const Table cp866 = BuildTable(CodePage::Cp866);
  static const Table cp1125 = BuildTable(CodePage::Cp1125);
  switch (codePage) {
    case CodePage::Windows1251: return windows1251;
    case CodePage::Cp866: return cp866;
    case CodePage::Cp1125: return cp1125;
  }
  return windows1251;
}

}  // namespace

const char* CodePageName(CodePage codePage) {
  switch (codePage) {
    case CodePage::Windows1251: return "windows-1251";
    case CodePage::Cp866: return "cp866";
    case CodePage::Cp1125: return "cp1125";
  }
  return "windows-1251";
}

std::string ToUtf8(std::string_view bytes, CodePage codePage) {
  const Table& table = TableOf(codePage);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    if (u < 0x80)
      out.push_back(b);
    else
      out += table.toUtf8[u];
  }
  return out;
}

std::string FromUtf8(std::string_view text, CodePage codePage, char replacement) {
  const Table& table = TableOf(codePage);
  std::string out;
  out.reserve(text.size());
  for (char32_t c : DecodeUtf8(text)) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const auto found = table.fromCodePoint.find(c);
    out.push_back(found != table.fromCodePoint.end() ? found->second : replacement);
  }
  return out;
}
