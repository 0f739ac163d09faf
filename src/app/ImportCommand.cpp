// `import --source DIR --target CONNECT --user USER [--kind 1|2|3] [--access bde|odbc]
// [--remember] [--check-only]`: the wizard's whole flow without windows.
#include "CliCommands.h"
#include "CliTexts.h"
#include "CliUiServices.h"
#include "DosCodePageOption.h"
#include "PasswordFileOption.h"
#include "PasswordInput.h"
#include "ProgressLine.h"
#include "StandardOutput.h"
#include "core/Interruption.h"

#include "core/Errors.h"
#include "core/Secret.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "import/ImportFlow.h"
#include "import/MarvaDataKinds.h"
#include "import/TargetConnection.h"
#include "shared/RandomGenerator.h"

#include <unistd.h>

#include <iostream>
#include <memory>

namespace {

// Exit codes: the run wrote its rows; the check refused a table, a record stopped
// the run or a write was rolled back; the run could not start; a kind was
// committed and a later one was not (what is stored must never read as nothing).
constexpr int kExitWritten = 0;
constexpr int kExitNotWritten = 1;
constexpr int kExitNoRun = 2;
constexpr int kExitPartlyWritten = 3;

struct ImportOptions {
  std::string source;
  std::string target;
  std::string user;
  int kind = 1;
  std::string access = "bde";
  std::string dosCodePage;
  bool remember = false;
  bool checkOnly = false;
  std::string passwordFile;
};

// Installs the command line's dialogs for the command and puts the previous ones back.
class TCliDialogs {
 public:
  TCliDialogs() : previous_(SetUiServices(std::make_unique<TCliUiServices>())) {}
  ~TCliDialogs() { SetUiServices(std::move(previous_)); }
  TCliDialogs(const TCliDialogs&) = delete;
  TCliDialogs& operator=(const TCliDialogs&) = delete;

 private:
  std::unique_ptr<IUiServices> previous_;
};

// The report on standard output. What the run stored stays stored, so output that
// cannot be written is a warning (the report file holds the report).
void PrintReport(const TImportFlow& flow) {
  std::string text;
  for (const std::string& line : flow.Report().Lines()) text += line + "\n";
  try {
    WriteOut(text);
  } catch (const EOutputFailed& e) {
    SayWarning(e.what());
  }
}

// What the run stored, one line per kind, as the last words on standard error.
void PrintResultLines(const TImportFlow& flow) {
  for (const std::string& line : flow.ResultLines()) std::cerr << line << "\n";
  std::cerr << std::flush;
}

int ExitCodeOf(TImportFlow::TRunOutcome outcome) {
  switch (outcome) {
    case TImportFlow::TRunOutcome::Written:
    case TImportFlow::TRunOutcome::Checked: return kExitWritten;
    case TImportFlow::TRunOutcome::CheckFailed:
    case TImportFlow::TRunOutcome::WriteFailed: return kExitNotWritten;
    case TImportFlow::TRunOutcome::PartlyWritten: return kExitPartlyWritten;
    case TImportFlow::TRunOutcome::NotRun: break;
  }
  return kExitNoRun;
}

// Everything up to the run: logon, session, settings, parameters, the source
// files' count. False when the run cannot start (the user has been told).
bool PrepareRun(const ImportOptions& options, TdmMain& dm, const TdmSynonym& synonyms, TImportFlow& flow) {
  TLogonValues logon = RememberedLogon();
  if (!options.user.empty()) logon.User = options.user;
  if (!options.target.empty()) logon.Server = options.target;
  logon.Password = ReadPassword(options.passwordFile, "Пароль користувача " + logon.User + ": ");
  TConnectOutcome connected = TConnectOutcome::Failed;
  try {
    connected = ConnectToDatabase(dm, synonyms, logon, options.remember);
  } catch (...) {
    WipeText(logon.Password);
    throw;
  }
  WipeText(logon.Password);
  if (connected != TConnectOutcome::Connected) return false;

  flow.SetNelt3Directory(options.source);
  flow.SetUseOdbc(options.access == "odbc");
  if (options.access == "odbc") flow.SetDosCodePage(UnmarkedTextOfOptions(options.access, options.dosCodePage));
  const TImportFlow::TStudyYearChoice years = flow.LoadStudyYears();
  if (flow.LoadSchool().empty()) return false;
  if (!flow.CollectRunParameters(static_cast<uint8_t>(options.kind), years)) return false;
  const auto summary = flow.SummaryLines();
  if (!summary) return false;
  if (::isatty(STDERR_FILENO))
    for (const std::string& line : *summary) std::cerr << line << "\n";
  return true;
}

// The run's steps, each a point where an interrupting signal stops it, shown on the
// progress line when there is one.
class TRunSteps {
 public:
  TRunSteps() : line_(::isatty(STDERR_FILENO) ? std::make_unique<TProgressLine>() : nullptr) {
    SetImportProgressHandler([this](const TImportProgress& progress) {
      ThrowIfInterrupted();
      if (line_) line_->Show(progress);
    });
  }
  ~TRunSteps() { SetImportProgressHandler(nullptr); }
  TRunSteps(const TRunSteps&) = delete;
  TRunSteps& operator=(const TRunSteps&) = delete;

 private:
  std::unique_ptr<TProgressLine> line_;
};

// Everything a signal interrupts is undone on the way out of RunImport: the open
// transaction rolls back with the session, the temporary data source goes with the
// flow, the progress line is wiped.
int RunImport(const ImportOptions& options) {
  const TInterruptionGuard interruption;
  const TCliDialogs dialogs;
  // Stirring starts with the command, so the data source's name need not wait long
  // (row keys come from the import's own key supply).
  RandomGenerator();
  TdmMain dm;
  const TdmSynonym synonyms;
  TImportFlow flow;
  try {
    if (!PrepareRun(options, dm, synonyms, flow)) return kExitNoRun;
    ThrowIfInterrupted();
  } catch (const EInterrupted& interrupted) {
    SayError(interrupted.what());
    return interrupted.ExitCode();
  } catch (const std::exception& error) {
    SayError(error.what());
    return kExitNoRun;
  }
  TImportFlow::TRunOutcome outcome = TImportFlow::TRunOutcome::NotRun;
  try {
    const TRunSteps steps;
    outcome = options.checkOnly ? flow.CheckOnly(DefaultMarvaDataKinds()) : flow.Execute(DefaultMarvaDataKinds());
  } catch (const EInterrupted& interrupted) {
    PrintReport(flow);
    SayError(interrupted.what());
    return interrupted.ExitCode();
  } catch (const std::exception& error) {
    PrintReport(flow);
    SayError(error.what());
    PrintResultLines(flow);
    return flow.AnyKindCommitted() ? kExitPartlyWritten : kExitNotWritten;
  }
  PrintReport(flow);
  PrintResultLines(flow);
  return ExitCodeOf(outcome);
}

}  // namespace

void RegisterImportCommand(CLI::App& app) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command = app.add_subcommand(
      "import",
      "Імпортувати навчальні класи та учнів з каталогу NELT3 в базу Marva: вхід, перевірки, імпорт, звіт (на "
      "стандартний вивід і у файл nelt3_marva.log у каталозі), підсумок записаного (у стандартний потік помилок). Код "
      "виходу 0: записано; 1: перевірка відхилила таблицю, запис таблиці зупинив імпорт (значення, яке не вдалося "
      "прочитати чи перетворити, або відсутнє поле: останній рядок у потоці помилок каже, яке саме; нічого не "
      "збережено) або записування відкочено (нічого з цього виду даних не збережено); 2: імпорт не почався (вхід, "
      "налаштування, файли, аргументи); 3: класи збережено, а записування учнів відкочено (потік помилок каже, що з "
      "чого збережено). Вирішують дані: збережені рядки, звіт про які не вдалося записати у файл (каталог лише для "
      "читання), дають код 0 з попередженням, а звіт однаково виходить на стандартний вивід. SIGINT, SIGTERM і SIGHUP "
      "відкочують незбережене й завершують роботу з кодом 130, 143 і 129");
  command->add_option("--source", options->source, "Каталог NELT3 з файлами klask.DBF і kadr.DBF")
      ->type_name("КАТАЛОГ")
      ->required();
  command
      ->add_option("--target", options->target,
                   "Рядок підключення: embedded:ШЛЯХ або джерело даних ODBC (типово — запам'ятований)")
      ->type_name("ПІДКЛЮЧЕННЯ");
  command->add_option("--user", options->user, "Користувач, від імені якого увійти (типово — запам'ятований)")
      ->type_name("КОРИСТУВАЧ");
  OneOf(command->add_option("--kind", options->kind, "1 — класи та учні, 2 — лише класи, 3 — лише учні"),
        {"1", "2", "3"})
      ->capture_default_str();
  OneOf(command->add_option(
            "--access", options->access,
            "Як читати вихідні таблиці: bde (з каталогу) або odbc (через джерело даних: таблицю без позначки кодової "
            "сторінки — як текст DOS, CP866 чи CP1125 залежно від її тексту)"),
        {"bde", "odbc"})
      ->capture_default_str();
  AddDosCodePageOption(*command, options->dosCodePage);
  command->add_flag("--remember", options->remember, "Запам'ятати користувача й рядок підключення (пароль — ніколи)");
  command->add_flag("--check-only", options->checkOnly, "Лише виконати перевірки й скласти звіт; нічого не записувати");
  AddPasswordFileOption(*command, options->passwordFile);
  command->callback([options] {
    UnmarkedTextOfOptions(options->access, options->dosCodePage);  // refuses a DOS code page with folder access
    const int code = RunImport(*options);
    if (code != kExitWritten) throw CLI::RuntimeError(code);
  });
}
