/*
 * Gives the ODBC tests one shared configuration per process and a small session over plain ODBC
 * calls. Constructing a TOdbcSession sets up the configuration first, then allocates the
 * environment and connection; a test then connects and runs statements on it. The environment
 * variables, the ini files and the data source file all depend on the same temporary directory.
 * FirstDiagnostic supplies the driver's message when a statement fails.
 */
#include "OdbcDriverFixture.h"

#include "MarvaOdbcIni.h"
#include "platform/doa/embedded/EmbeddedEngine.h"
#include "platform/doa/odbc/OdbcDriver.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstdlib>

namespace {

const TempDir& ConfigurationDir() {
  // Created on the first call and kept until the process exits, so the ini files and the data
  // source path stay in one place.
  static const TempDir dir;
  return dir;
}

}  // namespace

void ConfigureMarvaOdbcForTests() {
  // The static initializer runs once, however many tests or sessions call this.
  static const bool configured = [] {
    for (const auto& [name, value] : WriteMarvaOdbcIni(ConfigurationDir().Path(), MarvaOdbcDsnFile()))
      setenv(name.c_str(), value.c_str(), 1);
    RegisterOdbcDriver();
    return true;
  }();
  (void)configured;
}

std::filesystem::path MarvaOdbcDsnFile() { return ConfigurationDir() / "trial.db"; }

void CreateTrialFile(const std::filesystem::path& path) {
  EmbeddedEngine::CreateFile(path.string(), kTestUser, kTestPassword);
}

TDiagRecord FirstDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle) {
  // When there is no record to read, the caller gets empty strings and a native error of 0.
  TDiagRecord record;
  SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
  SQLCHAR message[1024] = {};
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(
          SQLGetDiagRec(handleType, handle, 1, state, &record.nativeError, message, sizeof message, &length))) {
    record.sqlState = reinterpret_cast<const char*>(state);
    record.message = reinterpret_cast<const char*>(message);
  }
  return record;
}

TOdbcSession::TOdbcSession() {
  ConfigureMarvaOdbcForTests();
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
  // The ODBC version must be declared before a connection can be allocated on the environment.
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
}

TOdbcSession::~TOdbcSession() {
  // A connection must be disconnected before its handle is freed, and freed before its
  // environment; disconnecting also drops its statements.
  if (connected_) SQLDisconnect(dbc_);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

SQLRETURN TOdbcSession::DriverConnect(const std::string& connectString) {
  // The ODBC call takes a non-const pointer, so it gets a copy.
  std::string text = connectString;
  const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT);
  connected_ = SQL_SUCCEEDED(rc);
  return rc;
}

SQLRETURN TOdbcSession::Connect(const std::string& dataSource, const std::string& user, const std::string& password) {
  std::string name = dataSource, uid = user, pwd = password;
  const SQLRETURN rc =
      SQLConnect(dbc_, reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS, reinterpret_cast<SQLCHAR*>(uid.data()),
                 SQL_NTS, reinterpret_cast<SQLCHAR*>(pwd.data()), SQL_NTS);
  connected_ = SQL_SUCCEEDED(rc);
  return rc;
}

SQLHSTMT TOdbcSession::NewStatement() {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &statement), SQL_SUCCESS);
  return statement;
}

SQLHSTMT TOdbcSession::Run(const std::string& text) {
  SQLHSTMT statement = NewStatement();
  std::string sql = text;
  const SQLRETURN rc = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
  // EXPECT records the failure without stopping, so the handle is returned even then.
  EXPECT_TRUE(SQL_SUCCEEDED(rc)) << text << ": " << FirstDiagnostic(SQL_HANDLE_STMT, statement).message;
  return statement;
}
