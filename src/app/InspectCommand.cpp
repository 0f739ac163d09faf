// `inspect PATH`: the fields and visible records of one DBF table or of every
// table in a folder, as the program reads them, for people (TSV) or programs (JSON).
#include "CliCommands.h"
#include "StandardOutput.h"
#include "TsvText.h"

#include "core/DateTime.h"
#include "core/Errors.h"
#include "platform/bde/DbfFile.h"
#include "platform/bde/FolderFiles.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct InspectOptions {
  std::string path;
  std::string access = "bde";
  std::string format = "tsv";
};

// "dd.mm.yyyy hh:mm:ss", also at midnight: a date-time field always shows its time.
std::string FormatFullDateTime(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute, p.second);
  return text;
}

std::string TextOf(const DbfValue& value) {
  switch (value.kind) {
    case DbfValue::Kind::Date: return FormatShortDate(value.number);
    case DbfValue::Kind::DateTime: return FormatFullDateTime(value.number);
    default: return value.ToVariant().AsText();
  }
}

Json JsonOf(const DbfValue& value) {
  switch (value.kind) {
    case DbfValue::Kind::Null: return nullptr;
    case DbfValue::Kind::Integer: return value.integer;
    case DbfValue::Kind::Float: return value.number;
    case DbfValue::Kind::Boolean: return value.boolean;
    default: return TextOf(value);
  }
}

std::string TypeText(const DbfField& field) {
  std::string text = std::string(1, field.type) + "(" + std::to_string(field.width);
  if (field.decimals > 0) text += "," + std::to_string(field.decimals);
  return text + ")";
}

std::vector<fs::path> TablesOf(const fs::path& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) return TableFilesIn(path);
  return {path};
}

// Reads every table before anything is printed, so bad input gives one error
// line and no half-written output.
std::string Render(const InspectOptions& options) {
  const CodePage unmarked = options.access == "odbc" ? CodePage::Cp866 : CodePage::Windows1251;
  Json tables = Json::array();
  std::string tsv;
  DbfValue value;
  for (const fs::path& file : TablesOf(options.path)) {
    const DbfFile table(file, unmarked);
    const auto& fields = table.Fields();
    Json jsonFields = Json::array();
    Json records = Json::array();
    std::string header;
    std::string lines;
    size_t visible = 0;
    for (const DbfField& field : fields) {
      jsonFields.push_back({{"name", field.name},
                            {"type", std::string(1, field.type)},
                            {"width", field.width},
                            {"decimals", field.decimals}});
      header += (header.empty() ? "" : "\t") + field.name + " " + TypeText(field);
    }
    for (uint32_t r = 0; r < table.RecordCount(); ++r) {
      if (table.IsDeleted(r)) continue;
      ++visible;
      Json record = Json::object();
      for (size_t f = 0; f < fields.size(); ++f) {
        table.Read(r, f, value);
        if (options.format == "json") {
          record[fields[f].name] = JsonOf(value);
        } else {
          lines += (f ? "\t" : "") + EscapeTsv(TextOf(value));
        }
      }
      if (options.format == "json")
        records.push_back(std::move(record));
      else
        lines += "\n";
    }
    const std::string name = file.stem().string();
    if (options.format == "json") {
      tables.push_back({{"table", name},
                        {"file", file.string()},
                        {"codepage", table.CodePageName()},
                        {"fields", std::move(jsonFields)},
                        {"records", std::move(records)}});
    } else {
      tsv += (tsv.empty() ? "" : "\n") + std::string("# table ") + name + "\tfile " + file.string() + "\tcodepage " +
             table.CodePageName() + "\trecords " + std::to_string(visible) + "\n" + header + "\n" + lines;
    }
  }
  if (options.format == "json")
    return Json{{"tables", std::move(tables)}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  return tsv;
}

// Error texts may carry CR LF; the error stays one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

void RegisterInspectCommand(CLI::App& app) {
  auto options = std::make_shared<InspectOptions>();
  CLI::App* command = app.add_subcommand("inspect", "Show the fields and visible records of DBF tables");
  command->add_option("PATH", options->path, "A DBF file, or a folder: every DBF file in it")->required();
  command
      ->add_option("--access", options->access,
                   "How a table without code page mark is read: "
                   "bde as Windows-1251, odbc as CP866")
      ->check(CLI::IsMember({"bde", "odbc"}));
  command->add_option("--format", options->format, "tsv for people, json for programs")
      ->check(CLI::IsMember({"tsv", "json"}));
  command->callback([options] {
    std::error_code error;
    if (!fs::exists(options->path, error)) {
      std::cerr << "nelt3-marva-cli: " << options->path << ": no such file or folder\n";
      throw CLI::RuntimeError(1);
    }
    try {
      WriteOut(Render(*options));
    } catch (const EOutputFailed& e) {
      std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
      throw CLI::RuntimeError(2);
    } catch (const Exception& e) {
      std::cerr << "nelt3-marva-cli: " << OneLine(e.Message()) << "\n";
      throw CLI::RuntimeError(1);
    }
  });
}
