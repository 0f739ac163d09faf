#pragma once

#include "platform/doa/OracleDriver.h"

#include <filesystem>
#include <memory>
#include <string>

// unixODBC pointed at ini files of the tests' own (ODBCSYSINI, ODBCINI), set up
// once per process before the first connect: the SQLite ODBC driver under the
// name kOdbcTestDriverName, and the data source kOdbcTestDsn on the file
// OdbcTestDsnFile(). Also registers the backend.
void ConfigureOdbcForTests();

inline constexpr const char* kOdbcTestDriverName = "NELT3 SQLite";
inline constexpr const char* kOdbcTestDsn = "nelt3 school";
std::filesystem::path OdbcTestDsnFile();

// A connection string that opens the SQLite file `path` through the driver.
std::string OdbcTestConnectString(const std::filesystem::path& path);

// The backend connected to `path` through OdbcTestConnectString.
std::unique_ptr<IDriverConnection> ConnectOdbcTestFile(const std::filesystem::path& path);
