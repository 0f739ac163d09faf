#pragma once

#include <string>
#include <vector>

// The statements of an install script, in order, as the server's command-line
// tool reads them: a program unit (create [or replace] package, package body,
// function, procedure, trigger, type, or an anonymous block) runs to a line
// holding only "/"; any other statement ends with ";" at the end of a line, and
// that ";" is not part of it. Lines of "--" comments and blank lines between
// statements are dropped. The scripts keep to these rules: no ";" ends a line
// inside a quoted text.
std::vector<std::string> SplitSqlScript(const std::string& script);
