#pragma once

#include "core/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the data-access layer needs of a database backend. A backend (the embedded
// target, ODBC) implements these three interfaces; nothing above them knows which
// one runs. Values travel as Variant: integers as Integer, numbers with a fraction
// as Float, texts as Text (UTF-8), dates as DateTime, and no value as Null.
// Failures are EOracleError with the server's code and "ORA-nnnnn: ..." text.

// Variable types, with the codes the rest of the program uses for them.
enum class TOracleVarType {
  otSubst = 1,  // put into the statement text before it is prepared; never reaches a driver
  otInteger = 3,
  otFloat = 4,
  otString = 5,
  otDate = 12,
  otCLOB = 112,
  otBLOB = 113,
};

// One named bind variable of a statement. The name is upper case, without the
// colon. The driver reads `value` as input and, after the statement ran, leaves
// each variable's value after execution in it (a PL/SQL block assigning
// `:name := ...`, an OUT argument, `returning ... into :name`).
struct TBindVariable {
  std::string name;
  TOracleVarType type = TOracleVarType::otString;
  Variant value = Variant::Null();
};

// The kind of a result column as the server describes it.
enum class TColumnKind {
  ckVarchar,  // VARCHAR2(width)
  ckChar,     // CHAR(width)
  ckNumber,   // NUMBER(precision, scale); precision 0 when not given
  ckDate,     // DATE (with time of day)
  ckClob,
  ckBlob,
  ckRowId,  // ROWID; the row's identifier as text
};

struct TColumnInfo {
  std::string name;  // as the server reports it (upper case unless quoted)
  TColumnKind kind = TColumnKind::ckVarchar;
  int width = 0;  // characters for ckVarchar and ckChar
  int precision = 0;
  int scale = 0;
  bool nullable = true;  // false for a column declared NOT NULL
};

// A statement prepared once and executed any number of times.
class IDriverStatement {
 public:
  virtual ~IDriverStatement() = default;
  // Binds `variables` by name (variables the text does not name are ignored; a
  // variable the text names that is missing from the list is an error) and runs
  // the statement. For a select the rows are then read with Fetch. Afterwards each
  // variable holds its value after execution.
  virtual void Execute(std::vector<TBindVariable>& variables) = 0;
  // True for a statement that returns rows (a select).
  virtual bool IsQuery() const = 0;
  // The result columns of a select, in order; valid after Execute.
  virtual const std::vector<TColumnInfo>& Columns() const = 0;
  // The next row of a select, one value per column; false after the last one.
  virtual bool Fetch(std::vector<Variant>& row) = 0;
  // Rows inserted, updated or deleted by the last execution.
  virtual long long RowsProcessed() const = 0;
};

// One logged-on connection. Every statement runs in the connection's transaction,
// which lasts until Commit or Rollback; a statement that fails undoes its own
// changes only, and the transaction goes on.
class IDriverConnection {
 public:
  virtual ~IDriverConnection() = default;
  // Throws EOracleError for a text the server cannot parse.
  virtual std::unique_ptr<IDriverStatement> Prepare(const std::string& text) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

struct TLogonParams {
  std::string username;
  std::string password;
  // What follows the backend's prefix in the connect string: a file path for the
  // embedded target, a data source name or connection string for ODBC.
  std::string target;
};

// A backend: connects to its kind of target. ORA-01017 for a wrong user or password.
class IDriver {
 public:
  virtual ~IDriver() = default;
  virtual std::unique_ptr<IDriverConnection> Connect(const TLogonParams& params) = 0;
};

using TDriverFactory = std::function<std::unique_ptr<IDriver>()>;

// The backends known to the process, by the name that prefixes a connect string:
// "embedded:PATH" goes to the backend registered as "embedded" with target PATH,
// "odbc:DSN" to "odbc" with DSN; a connect string without a registered (or one of
// these two) prefix goes, whole, to "odbc".
void RegisterDriver(const std::string& name, TDriverFactory factory);
void UnregisterDriver(const std::string& name);
bool IsDriverRegistered(const std::string& name);

struct TResolvedTarget {
  std::string driverName;
  std::string target;
};
// Splits a connect string into backend name and target as described above.
TResolvedTarget ResolveConnectString(const std::string& connectString);
// A new instance of the backend for `connectString`; EDatabaseError when that
// backend is not part of this program.
std::unique_ptr<IDriver> CreateDriverFor(const std::string& connectString, TResolvedTarget& resolved);
