// `target init PATH --user USER [...]`: a new embedded Marva target file with the
// storage schema installed, one school, its study years and cabinets, and a
// school user ready for an import.
#include "CliCommands.h"
#include "CliTexts.h"
#include "PasswordFileOption.h"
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
    settings.password = ReadPassword(options.passwordFile, "Пароль MARVA і користувача " + settings.user + ": ", true);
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
  out << "Створено embedded:" << settings.path << "\n"
      << "схема зберігання " << kMarvaStorageSchema << "; користувач " << user
      << (user == kMarvaStorageSchema ? " (сама схема зберігання)" : std::string(" з роллю ") + kMarvaUserRole) << "\n"
      << "школа " << settings.schoolId << " " << settings.schoolName << "; навчальний рік " << settings.studyYear
      << "\n"
      << "кабінети:";
  if (settings.cabinets.empty()) out << " (один типовий кабінет)";
  for (const std::string& cabinet : settings.cabinets) out << " " << cabinet << ";";
  out << "\n";
  try {
    WriteOut(out.str());
  } catch (const EOutputFailed& e) {
    // The target is made whatever becomes of its description.
    std::cerr << "nelt3-marva-cli: попередження: файл " << settings.path << " створено. " << e.what() << "\n";
  }
}

}  // namespace

void RegisterTargetCommand(CLI::App& app) {
  auto options = std::make_shared<TargetInitOptions>();
  CLI::App* target = app.add_subcommand("target", "Вбудовані цільові бази Marva");
  target->require_subcommand(1);
  CLI::App* init = target->add_subcommand(
      "init",
      "Створити новий файл вбудованої цільової бази зі схемою Marva; наявний файл ніколи не перезаписується, а новий "
      "отримує свою назву лише готовим (збій чи сигнал не лишають нічого; сигнал дає код виходу 128 + свій номер)");
  TMarvaTargetSettings& s = options->settings;
  init->add_option("ШЛЯХ", s.path, "Новий файл SQLite")->required();
  init->add_option("--user", s.user, "Шкільний користувач, який імпортує (має роль UM_MARVA_USER)")
      ->type_name("КОРИСТУВАЧ")
      ->required();
  WholeNumber(init->add_option("--school-id", s.schoolId, "Ідентифікатор школи"))->capture_default_str();
  init->add_option("--school-name", s.schoolName, "Назва школи")->type_name("НАЗВА")->capture_default_str();
  init->add_option("--study-year", s.studyYear, "Поточний навчальний рік, наприклад 2025/2026 (типово — нинішній)")
      ->type_name("РІК");
  init->add_option("--cabinet", s.cabinets, "Кабінет школи; можна повторювати (типово — один кабінет)")
      ->type_name("КАБІНЕТ");
  AddPasswordFileOption(*init, options->passwordFile, "MARVA і користувача");
  init->callback([options] { RunTargetInit(*options); });
}
