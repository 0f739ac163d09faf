#include "CliCommands.h"
#include "CliTexts.h"
#include "CoreDumps.h"
#include "StandardOutput.h"
#include "TargetBackends.h"

#include "platform/doa/embedded/SqliteDb.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
  DisableCoreDumps();
  IgnoreBrokenPipes();
  // Drivers with only narrow-character entry points convert texts by the locale.
  std::setlocale(LC_CTYPE, "");
  ConfigureSqliteProcess();
  RegisterTargetBackends();
  CLI::App app{
      "nelt3-marva-cli: імпорт навчальних класів та учнів з каталогу NELT3 в базу даних школи АС «Marva» "
      "з командного рядка",
      "nelt3-marva-cli"};
  SpeakUkrainian(app);
  app.require_subcommand(1);
  RegisterInspectCommand(app);
  RegisterTargetCommand(app);
  RegisterSqlCommand(app);
  RegisterImportCommand(app);
  GroupHelpFlags(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // Help asked for is no failure; arguments the command line refuses end with 2.
    const int code = app.exit(e) == 0 ? 0 : 2;
    if (!std::cout.flush()) {
      std::cerr << "nelt3-marva-cli: " << kOutputFailed << "\n";
      return 2;
    }
    return code;
  }
  return 0;
}
