#include "CliCommands.h"

#include <clocale>

int main(int argc, char** argv) {
  // Drivers with only narrow-character entry points convert texts by the locale.
  std::setlocale(LC_CTYPE, "");
  CLI::App app{"nelt3-marva-cli: the NELT3 to Marva import without windows"};
  app.require_subcommand(1);
  RegisterInspectCommand(app);
  RegisterTargetCommand(app);
  RegisterSqlCommand(app);
  CLI11_PARSE(app, argc, argv);
  return 0;
}
