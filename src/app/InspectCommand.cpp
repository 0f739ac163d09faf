// `inspect PATH`: the fields and visible records of one DBF table or of every
// table in a folder, as the program reads them, for people (TSV) or programs (JSON).
#include "CliCommands.h"
#include "DosCodePageOption.h"
#include "InspectOutput.h"
#include "StandardOutput.h"

#include "core/Errors.h"
#include "platform/bde/FolderFiles.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct InspectOptions {
  std::string path;
  std::string access = "bde";
  std::string dosCodePage;
  std::string format = "tsv";
};

std::vector<fs::path> TablesOf(const fs::path& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) return TableFilesIn(path);
  return {path};
}

// Every table is read through before anything is printed; then the output is
// written record by record, so it takes the same memory at any size.
void Print(const InspectOptions& options) {
  const std::vector<TInspectedTable> tables =
      CheckTables(TablesOf(options.path), UnmarkedTextOfOptions(options.access, options.dosCodePage));
  WidenOutputPipe();
  const TOutputSink toStandardOutput = [](std::string_view text) { WriteOut(text); };
  if (options.format == "json")
    WriteTablesAsJson(tables, toStandardOutput);
  else
    WriteTablesAsTsv(tables, toStandardOutput);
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
  CLI::App* command = app.add_subcommand(
      "inspect",
      "Show the fields and visible records of DBF tables. Exit 1: a table cannot be read (or is no regular file); 2: "
      "the output could not be written (a closed pipe, a full disk)");
  command->add_option("PATH", options->path, "A DBF file, or a folder: every DBF file in it")->required();
  command
      ->add_option("--access", options->access,
                   "How a table without code page mark is read: bde as Windows-1251, odbc as DOS text (CP866, or "
                   "CP1125 when its text holds І, і, Ї or ї of that page)")
      ->check(CLI::IsMember({"bde", "odbc"}));
  AddDosCodePageOption(*command, options->dosCodePage);
  command->add_option("--format", options->format, "tsv for people, json for programs")
      ->check(CLI::IsMember({"tsv", "json"}));
  command->callback([options] {
    std::error_code error;
    if (!fs::exists(options->path, error)) {
      std::cerr << "nelt3-marva-cli: " << options->path << ": no such file or folder\n";
      throw CLI::RuntimeError(1);
    }
    try {
      Print(*options);
    } catch (const EOutputFailed& e) {
      std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
      throw CLI::RuntimeError(2);
    } catch (const Exception& e) {
      std::cerr << "nelt3-marva-cli: " << OneLine(e.Message()) << "\n";
      throw CLI::RuntimeError(1);
    }
  });
}
