#pragma once

#include <sql.h>

#include <string>
#include <vector>

// A statement text with its `:name` variables turned into the positional "?"
// markers of ODBC. A name used twice is two markers, bound twice.
struct TOdbcStatementText {
  std::string text;
  std::vector<std::string> markers;  // the variable of each "?", in order
  // SQL_PARAM_INPUT, or SQL_PARAM_INPUT_OUTPUT for a marker that may get a value
  // back: every variable of a PL/SQL block, those after "returning ... into".
  std::vector<SQLSMALLINT> directions;
};

// ODBC hands values back only from procedure calls, which for an Oracle server
// are PL/SQL blocks: a statement with "returning ... into" is therefore sent
// inside "BEGIN ... END;", where the same clause fills the in-out markers.

TOdbcStatementText ToOdbcMarkers(const std::string& text);
