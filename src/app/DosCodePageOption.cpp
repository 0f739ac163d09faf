#include "DosCodePageOption.h"

#include "CliTexts.h"

void AddDosCodePageOption(CLI::App& command, std::string& dosCodePage) {
  OneOf(command.add_option("--dos-codepage", dosCodePage,
                           "Разом з --access odbc: читати кожну таблицю без позначки кодової сторінки як CP866 або як "
                           "CP1125 (українську), а не визначати сторінку за текстом таблиці"),
        {"866", "1125"});
}

TUnmarkedText UnmarkedTextOfOptions(const std::string& access, const std::string& dosCodePage) {
  if (access != "odbc") {
    if (!dosCodePage.empty())
      throw CLI::ValidationError(
          "--dos-codepage",
          "потрібен лише разом з --access odbc: з каталогу таблиці без позначки читаються як Windows-1251");
    return TUnmarkedText::Windows1251;
  }
  if (dosCodePage.empty()) return TUnmarkedText::DosByText;
  return dosCodePage == "1125" ? TUnmarkedText::Cp1125 : TUnmarkedText::Cp866;
}
