#include "platform/doa/embedded/TableSql.h"

#include "core/Text.h"

std::string ColumnDefinitionSql(const ColumnInfo& column) {
  return "\"" + LowerText(column.name) + "\" " + column.type.SqliteType() + (column.nullable ? "" : " NOT NULL");
}

std::vector<std::string> TableItems(const std::string& createTableSql) {
  std::vector<std::string> items;
  const size_t open = createTableSql.find('(');
  const size_t close = createTableSql.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return items;
  std::string item;
  int depth = 0;
  char quote = 0;
  for (size_t i = open + 1; i < close; ++i) {
    const char c = createTableSql[i];
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote closes and opens again
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(Trim(item));
      item.clear();
      continue;
    }
    item += c;
  }
  if (!Trim(item).empty()) items.push_back(Trim(item));
  return items;
}
