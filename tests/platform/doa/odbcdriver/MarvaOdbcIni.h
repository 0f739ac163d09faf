#pragma once

#include <filesystem>
#include <map>
#include <string>

// The project's ODBC driver registered in ini files of a test's own, in `dir`:
// odbcinst.ini names the built library kMarvaOdbcDriver, odbc.ini has the data
// source kMarvaOdbcDsn on the engine file `dsnFile`. Returns the environment that
// points unixODBC at them (ODBCSYSINI, ODBCINI), for this process or a child.
std::map<std::string, std::string> WriteMarvaOdbcIni(const std::filesystem::path& dir,
                                                     const std::filesystem::path& dsnFile);

inline constexpr const char* kMarvaOdbcDriver = "NELT3 Marva";
inline constexpr const char* kMarvaOdbcDsn = "marva trial";

// "Driver={NELT3 Marva};Database=FILE": the target a user gives for a trial file.
std::string MarvaOdbcTarget(const std::filesystem::path& file);
