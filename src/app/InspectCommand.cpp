// `inspect PATH`: the fields and visible records of one DBF table or of every
// table in a folder, as the program reads them, for people (TSV) or programs (JSON).
#include "CliCommands.h"
#include "CliTexts.h"
#include "DosCodePageOption.h"
#include "InspectOutput.h"
#include "StandardOutput.h"

#include "core/Errors.h"
#include "core/SystemErrorText.h"
#include "platform/bde/FolderFiles.h"

#include <cerrno>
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
      "Показати поля й видимі записи таблиць DBF. Код виходу 1: таблицю не вдалося прочитати (або це не звичайний "
      "файл); 2: не вдалося записати вивід (закритий канал, повний диск)");
  command->add_option("ШЛЯХ", options->path, "Файл DBF або каталог: усі файли DBF у ньому")->required();
  OneOf(command->add_option("--access", options->access,
                            "Як читати таблицю без позначки кодової сторінки: bde — як Windows-1251, odbc — як текст "
                            "DOS (CP866, або CP1125, якщо в її тексті є І, і, Ї чи ї цієї сторінки)"),
        {"bde", "odbc"});
  AddDosCodePageOption(*command, options->dosCodePage);
  OneOf(command->add_option("--format", options->format, "tsv для людей, json для програм"), {"tsv", "json"});
  command->callback([options] {
    std::error_code error;
    if (!fs::exists(options->path, error)) {
      std::cerr << "nelt3-marva-cli: " << options->path << ": " << SystemErrorText(ENOENT) << "\n";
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
