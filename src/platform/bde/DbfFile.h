#pragma once

#include "core/CodePage.h"
#include "core/Variant.h"
#include "platform/bde/DbfValue.h"
#include "platform/bde/MappedFile.h"
#include "platform/bde/MemoFile.h"
#include "platform/bde/SourceLocation.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TextDecoder;

// A field as the table header describes it.
struct DbfField {
  std::string name;
  char type = 'C';  // C N F D L M I B Y T, and G P W V Q read as their nearest kin
  uint16_t width = 0;
  uint8_t decimals = 0;
  uint32_t offset = 0;  // from the start of the record, past the deletion flag
  int nullBit = -1;     // bit in the hidden null-flags field of Visual FoxPro, -1 for none
};

// A dBase III, FoxPro 2.x or Visual FoxPro table file with its memo file, mapped
// into memory. The header is checked when the file is opened; values are decoded
// when they are read. Every inconsistency throws EDBEngineError naming the file.
class DbfFile {
 public:
  // `unmarked` says how the text of a file whose header carries no code page mark
  // is decoded (the access mode decides it).
  DbfFile(const std::filesystem::path& path, TUnmarkedText unmarked);
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The iconv name of the code page the text is decoded with ("cp866", ...).
  const std::string& CodePageName() const;
  // Why that code page: the mark, the access mode, or the byte that decided it.
  const std::string& CodePageReason() const { return codePageReason_; }
  // Visible fields in header order (the null-flags field is not among them).
  const std::vector<DbfField>& Fields() const { return fields_; }
  // Field index by name without regard to case, or -1.
  int FieldIndex(std::string_view name) const;

  // Records as the header counts them, deleted ones included.
  uint32_t RecordCount() const { return recordCount_; }
  // Bytes of one record in the file, its deletion flag included.
  uint32_t RecordLength() const { return recordLength_; }
  bool IsDeleted(uint32_t record) const;
  // Decodes one value of one record into `out`.
  void Read(uint32_t record, size_t field, DbfValue& out) const;
  // False for the fields whose every value decodes (texts and binary numbers), so a
  // reader that checks a table through may leave them out.
  static bool CanFailToDecode(const DbfField& field);
  Variant Value(uint32_t record, size_t field) const;
  // Decodes every field of one record into `values` (one per field, reused from
  // record to record: the fast way through a whole table).
  void ReadRecord(uint32_t record, std::vector<DbfValue>& values) const;
  // ReadRecord for a scan that keeps the values of record `other`: a field whose
  // bytes and null flag are those of `other` (it decodes to the same value) is not
  // decoded but marked in `repeated`, one flag per field.
  void ReadChanges(uint32_t record, uint32_t other, std::vector<DbfValue>& values,
                   std::vector<uint8_t>& repeated) const;
  // The characters a field of a record holds, without the blanks around them: what
  // a message about a value that cannot be taken shows.
  std::string StoredText(uint32_t record, size_t field) const;
  // Decodes only the fields at `fieldIndexes` (in that order) into `values`.
  void ReadFields(uint32_t record, std::span<const size_t> fieldIndexes, std::vector<DbfValue>& values) const;

 private:
  void ReadHeader(TUnmarkedText unmarked);
  // The decoder of an unmarked file, with its reason.
  void ChooseUnmarkedCodePage(TUnmarkedText unmarked);
  void ReadFieldDescriptors(size_t headerLength);
  void OpenMemoFile(uint8_t version);
  const char* RecordBytes(uint32_t record) const;
  void DecodeField(uint32_t record, const char* bytes, const DbfField& field, DbfValue& out) const;
  bool FlaggedNull(const char* recordBytes, int bit) const;
  void ReadMemo(uint32_t record, const DbfField& field, std::string_view raw, DbfValue& out) const;
  // Kept out of line: the decoding loop stays small without the message building.
  [[noreturn, gnu::cold, gnu::noinline]] void FailValue(uint32_t record, const DbfField& field, std::string_view shown,
                                                        const char* what) const;

  std::filesystem::path path_;
  MappedFile file_;
  std::unique_ptr<MemoFile> memo_;
  const TextDecoder* decoder_ = nullptr;
  std::string codePageReason_;
  std::vector<DbfField> fields_;
  std::optional<DbfField> nullFlags_;
  bool visualFoxPro_ = false;
  uint32_t recordCount_ = 0;
  uint32_t headerLength_ = 0;
  uint32_t recordLength_ = 0;
};
