#include "platform/bde/DbfFile.h"

#include "core/Text.h"
#include "platform/bde/ByteOrder.h"
#include "platform/bde/EngineErrors.h"
#include "platform/bde/FolderFiles.h"
#include "platform/bde/SourceValueError.h"
#include "platform/bde/TextDecoder.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kFileHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr char kFieldListEnd = '\x0D';
// Julian day number of 30 Dec 1899, day 0 of TDateTime.
constexpr int64_t kJulianDayOfEpoch = 2415019;

bool IsVisualFoxPro(uint8_t version) { return version == 0x30 || version == 0x31 || version == 0x32; }

bool IsKnownVersion(uint8_t version) {
  switch (version) {
    case 0x03:  // dBase III, FoxPro, without memo
    case 0x30:
    case 0x31:
    case 0x32:  // Visual FoxPro
    case 0x43:
    case 0x63:  // dBase IV SQL tables
    case 0x83:  // dBase III with memo
    case 0x8B:
    case 0x8E:
    case 0xCB:  // dBase IV with memo
    case 0xF5:  // FoxPro 2.x with memo
    case 0xFB: return true;
    default: return false;
  }
}

std::string Hex(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[(value >> 4) & 15] + digits[value & 15];
}

// A type byte as a message shows it: 'C' when printable, else in hex (0x00), which
// neither cuts the message at a NUL nor puts control characters on a terminal.
std::string TypeByteText(char type) {
  const auto byte = static_cast<unsigned char>(type);
  if (byte > 0x20 && byte < 0x7F) return std::string("'") + type + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return hex;
}

bool IsMemoType(const DbfField& field) {
  return field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W' ||
         (field.type == 'B' && field.width == 10);
}

// The widths a type allows; 0 means any width from 1 up.
bool WidthFits(const DbfField& f) {
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q':
    case 'N':
    case 'F': return f.width >= 1;
    case 'D':
    case 'T':
    case 'Y': return f.width == 8;
    case 'L': return f.width == 1;
    case 'I': return f.width == 4;
    case 'B': return f.width == 8 || f.width == 10;
    case 'M':
    case 'G':
    case 'P':
    case 'W': return f.width == 4 || f.width == 10;
    default: return false;
  }
}

// Drops the pad blanks (and NULs) at the end; most of a wide character field is
// padding, so whole words of blanks go first.
[[gnu::always_inline]] inline std::string_view TrimPad(std::string_view s) {
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  while (s.size() >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + s.size() - 8, sizeof word);
    if (word != kBlanks) break;
    s.remove_suffix(8);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string_view TrimBlanks(std::string_view s) {
  s = TrimPad(s);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  return s;
}

bool ParseInteger(std::string_view s, int64_t& value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(std::string_view s, double& value) {
  // from_chars would also take "nan" and "inf", which no DBF writer puts in a number.
  if (s.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return false;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

DbfFile::DbfFile(const std::filesystem::path& path, TUnmarkedText unmarked) : path_(path), file_(path) {
  ReadHeader(unmarked);
}

DbfFile::~DbfFile() = default;

const std::string& DbfFile::CodePageName() const { return decoder_->Name(); }

void DbfFile::ReadHeader(TUnmarkedText unmarked) {
  const std::string_view bytes = file_.Bytes();
  if (bytes.size() < kFileHeaderSize)
    ThrowEngineError(kErrCorruptTable, path_,
                     "файл закороткий для заголовка таблиці (" + std::to_string(bytes.size()) + " байт)");
  const auto version = static_cast<uint8_t>(bytes[0]);
  if (!IsKnownVersion(version))
    ThrowEngineError(kErrCorruptTable, path_, "це не таблиця dBase або FoxPro (байт версії " + Hex(version) + ")");
  visualFoxPro_ = IsVisualFoxPro(version);
  recordCount_ = LittleEndian32(bytes.data() + 4);
  headerLength_ = LittleEndian16(bytes.data() + 8);
  recordLength_ = LittleEndian16(bytes.data() + 10);

  const auto mark = static_cast<uint8_t>(bytes[29]);
  const std::optional<std::string> marked = CodePageOfMark(mark);
  if (marked) {
    decoder_ = &TextDecoder::ForName(*marked);
    codePageReason_ = "позначка " + Hex(mark);
  }

  if (headerLength_ > bytes.size())
    ThrowEngineError(kErrCorruptTable, path_,
                     "довжина заголовка " + std::to_string(headerLength_) + " більша за розмір файлу " +
                         std::to_string(bytes.size()));
  ReadFieldDescriptors(headerLength_);

  uint64_t width = 1;
  for (const DbfField& f : fields_) width += f.width;
  if (nullFlags_) width += nullFlags_->width;
  if (width != recordLength_)
    ThrowEngineError(kErrCorruptTable, path_,
                     "довжина запису " + std::to_string(recordLength_) + " не відповідає його полям (" +
                         std::to_string(width) + " байт)");
  const uint64_t needed = uint64_t{headerLength_} + uint64_t{recordCount_} * recordLength_;
  if (needed > bytes.size())
    ThrowEngineError(kErrCorruptTable, path_,
                     "файл обрізано: заголовок лічить " + std::to_string(recordCount_) + " записів по " +
                         std::to_string(recordLength_) + " байт, їм потрібно " + std::to_string(needed) +
                         " байт, а файл має " + std::to_string(bytes.size()));
  OpenMemoFile(version);
  if (!marked) ChooseUnmarkedCodePage(unmarked);
}

namespace {

// The bytes 0xF6 to 0xF9 are І, і, Ї, ї in CP1125 and Ў, ў, °, ∙ in CP866, which no
// Ukrainian text holds; the other bytes where the pages differ (Ґ, ґ, Є, є in
// CP1125 are Є, є, Ї, ї in CP866) are Ukrainian letters in both.
bool IsCp1125Letter(unsigned char byte) { return byte >= 0xF6 && byte <= 0xF9; }

}  // namespace

void DbfFile::ChooseUnmarkedCodePage(TUnmarkedText unmarked) {
  switch (unmarked) {
    case TUnmarkedText::Windows1251:
      decoder_ = &TextDecoder::ForName(::CodePageName(CodePage::Windows1251));
      codePageReason_ = "без позначки, читається з каталогу";
      return;
    case TUnmarkedText::Cp866:
    case TUnmarkedText::Cp1125:
      decoder_ =
          &TextDecoder::ForName(::CodePageName(unmarked == TUnmarkedText::Cp866 ? CodePage::Cp866 : CodePage::Cp1125));
      codePageReason_ = "текст DOS без позначки, сторінку названо";
      return;
    case TUnmarkedText::DosByText: break;
  }
  for (uint32_t record = 0; record < recordCount_; ++record) {
    const char* bytes = RecordBytes(record);
    if (*bytes == '*') continue;
    for (const DbfField& field : fields_) {
      if (field.type != 'C' && field.type != 'V') continue;
      for (uint32_t i = 0; i < field.width; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[field.offset + i]);
        if (!IsCp1125Letter(byte)) continue;
        decoder_ = &TextDecoder::ForName(::CodePageName(CodePage::Cp1125));
        codePageReason_ = "текст DOS без позначки: запис " + std::to_string(record + 1) + ", поле " + field.name +
                          " містить " + Hex(byte) + ", це " +
                          ToUtf8(std::string(1, static_cast<char>(byte)), CodePage::Cp1125) + " у CP1125 і " +
                          ToUtf8(std::string(1, static_cast<char>(byte)), CodePage::Cp866) + " у CP866";
        return;
      }
    }
  }
  decoder_ = &TextDecoder::ForName(::CodePageName(CodePage::Cp866));
  codePageReason_ = "текст DOS без позначки, у ньому немає байта, що є І, і, Ї чи ї у CP1125 (Ў, ў, °, ∙ у CP866)";
}

void DbfFile::ReadFieldDescriptors(size_t headerLength) {
  const std::string_view bytes = file_.Bytes();
  size_t pos = kFileHeaderSize;
  uint32_t offset = 1;
  int nextNullBit = 0;
  bool ended = false;
  while (pos < headerLength) {
    if (bytes[pos] == kFieldListEnd) {
      ended = true;
      break;
    }
    if (pos + kDescriptorSize > headerLength)
      ThrowEngineError(kErrCorruptTable, path_, "список полів виходить за довжину заголовка");
    const char* d = bytes.data() + pos;
    DbfField field;
    field.name.assign(d, strnlen(d, 11));
    field.type = static_cast<char>(std::toupper(static_cast<unsigned char>(d[11])));
    field.width = static_cast<uint8_t>(d[16]);
    field.decimals = static_cast<uint8_t>(d[17]);
    field.offset = offset;
    const auto flags = static_cast<uint8_t>(d[18]);
    offset += field.width;
    pos += kDescriptorSize;

    const std::string number = std::to_string(fields_.size() + 1);
    if (Trim(field.name).empty()) ThrowEngineError(kErrCorruptTable, path_, "поле " + number + " не має назви");
    if (!IsValidUtf8(field.name)) field.name = "FIELD" + number;
    if (visualFoxPro_ && field.type == '0') {
      // The hidden null-flags field; one bit per nullable field.
      nullFlags_ = field;
      continue;
    }
    if (!WidthFits(field))
      ThrowEngineError(kErrCorruptTable, path_,
                       "поле " + field.name + " має тип " + TypeByteText(field.type) + " і ширину " +
                           std::to_string(field.width) + ", які не поєднуються");
    if (visualFoxPro_ && (flags & 0x02) != 0) field.nullBit = nextNullBit++;
    fields_.push_back(std::move(field));
  }
  if (!ended) ThrowEngineError(kErrCorruptTable, path_, "список полів не має позначки кінця в межах заголовка");
  for (size_t i = 0; i < fields_.size(); ++i)
    for (size_t j = i + 1; j < fields_.size(); ++j)
      if (SameText(fields_[i].name, fields_[j].name))
        ThrowEngineError(kErrCorruptTable, path_, "поле " + fields_[i].name + " трапляється двічі");
  if (fields_.empty()) ThrowEngineError(kErrCorruptTable, path_, "таблиця не має полів");
  if (nullFlags_ && nextNullBit > nullFlags_->width * 8)
    ThrowEngineError(kErrCorruptTable, path_,
                     "поле ознак порожніх значень завузьке для полів, що можуть бути порожніми");
  if (!nullFlags_ && nextNullBit > 0)
    ThrowEngineError(kErrCorruptTable, path_, "поля, що можуть бути порожніми, без поля ознак порожніх значень");
}

void DbfFile::OpenMemoFile(uint8_t version) {
  bool hasMemo = false;
  for (const DbfField& f : fields_) hasMemo = hasMemo || IsMemoType(f);
  if (!hasMemo) return;
  const bool fox = visualFoxPro_ || version == 0xF5 || version == 0xFB;
  const std::string stem = path_.stem().string();
  const std::string preferred = stem + (fox ? ".fpt" : ".dbt");
  const std::string other = stem + (fox ? ".dbt" : ".fpt");
  const std::filesystem::path folder = path_.parent_path().empty() ? "." : path_.parent_path();
  if (auto found = FindFileNoCase(folder, preferred)) {
    memo_ = std::make_unique<MemoFile>(*found, fox ? MemoFile::Format::Fpt : MemoFile::Format::Dbt);
  } else if (auto alternative = FindFileNoCase(folder, other)) {
    memo_ = std::make_unique<MemoFile>(*alternative, fox ? MemoFile::Format::Dbt : MemoFile::Format::Fpt);
  } else {
    ThrowEngineError(kErrMemoMissing, path_, "файл приміток " + preferred + " не знайдено поруч із таблицею");
  }
}

int DbfFile::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameText(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

const char* DbfFile::RecordBytes(uint32_t record) const {
  if (record >= recordCount_)
    ThrowEngineError(
        kErrCorruptTable, path_,
        "запитано запис " + std::to_string(record + 1) + ", а таблиця має " + std::to_string(recordCount_));
  return file_.Bytes().data() + headerLength_ + uint64_t{record} * recordLength_;
}

bool DbfFile::IsDeleted(uint32_t record) const {
  const char flag = *RecordBytes(record);
  if (flag == ' ') return false;
  if (flag == '*') return true;
  ThrowEngineError(kErrCorruptTable, path_,
                   "запис " + std::to_string(record + 1) + " має ознаку вилучення " +
                       Hex(static_cast<unsigned char>(flag)) + " (ні пропуск, ні '*')");
}

bool DbfFile::FlaggedNull(const char* recordBytes, int bit) const {
  const auto byte = static_cast<unsigned char>(recordBytes[nullFlags_->offset + static_cast<uint32_t>(bit / 8)]);
  return (byte >> (bit % 8)) & 1;
}

void DbfFile::FailValue(uint32_t record, const DbfField& field, std::string_view shown, const char* what) const {
  // A user meets this one about his own data: it is worded as the program's messages are.
  throw EDBEngineError(kErrCorruptTable, SourceValueMessage(path_, std::to_string(record + 1), field.name,
                                                            ToUtf8(shown, CodePage::Windows1251), what));
}

Variant DbfFile::Value(uint32_t record, size_t field) const {
  DbfValue value;
  Read(record, field, value);
  return value.ToVariant();
}

bool DbfFile::CanFailToDecode(const DbfField& field) {
  switch (field.type) {
    case 'C':
    case 'V':
    case 'Q':
    case 'I':
    case 'Y': return false;
    case 'B': return field.width != 8;  // a narrower B is a memo pointer
    default: return true;
  }
}

void DbfFile::Read(uint32_t record, size_t fieldIndex, DbfValue& out) const {
  DecodeField(record, RecordBytes(record), fields_.at(fieldIndex), out);
}

void DbfFile::ReadRecord(uint32_t record, std::vector<DbfValue>& values) const {
  const char* bytes = RecordBytes(record);
  values.resize(fields_.size());
  for (size_t f = 0; f < fields_.size(); ++f) DecodeField(record, bytes, fields_[f], values[f]);
}

void DbfFile::ReadChanges(uint32_t record, uint32_t other, std::vector<DbfValue>& values,
                          std::vector<uint8_t>& repeated) const {
  const char* bytes = RecordBytes(record);
  const char* otherBytes = RecordBytes(other);
  values.resize(fields_.size());
  repeated.resize(fields_.size());
  for (size_t f = 0; f < fields_.size(); ++f) {
    const DbfField& field = fields_[f];
    const bool sameFlag =
        field.nullBit < 0 || FlaggedNull(bytes, field.nullBit) == FlaggedNull(otherBytes, field.nullBit);
    repeated[f] = sameFlag && std::memcmp(bytes + field.offset, otherBytes + field.offset, field.width) == 0;
    if (!repeated[f]) DecodeField(record, bytes, field, values[f]);
  }
}

std::string DbfFile::StoredText(uint32_t record, size_t field) const {
  const DbfField& f = fields_.at(field);
  return ToUtf8(TrimBlanks(std::string_view(RecordBytes(record) + f.offset, f.width)), CodePage::Windows1251);
}

void DbfFile::ReadFields(uint32_t record, std::span<const size_t> fieldIndexes, std::vector<DbfValue>& values) const {
  const char* bytes = RecordBytes(record);
  values.resize(fieldIndexes.size());
  for (size_t i = 0; i < fieldIndexes.size(); ++i) DecodeField(record, bytes, fields_.at(fieldIndexes[i]), values[i]);
}

void DbfFile::DecodeField(uint32_t record, const char* bytes, const DbfField& field, DbfValue& out) const {
  out.kind = DbfValue::Kind::Null;
  if (field.nullBit >= 0 && FlaggedNull(bytes, field.nullBit)) return;
  const std::string_view raw(bytes + field.offset, field.width);

  switch (field.type) {
    case 'C':
    case 'V':
    case 'Q': {
      // Pad blanks go; a value of blanks only is null, as the FoxPro drivers report it.
      const std::string_view s = TrimPad(raw);
      if (s.empty()) return;
      decoder_->Decode(s, out.text);
      out.kind = DbfValue::Kind::Text;
      return;
    }
    case 'N':
    case 'F': {
      const std::string_view s = TrimBlanks(raw);
      if (s.empty()) return;
      if (field.decimals == 0 && ParseInteger(s, out.integer)) {
        out.kind = DbfValue::Kind::Integer;
      } else if (ParseFloat(s, out.number)) {
        out.kind = DbfValue::Kind::Float;
      } else {
        FailValue(record, field, s, "це не число");
      }
      return;
    }
    case 'D': {
      const std::string_view s = TrimBlanks(raw);
      if (s.empty() || s == "00000000") return;
      const auto digits = [&](size_t from, size_t count) {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) value = value * 10 + (s[i] - '0');
        return value;
      };
      if (s.size() != 8 || !AllDigits(s) || !IsValidDate(digits(0, 4), digits(4, 2), digits(6, 2)))
        FailValue(record, field, s, "це не дата");
      out.number = EncodeDate(digits(0, 4), digits(4, 2), digits(6, 2));
      out.kind = DbfValue::Kind::Date;
      return;
    }
    case 'L': {
      switch (raw[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y': out.boolean = true; break;
        case 'F':
        case 'f':
        case 'N':
        case 'n': out.boolean = false; break;
        case ' ':
        case '?':
        case '\0': return;
        default: FailValue(record, field, raw, "це не логічне значення");
      }
      out.kind = DbfValue::Kind::Boolean;
      return;
    }
    case 'I':
      out.integer = static_cast<int32_t>(LittleEndian32(raw.data()));
      out.kind = DbfValue::Kind::Integer;
      return;
    case 'Y':
      // Currency: a whole number of ten-thousandths.
      out.number = static_cast<double>(LittleEndian64(raw.data())) / 10000.0;
      out.kind = DbfValue::Kind::Float;
      return;
    case 'T': {
      const auto day = static_cast<int32_t>(LittleEndian32(raw.data()));
      const auto milliseconds = static_cast<int32_t>(LittleEndian32(raw.data() + 4));
      if (day == 0 && milliseconds == 0) return;
      if (milliseconds < 0 || milliseconds >= 86'400'000 || day < 1721426 || day > 5373484)
        FailValue(record, field, {}, "дата і час поза допустимими межами");
      // Visual FoxPro keeps milliseconds, and what it shows as 08:30:00 is often
      // stored as 08:29:59.999: the value is the nearest whole second.
      const int32_t seconds = (milliseconds + 500) / 1000;
      out.number = static_cast<double>(day - kJulianDayOfEpoch) + seconds / 86'400.0;
      out.kind = DbfValue::Kind::DateTime;
      return;
    }
    case 'B':
      if (field.width == 8) {
        const int64_t bits = LittleEndian64(raw.data());
        std::memcpy(&out.number, &bits, sizeof out.number);
        out.kind = DbfValue::Kind::Float;
        return;
      }
      [[fallthrough]];
    default: ReadMemo(record, field, raw, out); return;
  }
}

void DbfFile::ReadMemo(uint32_t record, const DbfField& field, std::string_view raw, DbfValue& out) const {
  uint64_t block = 0;
  if (field.width == 4) {
    block = LittleEndian32(raw.data());
  } else {
    const std::string_view s = TrimBlanks(raw);
    if (s.empty()) return;
    if (!AllDigits(s)) FailValue(record, field, s, "це не номер блоку примітки");
    for (char c : s) block = block * 10 + static_cast<uint64_t>(c - '0');
  }
  if (block == 0) return;
  std::string_view text;
  try {
    text = TrimPad(memo_->Read(block));
  } catch (const EDBEngineError& e) {
    // The memo file is named first; say which table and record point there.
    throw EDBEngineError(e.NativeError(), std::string(e.what()) + " (record " + std::to_string(record + 1) +
                                              ", field " + field.name + " of " + path_.string() + ")");
  }
  if (text.empty()) return;
  decoder_->Decode(text, out.text);
  out.kind = DbfValue::Kind::Text;
}
