// `import --source DIR --target CONNECT --user USER [--kind 1|2|3] [--access bde|odbc]
// [--remember] [--check-only]`: the wizard's whole flow without windows.
#include "CliCommands.h"
#include "CliUiServices.h"
#include "DosCodePageOption.h"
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
  logon.Password = ReadPassword(options.passwordFile, "Password of " + logon.User + ": ");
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
      "Import the study classes and pupils of a NELT3 folder into a Marva target: logon, checks, import, report "
      "(standard output and nelt3_marva.log in the folder), what was written (standard error). Exit 0: written; 1: the "
      "check refused a table, a record stopped the run (a value that cannot be read or converted, a missing "
      "field: the last line on standard error says which; nothing stored) or a write was rolled back (nothing of "
      "that kind stored); 2: no run (logon, settings, files, arguments); 3: the classes were committed and the pupils' "
      "write was rolled back (standard error says which kind holds what). The data decides: committed rows whose "
      "report file cannot be written (a read-only folder) are exit 0 with a warning, the report still on standard "
      "output. SIGINT, SIGTERM, SIGHUP roll back what is not committed and exit 130, 143, 129");
  command->add_option("--source", options->source, "The NELT3 folder with klask.DBF and kadr.DBF")->required();
  command->add_option("--target", options->target,
                      "The connect string: embedded:PATH, or an ODBC data source (default: the remembered one)");
  command->add_option("--user", options->user, "The user to log on as (default: the remembered one)");
  command->add_option("--kind", options->kind, "1 classes and pupils, 2 classes only, 3 pupils only")
      ->check(CLI::Range(1, 3))
      ->capture_default_str();
  command
      ->add_option(
          "--access", options->access,
          "How the source tables are read: bde (the folder) or odbc (a data source: a table without code page mark "
          "as DOS text, CP866 or CP1125 by its text)")
      ->check(CLI::IsMember({"bde", "odbc"}))
      ->capture_default_str();
  AddDosCodePageOption(*command, options->dosCodePage);
  command->add_flag("--remember", options->remember, "Remember the user and the connect string (never the password)");
  command->add_flag("--check-only", options->checkOnly, "Run the checks and report; write nothing");
  command->add_option(
      "--password-file", options->passwordFile,
      std::string("A file whose first line is the password (else ") + kPasswordVariable + ", else a prompt)");
  command->callback([options] {
    UnmarkedTextOfOptions(options->access, options->dosCodePage);  // refuses a DOS code page with folder access
    const int code = RunImport(*options);
    if (code != kExitWritten) throw CLI::RuntimeError(code);
  });
}
