#include "DbfWriter.h"

#include "core/DateTime.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int64_t kJulianDayOfEpoch = 2415019;

void PutLittle(std::string& out, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutBig(std::string& out, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * (bytes - 1 - i))) & 0xFF);
}

std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) throw std::invalid_argument("value '" + text + "' is too wide");
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

DbfWriter::DbfWriter(Version version) : version_(version) {}

DbfWriter& DbfWriter::CodePageMark(uint8_t mark) {
  mark_ = mark;
  if (mark == 0x65 || mark == 0x26) codePage_ = CodePage::Cp866;
  if (mark == 0xC9) codePage_ = CodePage::Windows1251;
  return *this;
}

DbfWriter& DbfWriter::TextCodePage(CodePage codePage) {
  codePage_ = codePage;
  return *this;
}

DbfWriter& DbfWriter::Field(const std::string& name, char type, int width, int decimals, bool nullable) {
  if (!records_.empty()) throw std::logic_error("fields come before records");
  fields_.push_back({name, type, width, decimals, nullable});
  return *this;
}

DbfWriter& DbfWriter::MemoBlockSize(uint16_t size) {
  memoBlockSize_ = size;
  return *this;
}

bool DbfWriter::HasMemo() const {
  for (const FieldSpec& f : fields_)
    if (f.type == 'M') return true;
  return false;
}

int DbfWriter::NullableCount() const {
  int count = 0;
  for (const FieldSpec& f : fields_) count += f.nullable ? 1 : 0;
  return count;
}

uint32_t DbfWriter::AppendMemo(const std::string& bytes) {
  if (UsesFpt()) {
    if (memo_.empty()) memo_.assign(512, '\0');
    const uint32_t block = static_cast<uint32_t>(memo_.size() / memoBlockSize_);
    std::string head(8, '\0');
    PutBig(head, 0, 1, 4);  // 1: text
    PutBig(head, 4, bytes.size(), 4);
    memo_ += head + bytes;
    memo_.resize((memo_.size() + memoBlockSize_ - 1) / memoBlockSize_ * memoBlockSize_, '\0');
    return block;
  }
  if (memo_.empty()) memo_.assign(512, '\0');
  const uint32_t block = static_cast<uint32_t>(memo_.size() / 512);
  if (version_ == kDBase4Memo) {
    std::string head("\xFF\xFF\x08\x00\0\0\0\0", 8);
    PutLittle(head, 4, bytes.size() + 8, 4);
    memo_ += head + bytes;
  } else {
    memo_ += bytes + "\x1A\x1A";
  }
  memo_.resize((memo_.size() + 511) / 512 * 512, '\0');
  return block;
}

void DbfWriter::EncodeValue(const FieldSpec& field, const Variant& value, std::string& record, int& nullBit,
                            std::string& nullFlags) {
  const auto width = static_cast<size_t>(field.width);
  std::string bytes(width, ' ');
  const bool null = value.IsEmpty();
  if (field.nullable) {
    if (null) nullFlags[static_cast<size_t>(nullBit / 8)] |= static_cast<char>(1 << (nullBit % 8));
    ++nullBit;
  }
  switch (field.type) {
    case 'C':
      if (!null) {
        const std::string encoded = FromUtf8(value.AsText(), codePage_);
        bytes.replace(0, std::min(width, encoded.size()), encoded.substr(0, width));
      }
      break;
    case 'N':
    case 'F':
      if (!null && value.GetType() == Variant::Type::Text) {
        bytes = RightAligned(value.AsText(), field.width);
      } else if (!null) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", field.decimals, value.AsFloat());
        bytes = RightAligned(text, field.width);
      }
      break;
    case 'D':
      if (!null && value.GetType() == Variant::Type::Text) {
        bytes = value.AsText();
      } else if (!null) {
        const DateParts d = DecodeDateTime(value.AsDateTime());
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
        bytes = text;
      }
      break;
    case 'L': bytes = null ? " " : (value.AsBoolean() ? "T" : "F"); break;
    case 'M':
      if (IsVisualFoxPro()) {
        bytes.assign(4, '\0');
        if (!null) PutLittle(bytes, 0, AppendMemo(FromUtf8(value.AsText(), codePage_)), 4);
      } else if (!null) {
        bytes = RightAligned(std::to_string(AppendMemo(FromUtf8(value.AsText(), codePage_))), field.width);
      }
      break;
    case 'I':
      bytes.assign(4, '\0');
      if (!null) PutLittle(bytes, 0, static_cast<uint64_t>(value.AsInteger()), 4);
      break;
    case 'B': {
      bytes.assign(8, '\0');
      if (!null) {
        const double number = value.AsFloat();
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        PutLittle(bytes, 0, bits, 8);
      }
      break;
    }
    case 'Y':
      bytes.assign(8, '\0');
      if (!null) PutLittle(bytes, 0, static_cast<uint64_t>(std::llround(value.AsFloat() * 10000.0)), 8);
      break;
    case 'T':
      bytes.assign(8, '\0');
      if (!null) {
        const TDateTime when = value.AsDateTime();
        const auto day = static_cast<int64_t>(std::floor(when));
        const auto milliseconds = std::llround((when - static_cast<double>(day)) * 86'400'000.0);
        PutLittle(bytes, 0, static_cast<uint64_t>(day + kJulianDayOfEpoch), 4);
        PutLittle(bytes, 4, static_cast<uint64_t>(milliseconds), 4);
      }
      break;
    default: throw std::invalid_argument(std::string("no encoding for field type ") + field.type);
  }
  if (bytes.size() != width) throw std::invalid_argument("field " + field.name + ": encoded value has the wrong width");
  record += bytes;
}

DbfWriter& DbfWriter::Record(const std::vector<Variant>& values, bool deleted) {
  if (values.size() != fields_.size()) throw std::invalid_argument("one value per field");
  std::string record(1, deleted ? '*' : ' ');
  std::string nullFlags(static_cast<size_t>((NullableCount() + 7) / 8), '\0');
  int nullBit = 0;
  for (size_t i = 0; i < fields_.size(); ++i) EncodeValue(fields_[i], values[i], record, nullBit, nullFlags);
  records_.push_back(record + nullFlags);
  return *this;
}

std::string DbfWriter::TableBytes() const {
  std::string out = HeaderBytes(records_.size());
  for (const std::string& record : records_) out += record;
  out += '\x1A';
  return out;
}

std::string DbfWriter::HeaderBytes(size_t recordCount) const {
  std::vector<FieldSpec> described = fields_;
  if (NullableCount() > 0) described.push_back({"_NullFlags", '0', (NullableCount() + 7) / 8, 0, false});
  const size_t headerLength = 32 + 32 * described.size() + 1 + (IsVisualFoxPro() ? 263 : 0);
  size_t recordLength = 1;
  for (const FieldSpec& f : described) recordLength += static_cast<size_t>(f.width);

  std::string out(headerLength, '\0');
  out[0] = static_cast<char>(version_);
  out[1] = 124;  // last update 2024-09-01: fixed, so that written samples do not change
  out[2] = 9;
  out[3] = 1;
  PutLittle(out, 4, recordCount, 4);
  PutLittle(out, 8, headerLength, 2);
  PutLittle(out, 10, recordLength, 2);
  if (IsVisualFoxPro() && HasMemo()) out[28] = 0x02;
  out[29] = static_cast<char>(mark_);
  size_t offset = 1;
  for (size_t i = 0; i < described.size(); ++i) {
    const FieldSpec& f = described[i];
    const size_t at = 32 + 32 * i;
    std::memcpy(&out[at], f.name.data(), std::min<size_t>(f.name.size(), 10));
    out[at + 11] = f.type;
    if (IsVisualFoxPro()) PutLittle(out, at + 12, offset, 4);
    out[at + 16] = static_cast<char>(f.width);
    out[at + 17] = static_cast<char>(f.decimals);
    if (f.type == '0') out[at + 18] = 0x05;
    if (f.nullable) out[at + 18] = 0x02;
    offset += static_cast<size_t>(f.width);
  }
  out[32 + 32 * described.size()] = '\x0D';
  return out;
}

std::string DbfWriter::MemoBytes() const {
  if (!HasMemo()) return "";
  std::string memo = memo_.empty() ? std::string(512, '\0') : memo_;
  if (UsesFpt()) {
    PutBig(memo, 0, memo.size() / memoBlockSize_, 4);
    PutBig(memo, 6, memoBlockSize_, 2);
  } else {
    PutLittle(memo, 0, memo.size() / 512, 4);
    if (version_ == kDBase4Memo) PutLittle(memo, 20, 512, 2);
  }
  return memo;
}

namespace {

void WriteWhole(const std::filesystem::path& to, const std::string& bytes) {
  std::FILE* file = std::fopen(to.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + to.string());
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  if (std::fclose(file) != 0 || written != bytes.size()) throw std::runtime_error("cannot write " + to.string());
}

}  // namespace

std::filesystem::path DbfWriter::Write(const std::filesystem::path& path) const {
  WriteWhole(path, TableBytes());
  return WriteMemo(path);
}

void DbfWriter::WriteGenerated(const std::filesystem::path& path, uint32_t count,
                               const std::function<void(uint32_t, std::vector<Variant>&)>& fill) {
  if (HasMemo()) throw std::logic_error("generated tables have no memo fields");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  std::string chunk = HeaderBytes(count);
  std::vector<Variant> values(fields_.size());
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    fill(i, values);
    Record(values);
    chunk += records_.back();
    records_.pop_back();
    if (chunk.size() >= (1u << 20)) {
      ok = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
      chunk.clear();
    }
  }
  chunk += '\x1A';
  ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
  if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path DbfWriter::WriteMemo(const std::filesystem::path& path) const {
  if (!HasMemo()) return {};
  std::filesystem::path memoPath = path;
  memoPath.replace_extension(UsesFpt() ? ".FPT" : ".DBT");
  WriteWhole(memoPath, MemoBytes());
  return memoPath;
}
