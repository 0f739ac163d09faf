#include "platform/doa/odbc/OdbcText.h"

#include "core/Text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

static_assert(std::endian::native == std::endian::little, "the words below are read little-endian");

// Eight UTF-8 bytes read as one little-endian word: the high bit of each, and
// the bits that make four two-byte sequences (110xxxxx 10xxxxxx).
constexpr uint64_t kHighBits = 0x8080808080808080ULL;
constexpr uint64_t kTwoByteMask = 0xC0E0C0E0C0E0C0E0ULL;
constexpr uint64_t kTwoBytePattern = 0x80C080C080C080C0ULL;
// Four UTF-16 units read as one word: the bits that make a unit longer than
// ASCII, or than two bytes of UTF-8.
constexpr uint64_t kUnitsBeyondAscii = 0xFF80FF80FF80FF80ULL;
constexpr uint64_t kUnitsBeyondTwoBytes = 0xF800F800F800F800ULL;
constexpr uint64_t kLaneTops = 0x8000800080008000ULL;

// Four bytes as four 16-bit lanes, each byte in the low half of its lane.
uint64_t SpreadBytes(uint32_t bytes) {
  uint64_t lanes = bytes;
  lanes = (lanes | (lanes << 16)) & 0x0000FFFF0000FFFFULL;
  return (lanes | (lanes << 8)) & 0x00FF00FF00FF00FFULL;
}

// The low bytes of four 16-bit lanes, side by side.
uint32_t GatherLowBytes(uint64_t lanes) {
  lanes &= 0x00FF00FF00FF00FFULL;
  lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFULL;
  return static_cast<uint32_t>(lanes | (lanes >> 16));
}

// Whether each of four units below 0x800 is beyond ASCII: its bits 7 to 10, added
// to 0x7FFF, reach the top of the lane only when one of them is set.
bool EachUnitBeyondAscii(uint64_t units) {
  return (((units & 0x0780078007800780ULL) + 0x7FFF7FFF7FFF7FFFULL) & kLaneTops) == kLaneTops;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

size_t WriteOdbcWide(std::string_view text, SQLWCHAR* out) {
  // Written through a pointer, eight bytes at a time where they are all ASCII or
  // four two-byte characters (Cyrillic, Latin-1): this runs for every text value
  // that crosses the driver.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  SQLWCHAR* o = out;
  size_t i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      uint64_t word = 0;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & kHighBits) == 0) {
        const uint64_t low = SpreadBytes(static_cast<uint32_t>(word));
        const uint64_t high = SpreadBytes(static_cast<uint32_t>(word >> 32));
        std::memcpy(o, &low, sizeof low);
        std::memcpy(o + 4, &high, sizeof high);
        o += 8, i += 8;
        continue;
      }
      if ((word & kTwoByteMask) == kTwoBytePattern) {
        // Each 16-bit lane holds a lead byte and its continuation: the five bits of
        // the one above the six of the other make the unit, in the same lane.
        const uint64_t units = ((word & 0x001F001F001F001FULL) << 6) | ((word >> 8) & 0x003F003F003F003FULL);
        std::memcpy(o, &units, sizeof units);
        o += 4, i += 8;
        continue;
      }
    }
    const unsigned byte = bytes[i];
    if (byte < 0x80) {
      *o++ = static_cast<SQLWCHAR>(byte);
      ++i;
      continue;
    }
    // Two bytes read here as DecodeUtf8At reads them, without a call.
    if ((byte & 0xE0) == 0xC0 && i + 1 < size) {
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
  // ASCII and the two-byte characters (Cyrillic, Latin-1) have no surrogate to look for.
  auto putShort = [&put](unsigned unit) {
    if (unit < 0x80) {
      put(unit);
    } else {
      put(0xC0 | (unit >> 6));
      put(0x80 | (unit & 0x3F));
    }
  };
  size_t i = 0;
  while (i < count) {
    // Four units at a time where none is longer than two bytes of UTF-8.
    if (i + 4 <= count) {
      uint64_t word = 0;
      std::memcpy(&word, text + i, sizeof word);
      if ((word & kUnitsBeyondAscii) == 0) {
        const uint32_t ascii = GatherLowBytes(word);
        std::memcpy(o, &ascii, sizeof ascii);
        o += 4, i += 4;
        continue;
      }
      if ((word & kUnitsBeyondTwoBytes) == 0 && EachUnitBeyondAscii(word)) {
        // Each 16-bit lane becomes its two bytes: 110 and the unit's upper five
        // bits, then 10 and its lower six.
        const uint64_t pairs =
            kTwoBytePattern | ((word >> 6) & 0x001F001F001F001FULL) | ((word & 0x003F003F003F003FULL) << 8);
        std::memcpy(o, &pairs, sizeof pairs);
        o += 8, i += 4;
        continue;
      }
      if ((word & kUnitsBeyondTwoBytes) == 0) {
        for (size_t k = 0; k < 4; ++k) putShort(text[i + k]);
        i += 4;
        continue;
      }
    }
    char32_t unit = text[i++];
    if (unit < 0x800) {
      putShort(unit);
      continue;
    }
    if (IsHighSurrogate(unit) && i < count && IsLowSurrogate(text[i])) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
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
