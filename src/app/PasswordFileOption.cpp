#include "PasswordFileOption.h"

#include "PasswordInput.h"

void AddPasswordFileOption(CLI::App& command, std::string& passwordFile, const std::string& whose) {
  command
      .add_option("--password-file", passwordFile,
                  "Файл, перший рядок якого — пароль" + (whose.empty() ? "" : " " + whose) + " (інакше змінна " +
                      kPasswordVariable + ", інакше запит у терміналі)")
      ->type_name("ФАЙЛ");
}
