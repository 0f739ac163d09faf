#include "TsvText.h"

#include <cstdint>
#include <cstring>

std::string EscapeTsv(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedTsv(out, text);
  return out;
}

namespace {

// Whether `text` may hold a character to escape: a control character or a
// backslash, looked for eight bytes at a time (bytes of UTF-8 sequences are never
// taken for either).
bool MayNeedEscape(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  const auto hasByteBelow = [](uint64_t word, uint8_t limit) { return (word - kOnes * limit) & ~word & kHighBits; };
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (hasByteBelow(word, 0x20) || hasByteBelow(word ^ (kOnes * '\\'), 1)) return true;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == '\\') return true;
  return false;
}

}  // namespace

void AppendEscapedTsv(std::string& out, std::string_view text) {
  // Most cells have nothing to escape: those are appended in one piece.
  if (!MayNeedEscape(text)) {
    out.append(text);
    return;
  }
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}
