#include "InspectOutput.h"
#include "RecordRanges.h"
#include "TsvText.h"

#include "core/DateTime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Records are worked through in ranges of about this many bytes of output.
constexpr uint32_t kRangeBytes = 1 << 20;

uint32_t RangeSizeOf(const DbfFile& file) { return std::max<uint32_t>(64, kRangeBytes / file.RecordLength()); }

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

// The records of a table as the members of a JSON array, one after another.
void WriteJsonRecords(const TInspectedTable& table, const TOutputSink& sink) {
  const DbfFile& file = *table.file;
  const auto& fields = file.Fields();
  std::vector<std::string> keys;
  for (const DbfField& field : fields) {
    keys.emplace_back("          ");
    AppendJsonString(keys.back(), field.name);
    keys.back() += ": ";
  }
  // Every record but the first visible one is preceded by a separator.
  uint32_t firstVisible = 0;
  while (firstVisible < file.RecordCount() && file.IsDeleted(firstVisible)) ++firstVisible;
  const auto format = [&](TRecordRange range, std::string& out) {
    std::vector<DbfValue> values;
    for (uint32_t r = range.first; r < range.end; ++r) {
      if (file.IsDeleted(r)) continue;
      if (r != firstVisible) out += ",\n";
      if (fields.empty()) {
        out += "        {}";
        continue;
      }
      out += "        {\n";
      file.ReadRecord(r, values);
      for (size_t f = 0; f < fields.size(); ++f) {
        out += keys[f];
        AppendJsonValue(out, values[f]);
        out += f + 1 < fields.size() ? ",\n" : "\n        }";
      }
    }
  };
  WriteRecordRangesInOrder(file.RecordCount(), RangeSizeOf(file), format, sink);
}

}  // namespace

std::vector<TInspectedTable> CheckTables(const std::vector<fs::path>& files, TUnmarkedText unmarked) {
  std::vector<TInspectedTable> tables;
  for (const fs::path& path : files) {
    TInspectedTable table{std::make_unique<DbfFile>(path, unmarked)};
    const DbfFile& file = *table.file;
    std::vector<size_t> fallible;
    for (size_t f = 0; f < file.Fields().size(); ++f)
      if (DbfFile::CanFailToDecode(file.Fields()[f])) fallible.push_back(f);
    std::atomic<uint32_t> visible = 0;
    CheckRecordRanges(file.RecordCount(), RangeSizeOf(file), [&](TRecordRange range) {
      std::vector<DbfValue> values;
      uint32_t visibleHere = 0;
      for (uint32_t r = range.first; r < range.end; ++r) {
        if (file.IsDeleted(r)) continue;
        ++visibleHere;
        if (!fallible.empty()) file.ReadFields(r, fallible, values);
      }
      visible += visibleHere;
    });
    table.visibleRecords = visible;
    tables.push_back(std::move(table));
  }
  return tables;
}

void WriteTablesAsTsv(const std::vector<TInspectedTable>& tables, const TOutputSink& sink) {
  for (size_t t = 0; t < tables.size(); ++t) {
    const DbfFile& file = *tables[t].file;
    const auto& fields = file.Fields();
    std::string head = t > 0 ? "\n" : "";
    head += "# таблиця " + file.Path().stem().string() + "\tфайл " + file.Path().string() + "\tкодова сторінка " +
            file.CodePageName() + " (" + file.CodePageReason() + ")\tзаписів " +
            std::to_string(tables[t].visibleRecords) + "\n";
    for (size_t f = 0; f < fields.size(); ++f) head += (f ? "\t" : "") + fields[f].name + " " + TypeText(fields[f]);
    head += "\n";
    sink(head);
    const auto format = [&](TRecordRange range, std::string& out) {
      std::vector<DbfValue> values;
      for (uint32_t r = range.first; r < range.end; ++r) {
        if (file.IsDeleted(r)) continue;
        file.ReadRecord(r, values);
        for (size_t f = 0; f < fields.size(); ++f) {
          if (f) out += '\t';
          AppendTsvCell(out, values[f]);
        }
        out += '\n';
      }
    };
    WriteRecordRangesInOrder(file.RecordCount(), RangeSizeOf(file), format, sink);
  }
}

void WriteTablesAsJson(const std::vector<TInspectedTable>& tables, const TOutputSink& sink) {
  if (tables.empty()) {
    sink("{\n  \"tables\": []\n}\n");
    return;
  }
  std::string out = "{\n  \"tables\": [\n";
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
    if (tables[t].visibleRecords == 0) {
      out += "[]";
    } else {
      out += "[\n";
      sink(out);
      out.clear();
      WriteJsonRecords(tables[t], sink);
      out += "\n      ]";
    }
    out += t + 1 < tables.size() ? "\n    },\n" : "\n    }\n";
  }
  out += "  ]\n}\n";
  sink(out);
}
