#pragma once

#include "platform/doa/odbcdriver/DriverColumns.h"
#include "platform/doa/odbcdriver/DriverData.h"
#include "platform/doa/odbcdriver/DriverDiagnostics.h"

#include <sql.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

class EmbeddedEngine;
class EmbeddedStatement;

// What every handle has: its kind, so that a stray pointer is refused, and its
// diagnostics.
class THandle {
 public:
  explicit THandle(SQLSMALLINT type) : type_(type) {}
  virtual ~THandle();
  SQLSMALLINT HandleType() const { return type_; }
  TDiagnosticArea& Diagnostics() { return diagnostics_; }

 private:
  SQLSMALLINT type_;
  TDiagnosticArea diagnostics_;
};

class TConnection;
class TStatement;

class TEnvironment : public THandle {
 public:
  TEnvironment() : THandle(SQL_HANDLE_ENV) {}
  SQLINTEGER odbcVersion = SQL_OV_ODBC3;
  std::set<TConnection*> connections;
};

// One logon to an engine file; autocommit is on until the application turns it off.
class TConnection : public THandle {
 public:
  explicit TConnection(TEnvironment& environment);
  ~TConnection() override;

  // Opens `database` and logs on; ORA-12154 for a file that is no engine file,
  // ORA-01017 for a wrong user or password.
  void Connect(const std::string& dataSource, const std::string& database, const std::string& user,
               const std::string& password);
  // Rolls back what was not committed: a lost connection never keeps half a unit of work.
  void Disconnect();
  bool Connected() const { return engine_ != nullptr; }
  EmbeddedEngine& Engine();
  void EndTransaction(SQLSMALLINT completion);
  void SetAutocommit(bool on);
  bool Autocommit() const { return autocommit_; }
  const std::string& DataSource() const { return dataSource_; }
  const std::string& Database() const { return database_; }
  const std::string& User() const { return user_; }

  TEnvironment& environment;
  std::set<TStatement*> statements;
  SQLUINTEGER loginTimeout = 0;

 private:
  std::unique_ptr<EmbeddedEngine> engine_;
  bool autocommit_ = true;
  std::string dataSource_, database_, user_;
};

// A parameter as SQLBindParameter gave it.
struct TParameterBinding {
  bool bound = false;
  SQLSMALLINT direction = SQL_PARAM_INPUT;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  TAppBuffer buffer;
};

// A statement on a connection: one engine statement once prepared; the rows of a
// select are all read when it executes and handed out by SQLFetch.
class TStatement : public THandle {
 public:
  explicit TStatement(TConnection& connection);
  ~TStatement() override;

  void Prepare(const std::string& text);
  void Execute();
  bool Prepared() const { return prepared_ != nullptr; }
  size_t ParameterCount() const { return markers_; }
  void BindParameter(SQLUSMALLINT number, const TParameterBinding& binding);
  void ResetParameters() { parameters_.clear(); }

  // Result columns: a prepared select is described without running it.
  const std::vector<TColumnDescription>& Columns();
  const TColumnDescription& Column(SQLUSMALLINT number);
  void BindColumn(SQLUSMALLINT number, const TAppBuffer& buffer);
  void UnbindColumns() { columnBindings_.clear(); }

  SQLRETURN Fetch();
  SQLRETURN GetData(SQLUSMALLINT number, const TAppBuffer& buffer);
  bool CursorOpen() const { return cursorOpen_; }
  void CloseCursor();
  SQLLEN RowCount() const { return rowCount_; }

  TConnection& connection;
  SQLULEN maxRows = 0;
  SQLULEN* rowsFetched = nullptr;
  SQLUSMALLINT* rowStatus = nullptr;
  SQLULEN* paramsProcessed = nullptr;

 private:
  void TakeResult();
  void ReadOutputs();

  std::unique_ptr<EmbeddedStatement> prepared_;
  size_t markers_ = 0;
  std::vector<size_t> markerSlots_;  // per marker: its place among the statement's variables
  bool ownVariables_ = false;        // the text names variables of its own, which nothing binds
  std::vector<TParameterBinding> parameters_;
  std::vector<TColumnDescription> columns_;
  bool described_ = false;
  std::vector<TAppBuffer> columnBindings_;
  std::vector<std::vector<Variant>> rows_;
  size_t nextRow_ = 0;
  bool cursorOpen_ = false;
  bool onRow_ = false;
  SQLLEN rowCount_ = -1;
  SQLUSMALLINT dataColumn_ = 0;  // the column SQLGetData read last, and how far
  size_t dataOffset_ = 0;
};

// `handle` as a handle of `type`, nullptr when it is none.
template <typename T>
T* HandleOf(SQLHANDLE handle, SQLSMALLINT type) {
  auto* base = static_cast<THandle*>(handle);
  if (base == nullptr || base->HandleType() != type) return nullptr;
  return static_cast<T*>(base);
}
