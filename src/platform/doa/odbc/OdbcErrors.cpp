#include "platform/doa/odbc/OdbcErrors.h"

#include "core/Format.h"
#include "core/Text.h"
#include "platform/doa/TargetPasswords.h"
#include "platform/doa/odbc/OdbcText.h"

#include <sqlext.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kOraCodeDigits = 5;

// Where "ORA-" with its five digits starts in `message`, or npos.
size_t FindOraText(const std::string& message) {
  for (size_t at = message.find("ORA-"); at != std::string::npos; at = message.find("ORA-", at + 1)) {
    size_t digits = 0;
    while (digits < kOraCodeDigits && at + 4 + digits < message.size() &&
           std::isdigit(static_cast<unsigned char>(message[at + 4 + digits])))
      ++digits;
    if (digits == kOraCodeDigits) return at;
  }
  return std::string::npos;
}

}  // namespace

EOracleError OdbcError(const std::vector<TOdbcDiagnostic>& diagnostics, const std::string& action) {
  for (const TOdbcDiagnostic& diagnostic : diagnostics) {
    const size_t at = FindOraText(diagnostic.message);
    if (at != std::string::npos)
      return EOracleError(std::stoi(diagnostic.message.substr(at + 4, kOraCodeDigits)),
                          TrimRight(diagnostic.message.substr(at)));
  }
  if (diagnostics.empty()) return EOracleError(0, Format("Збій драйвера бази даних під час %s", {action}));
  const TOdbcDiagnostic& first = diagnostics.front();
  return EOracleError(
      0, Format("Помилка драйвера бази даних %s під час %s: %s", {first.sqlState, action, TrimRight(first.message)}));
}

std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::vector<TOdbcDiagnostic> out;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    std::vector<SQLWCHAR> message(1024);
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message.data(),
                                  static_cast<SQLSMALLINT>(message.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && static_cast<size_t>(length) >= message.size()) {
      message.resize(static_cast<size_t>(length) + 1);
      rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message.data(),
                          static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    const size_t count = std::min(static_cast<size_t>(length), message.size() - 1);
    // A driver may quote the connection string it was given: never its password.
    out.push_back(
        {FromOdbcWide(state, SQL_SQLSTATE_SIZE), nativeError, WithoutPasswords(FromOdbcWide(message.data(), count))});
  }
  return out;
}

void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* action) {
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  throw OdbcError(ReadDiagnostics(handleType, handle), action);
}

void ThrowNotAllVariablesBound() { throw EOracleError(1008, "ORA-01008: not all variables bound"); }
