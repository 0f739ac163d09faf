#include "platform/doa/embedded/OraErrors.h"

#include <cstdio>

std::string OraText(int code, const std::string& text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  return prefix + text;
}

void ThrowOra(int code, const std::string& text) { throw EOracleError(code, OraText(code, text)); }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

void ThrowInvalidIdentifier(const std::string& name) { ThrowOra(904, Quoted(name) + ": invalid identifier"); }

void ThrowNoTable() { ThrowOra(942, "table or view does not exist"); }

void ThrowNoDataFound() { ThrowOra(1403, "no data found"); }

void ThrowInvalidNumber() { ThrowOra(1722, "invalid number"); }

void ThrowValueError(const std::string& detail) { ThrowOra(6502, "PL/SQL: numeric or value error: " + detail); }

void ThrowPlsError(int line, int column, const std::string& message) {
  ThrowOra(6550, "line " + std::to_string(line) + ", column " + std::to_string(column) + ":\n" + message);
}

int OraCodeOf(const std::string& text) {
  if (text.size() < 10 || text.compare(0, 4, "ORA-") != 0 || text[9] != ':') return 0;
  int code = 0;
  for (size_t i = 4; i < 9; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    code = code * 10 + (text[i] - '0');
  }
  return code;
}
