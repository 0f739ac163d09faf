#pragma once

#include "TempDir.h"

#include <sql.h>

#include <filesystem>
#include <string>

// unixODBC pointed at this process's own ini files with the project's driver
// registered (once per process), and the data-access layer's ODBC backend registered.
void ConfigureMarvaOdbcForTests();
// The file the test data source kMarvaOdbcDsn names.
std::filesystem::path MarvaOdbcDsnFile();

inline constexpr const char* kTestUser = "tester";
inline constexpr const char* kTestPassword = "Secret-1";

// A new engine file whose first user is kTestUser with kTestPassword.
void CreateTrialFile(const std::filesystem::path& path);

// One diagnostic record as an application reads it.
struct TDiagRecord {
  std::string sqlState;
  SQLINTEGER nativeError = 0;
  std::string message;
};
TDiagRecord FirstDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle);

// An environment and a connection of plain ODBC calls; a statement on demand.
class TOdbcSession {
 public:
  TOdbcSession();
  ~TOdbcSession();
  TOdbcSession(const TOdbcSession&) = delete;
  TOdbcSession& operator=(const TOdbcSession&) = delete;

  SQLRETURN DriverConnect(const std::string& connectString);
  SQLRETURN Connect(const std::string& dataSource, const std::string& user, const std::string& password);
  SQLHDBC Connection() const { return dbc_; }
  // A new statement handle (freed with the session).
  SQLHSTMT NewStatement();
  // Runs `text` on a new statement; fails the test when it does not succeed.
  SQLHSTMT Run(const std::string& text);

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};
