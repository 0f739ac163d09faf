// `target init PATH --user USER [...]`: a new embedded Marva target file with the
// storage schema installed, one school, its study years and cabinets, and a
// school user ready for an import.
#include "CliCommands.h"
#include "PasswordInput.h"
#include "StandardOutput.h"
#include "core/Interruption.h"

#include "core/Errors.h"
#include "core/Secret.h"
#include "core/Text.h"
#include "platform/doa/embedded/marva/MarvaSchema.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"

#include <iostream>
#include <memory>
#include <sstream>

namespace {

struct TargetInitOptions {
  TMarvaTargetSettings settings;
  std::string passwordFile;
};

void RunTargetInit(TargetInitOptions& options) {
  TMarvaTargetSettings& settings = options.settings;
  const TInterruptionGuard interruption;
  try {
    settings.password = ReadPassword(options.passwordFile, "Password of MARVA and " + settings.user + ": ", true);
    if (settings.studyYear.empty()) settings.studyYear = StudyYearOf(Now());
    // A signal during the build abandons the file before it takes its name.
    CreateMarvaTarget(settings, ThrowIfInterrupted);
    WipeText(settings.password);
  } catch (const EInterrupted& e) {
    WipeText(settings.password);
    std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
    throw CLI::RuntimeError(e.ExitCode());
  } catch (const Exception& e) {
    WipeText(settings.password);
    std::cerr << "nelt3-marva-cli: " << e.what() << "\n";
    throw CLI::RuntimeError(1);
  }
  const std::string user = UpperAscii(settings.user);
  std::ostringstream out;
  out << "Made embedded:" << settings.path << "\n"
      << "storage schema " << kMarvaStorageSchema << "; user " << user
      << (user == kMarvaStorageSchema ? " (the storage schema itself)" : std::string(" with ") + kMarvaUserRole) << "\n"
      << "school " << settings.schoolId << " " << settings.schoolName << "; study year " << settings.studyYear << "\n"
      << "cabinets:";
  if (settings.cabinets.empty()) out << " (one default cabinet)";
  for (const std::string& cabinet : settings.cabinets) out << " " << cabinet << ";";
  out << "\n";
  try {
    WriteOut(out.str());
  } catch (const EOutputFailed& e) {
    // The target is made whatever becomes of its description.
    std::cerr << "nelt3-marva-cli: warning: " << settings.path << " was made. " << e.what() << "\n";
  }
}

}  // namespace

void RegisterTargetCommand(CLI::App& app) {
  auto options = std::make_shared<TargetInitOptions>();
  CLI::App* target = app.add_subcommand("target", "Embedded Marva targets");
  target->require_subcommand(1);
  CLI::App* init = target->add_subcommand(
      "init",
      "Make a new embedded target file with the Marva schema; an existing file is never overwritten, and the file "
      "takes its name only when complete (nothing is left by a failure or a signal, which exits 128 + its number)");
  TMarvaTargetSettings& s = options->settings;
  init->add_option("PATH", s.path, "The new SQLite file")->required();
  init->add_option("--user", s.user, "The school user who imports (holds UM_MARVA_USER)")->required();
  init->add_option("--school-id", s.schoolId, "The school's identifier")->capture_default_str();
  init->add_option("--school-name", s.schoolName, "The school's name")->capture_default_str();
  init->add_option("--study-year", s.studyYear, "The current study year, such as 2025/2026 (default: today's)");
  init->add_option("--cabinet", s.cabinets, "A cabinet of the school; may be repeated (default: one cabinet)");
  init->add_option("--password-file", options->passwordFile,
                   std::string("A file whose first line is the password of MARVA and the user (else ") +
                       kPasswordVariable + ", else a prompt)");
  init->callback([options] { RunTargetInit(*options); });
}
