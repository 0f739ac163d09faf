#include "InspectOutput.h"
#include "TsvText.h"

#include "core/DateTime.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr size_t kBlock = 1 << 20;

// The output buffer, handed on whenever it holds a block and once at the end.
class TBlockBuffer {
 public:
  explicit TBlockBuffer(const TOutputSink& sink) : sink_(sink) { text_.reserve(kBlock + 4096); }
  std::string& Text() { return text_; }
  // Called between records: a record's text stays in one block at most once.
  void MaybeFlush() {
    if (text_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!text_.empty()) sink_(text_);
    text_.clear();
  }

 private:
  const TOutputSink& sink_;
  std::string text_;
};

void AppendInteger(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// "dd.mm.yyyy hh:mm:ss", also at midnight: a date-time field always shows its time.
void AppendFullDateTime(std::string& out, TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                                   p.minute, p.second);
  out.append(text, static_cast<size_t>(length));
}

// A value as the TSV shows it; a null is an empty cell.
void AppendTsvCell(std::string& out, const DbfValue& value) {
  switch (value.kind) {
    case DbfValue::Kind::Null: return;
    case DbfValue::Kind::Integer: AppendInteger(out, value.integer); return;
    case DbfValue::Kind::Float: out += FloatToText(value.number); return;
    case DbfValue::Kind::Text: AppendEscapedTsv(out, value.text); return;
    case DbfValue::Kind::Date: out += FormatShortDate(value.number); return;
    case DbfValue::Kind::DateTime: AppendFullDateTime(out, value.number); return;
    case DbfValue::Kind::Boolean: out += value.boolean ? "True" : "False"; return;
  }
}

std::string TypeText(const DbfField& field) {
  std::string text = std::string(1, field.type) + "(" + std::to_string(field.width);
  if (field.decimals > 0) text += "," + std::to_string(field.decimals);
  return text + ")";
}

// A JSON string as the document's serializer writes it; a text of printable,
// well-formed characters is the text itself in quotes.
void AppendJsonString(std::string& out, std::string_view text) {
  bool plain = true;
  for (size_t i = 0; i < text.size() && plain;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      plain = byte >= 0x20 && byte != '"' && byte != '\\';
      ++i;
      continue;
    }
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    plain = length > 0 && i + length <= text.size();
    for (size_t k = 1; plain && k < length; ++k) plain = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    i += length;
  }
  if (!plain) {
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out.append(text);
  out += '"';
}

void AppendJsonValue(std::string& out, const DbfValue& value) {
  switch (value.kind) {
    case DbfValue::Kind::Null: out += "null"; return;
    case DbfValue::Kind::Integer: AppendInteger(out, value.integer); return;
    case DbfValue::Kind::Float: out += Json(value.number).dump(); return;
    case DbfValue::Kind::Boolean: out += value.boolean ? "true" : "false"; return;
    case DbfValue::Kind::Text: AppendJsonString(out, value.text); return;
    case DbfValue::Kind::Date: AppendJsonString(out, FormatShortDate(value.number)); return;
    case DbfValue::Kind::DateTime: {
      std::string text;
      AppendFullDateTime(text, value.number);
      AppendJsonString(out, text);
      return;
    }
  }
}

void AppendJsonFields(std::string& out, const std::vector<DbfField>& fields) {
  if (fields.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (size_t f = 0; f < fields.size(); ++f) {
    const DbfField& field = fields[f];
    out += "        {\n          \"name\": ";
    AppendJsonString(out, field.name);
    out += ",\n          \"type\": ";
    AppendJsonString(out, std::string_view(&field.type, 1));
    out += ",\n          \"width\": ";
    AppendInteger(out, field.width);
    out += ",\n          \"decimals\": ";
    AppendInteger(out, field.decimals);
    out += f + 1 < fields.size() ? "\n        },\n" : "\n        }\n";
  }
  out += "      ]";
}

void AppendJsonRecords(TBlockBuffer& buffer, const TInspectedTable& table) {
  std::string& out = buffer.Text();
  if (table.visibleRecords == 0) {
    out += "[]";
    return;
  }
  const DbfFile& file = *table.file;
  const auto& fields = file.Fields();
  std::vector<DbfValue> values;
  uint32_t written = 0;
  out += "[\n";
  for (uint32_t r = 0; r < file.RecordCount(); ++r) {
    if (file.IsDeleted(r)) continue;
    if (fields.empty()) {
      out += "        {}";
    } else {
      out += "        {\n";
      file.ReadRecord(r, values);
      for (size_t f = 0; f < fields.size(); ++f) {
        out += "          ";
        AppendJsonString(out, fields[f].name);
        out += ": ";
        AppendJsonValue(out, values[f]);
        out += f + 1 < fields.size() ? ",\n" : "\n        }";
      }
    }
    out += ++written < table.visibleRecords ? ",\n" : "\n";
    buffer.MaybeFlush();
  }
  out += "      ]";
}

}  // namespace

std::vector<TInspectedTable> CheckTables(const std::vector<fs::path>& files, TUnmarkedText unmarked) {
  std::vector<TInspectedTable> tables;
  std::vector<DbfValue> values;
  for (const fs::path& path : files) {
    TInspectedTable table{std::make_unique<DbfFile>(path, unmarked), 0};
    const DbfFile& file = *table.file;
    std::vector<size_t> fallible;
    for (size_t f = 0; f < file.Fields().size(); ++f)
      if (DbfFile::CanFailToDecode(file.Fields()[f])) fallible.push_back(f);
    for (uint32_t r = 0; r < file.RecordCount(); ++r) {
      if (file.IsDeleted(r)) continue;
      ++table.visibleRecords;
      if (!fallible.empty()) file.ReadFields(r, fallible, values);
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

void WriteTablesAsTsv(const std::vector<TInspectedTable>& tables, const TOutputSink& sink) {
  TBlockBuffer buffer(sink);
  std::string& out = buffer.Text();
  std::vector<DbfValue> values;
  for (size_t t = 0; t < tables.size(); ++t) {
    const DbfFile& file = *tables[t].file;
    const auto& fields = file.Fields();
    if (t > 0) out += "\n";
    out += "# table " + file.Path().stem().string() + "\tfile " + file.Path().string() + "\tcodepage " +
           file.CodePageName() + " (" + file.CodePageReason() + ")\trecords " +
           std::to_string(tables[t].visibleRecords) + "\n";
    for (size_t f = 0; f < fields.size(); ++f) out += (f ? "\t" : "") + fields[f].name + " " + TypeText(fields[f]);
    out += "\n";
    for (uint32_t r = 0; r < file.RecordCount(); ++r) {
      if (file.IsDeleted(r)) continue;
      file.ReadRecord(r, values);
      for (size_t f = 0; f < fields.size(); ++f) {
        if (f) out += '\t';
        AppendTsvCell(out, values[f]);
      }
      out += '\n';
      buffer.MaybeFlush();
    }
  }
  buffer.Flush();
}

void WriteTablesAsJson(const std::vector<TInspectedTable>& tables, const TOutputSink& sink) {
  TBlockBuffer buffer(sink);
  std::string& out = buffer.Text();
  if (tables.empty()) {
    out += "{\n  \"tables\": []\n}\n";
    buffer.Flush();
    return;
  }
  out += "{\n  \"tables\": [\n";
  for (size_t t = 0; t < tables.size(); ++t) {
    const DbfFile& file = *tables[t].file;
    out += "    {\n      \"table\": ";
    AppendJsonString(out, file.Path().stem().string());
    out += ",\n      \"file\": ";
    AppendJsonString(out, file.Path().string());
    out += ",\n      \"codepage\": ";
    AppendJsonString(out, file.CodePageName());
    out += ",\n      \"codepage_reason\": ";
    AppendJsonString(out, file.CodePageReason());
    out += ",\n      \"fields\": ";
    AppendJsonFields(out, file.Fields());
    out += ",\n      \"records\": ";
    AppendJsonRecords(buffer, tables[t]);
    out += t + 1 < tables.size() ? "\n    },\n" : "\n    }\n";
  }
  out += "  ]\n}\n";
  buffer.Flush();
}
