/*
 * Registers the driver and one data source by writing two ini files, and builds the string that
 * reaches the same driver without a data source.
 */
#include "MarvaOdbcIni.h"

#include "TempDir.h"

std::map<std::string, std::string> WriteMarvaOdbcIni(const std::filesystem::path& dir,
                                                     const std::filesystem::path& dsnFile) {
  WriteFileBytes(dir / "odbcinst.ini",
                 std::string("[") + kMarvaOdbcDriver + "]\nDriver=" + NELT3_MARVA_ODBC_DRIVER + "\n");
  // Driver here must repeat the section name in odbcinst.ini, since that name leads to the library
  // path.
  WriteFileBytes(dir / "odbc.ini", std::string("[") + kMarvaOdbcDsn + "]\nDriver=" + kMarvaOdbcDriver +
                                       "\nDatabase=" + dsnFile.string() + "\n");
  return {{"ODBCSYSINI", dir.string()}, {"ODBCINI", (dir / "odbc.ini").string()}};
}

std::string MarvaOdbcTarget(const std::filesystem::path& file) {
  return std::string("Driver={") + kMarvaOdbcDriver + "};Database=" + file.string();
}
