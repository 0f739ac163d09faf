#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Turns the bytes of a table's text fields into UTF-8 by the table's code page.
// Single-byte code pages go through a 256-entry table made once from iconv;
// the few double-byte ones go through iconv itself.
class TextDecoder {
 public:
  // The decoder for an iconv code page name, made on first use and kept for the
  // process. Throws EDBEngineError when iconv does not know the name.
  static const TextDecoder& ForName(const std::string& name);

  const std::string& Name() const { return name_; }
  // Replaces `out` with the UTF-8 text of `bytes`; keeps `out`'s capacity.
  void Decode(std::string_view bytes, std::string& out) const;

  explicit TextDecoder(std::string name);

 private:
  // Writes the UTF-8 of `bytes` to `out` (room for 3 bytes per byte); returns its length.
  size_t DecodeSingleByte(std::string_view bytes, char* out) const;

  std::string name_;
  bool singleByte_ = true;
  // For single-byte pages: UTF-8 of every byte (up to 3 bytes), and its length.
  char utf8_[256][4] = {};
  uint8_t length_[256] = {};
};

// The iconv name of the code page a DBF header's code page mark (byte 29) names,
// or nullopt for an unmarked file (0) and a mark this reader does not know.
std::optional<std::string> CodePageOfMark(uint8_t mark);
