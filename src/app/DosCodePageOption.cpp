#include "DosCodePageOption.h"

void AddDosCodePageOption(CLI::App& command, std::string& dosCodePage) {
  command
      .add_option("--dos-codepage", dosCodePage,
                  "With --access odbc: read every table without code page mark as CP866 or as CP1125 (Ukrainian), "
                  "instead of deciding each by its text")
      ->check(CLI::IsMember({"866", "1125"}));
}

TUnmarkedText UnmarkedTextOfOptions(const std::string& access, const std::string& dosCodePage) {
  if (access != "odbc") {
    if (!dosCodePage.empty())
      throw CLI::ValidationError("--dos-codepage", "needs --access odbc: the folder access reads Windows-1251");
    return TUnmarkedText::Windows1251;
  }
  if (dosCodePage.empty()) return TUnmarkedText::DosByText;
  return dosCodePage == "1125" ? TUnmarkedText::Cp1125 : TUnmarkedText::Cp866;
}
