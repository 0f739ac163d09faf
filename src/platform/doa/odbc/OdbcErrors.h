#pragma once

#include "core/Errors.h"

#include <sql.h>

#include <string>
#include <vector>

// One diagnostic record of a failed ODBC call.
struct TOdbcDiagnostic {
  std::string sqlState;
  int nativeError = 0;
  std::string message;
};

// The error the rest of the layer expects: when a record carries an Oracle
// "ORA-nnnnn" text, that text from "ORA-" on with its code, so that it reads as
// the server's; otherwise a text that names the SQLSTATE and the driver's message,
// never begins with "ORA-", and has code 0 (no Oracle code to confuse it with).
EOracleError OdbcError(const std::vector<TOdbcDiagnostic>& diagnostics, const std::string& action);

// The diagnostic records of `handle` after a failed call.
std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws OdbcError for a call that neither succeeded nor found no data.
void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* action);

// ORA-01008, as the server reports a variable of the text that has no value.
[[noreturn]] void ThrowNotAllVariablesBound();
