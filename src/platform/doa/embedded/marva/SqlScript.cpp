#include "platform/doa/embedded/marva/SqlScript.h"

#include "core/Text.h"

#include <regex>
#include <sstream>

namespace {

bool IsProgramUnit(const std::string& statement) {
  static const std::regex kUnit(
      R"(^\s*(declare|begin|create\s+(or\s+replace\s+)?(package|function|procedure|trigger|type)\b))",
      std::regex::icase);
  return std::regex_search(statement, kUnit);
}

bool IsCommentOrBlank(const std::string& line) {
  const std::string trimmed = Trim(line);
  return trimmed.empty() || trimmed.rfind("--", 0) == 0;
}

}  // namespace

std::vector<std::string> SplitSqlScript(const std::string& script) {
  std::vector<std::string> statements;
  std::string current;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (current.empty() && IsCommentOrBlank(line)) continue;
    const std::string trimmed = Trim(line);
    if (trimmed == "/") {
      if (!current.empty()) statements.push_back(current);
      current.clear();
      continue;
    }
    current += (current.empty() ? "" : "\n") + line;
    if (!IsProgramUnit(current) && !trimmed.empty() && trimmed.back() == ';') {
      current.erase(current.find_last_of(';'));
      statements.push_back(Trim(current));
      current.clear();
    }
  }
  if (!Trim(current).empty()) statements.push_back(current);
  return statements;
}
