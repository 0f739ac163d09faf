#include "CliHelp.h"

#include "CliRun.h"

#include <sstream>

namespace {

// The lines under `heading` (up to the first that is not indented).
std::vector<std::string> LinesUnder(const std::string& help, const std::string& heading) {
  std::vector<std::string> found;
  std::istringstream lines(help);
  std::string line;
  bool listed = false;
  while (std::getline(lines, line)) {
    if (line == heading)
      listed = true;
    else if (listed && line.rfind("  ", 0) == 0)
      found.push_back(line);
    else
      listed = false;
  }
  return found;
}

void Collect(const std::string& command, std::vector<std::string>& found) {
  found.push_back(command);
  for (const std::string& sub : SubcommandsIn(RunCli(command + " --help").out))
    Collect(command.empty() ? sub : command + " " + sub, found);
}

}  // namespace

std::vector<std::string> SubcommandsIn(const std::string& help) {
  std::vector<std::string> names;
  for (const std::string& line : LinesUnder(help, "Команди:")) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    names.push_back(name);
  }
  return names;
}

std::vector<HelpOption> OptionsIn(const std::string& help) {
  std::vector<HelpOption> options;
  for (const std::string& line : LinesUnder(help, "Параметри:")) {
    // "  -h,--help   description": names and placeholder end where the column gap starts.
    const std::string names = line.substr(2, line.find("  ", 2) - 2);
    const size_t space = names.find(' ');
    const std::string spelled = names.substr(0, space);
    const size_t longName = spelled.rfind("--");
    if (longName == std::string::npos) continue;
    options.push_back({spelled.substr(longName), space != std::string::npos});
  }
  return options;
}

std::vector<std::string> AllCommands() {
  std::vector<std::string> found;
  Collect("", found);
  return found;
}
