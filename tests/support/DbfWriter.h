#pragma once

#include "core/CodePage.h"
#include "core/Variant.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Writes small dBase III, dBase IV, FoxPro 2.x and Visual FoxPro tables with
// their memo files, byte by byte as those programs lay them out, so that the
// reader is tested on files it did not write itself. Values come as Variants in
// UTF-8 and are encoded by the table's code page.
class DbfWriter {
 public:
  enum Version : uint8_t {
    kDBase3 = 0x03,
    kDBase3Memo = 0x83,
    kDBase4Memo = 0x8B,
    kFoxPro2Memo = 0xF5,
    kVisualFoxPro = 0x30,
  };

  explicit DbfWriter(Version version = kFoxPro2Memo);

  // The code page mark of the header (0 for none) and the code page the text is
  // encoded with; a mark of 0x65/0x26 encodes CP866 and 0xC9 Windows-1251 unless
  // told otherwise afterwards.
  DbfWriter& CodePageMark(uint8_t mark);
  DbfWriter& TextCodePage(CodePage codePage);
  // Fields of types C N F D L M I B Y T; `nullable` marks a Visual FoxPro null flag.
  DbfWriter& Field(const std::string& name, char type, int width, int decimals = 0, bool nullable = false);
  // One record, a value per field in order; a null value leaves the field blank.
  // A text for an N, F or D field is written as those very characters (a number
  // right-aligned), as another program may have left them: "1e308", "20120231".
  DbfWriter& Record(const std::vector<Variant>& values, bool deleted = false);
  // Block size of the memo file (FPT only; dBase uses 512).
  DbfWriter& MemoBlockSize(uint16_t size);

  // The table's bytes, and the memo file's ("" when no field is a memo).
  std::string TableBytes() const;
  std::string MemoBytes() const;
  // Writes PATH and, with memo fields, the memo file beside it (PATH's stem with
  // .FPT for FoxPro, .DBT for dBase). Returns the memo path or an empty path.
  std::filesystem::path Write(const std::filesystem::path& path) const;
  // Streams `count` records that `fill` makes one by one to PATH, for tables too
  // large to hold in memory (no memo fields).
  void WriteGenerated(const std::filesystem::path& path, uint32_t count,
                      const std::function<void(uint32_t, std::vector<Variant>&)>& fill);

 private:
  struct FieldSpec {
    std::string name;
    char type;
    int width;
    int decimals;
    bool nullable;
  };

  std::string HeaderBytes(size_t recordCount) const;
  std::filesystem::path WriteMemo(const std::filesystem::path& path) const;
  bool IsVisualFoxPro() const { return version_ == kVisualFoxPro; }
  bool HasMemo() const;
  bool UsesFpt() const { return version_ == kFoxPro2Memo || version_ == kVisualFoxPro; }
  int NullableCount() const;
  void EncodeValue(const FieldSpec& field, const Variant& value, std::string& record, int& nullBit,
                   std::string& nullFlags);
  uint32_t AppendMemo(const std::string& bytes);

  Version version_;
  uint8_t mark_ = 0;
  CodePage codePage_ = CodePage::Windows1251;
  uint16_t memoBlockSize_ = 64;
  std::vector<FieldSpec> fields_;
  std::vector<std::string> records_;
  std::string memo_;
};
