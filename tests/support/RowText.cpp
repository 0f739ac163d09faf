#include "RowText.h"

std::vector<std::string> JoinedRows(const std::vector<std::vector<Variant>>& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i].AsTextOr("<null>");
    lines.push_back(line);
  }
  return lines;
}
