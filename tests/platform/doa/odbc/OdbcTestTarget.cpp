#include "OdbcTestTarget.h"

#include "TempDir.h"
#include "platform/doa/odbc/OdbcDriver.h"

#include <clocale>
#include <cstdlib>

namespace {

const TempDir& ConfigurationDir() {
  static const TempDir dir;
  return dir;
}

}  // namespace

void ConfigureOdbcForTests() {
  static const bool configured = [] {
    const TempDir& dir = ConfigurationDir();
    WriteFileBytes(dir / "odbcinst.ini",
                   std::string("[") + kOdbcTestDriverName + "]\nDriver=" + NELT3_SQLITE_ODBC_DRIVER + "\n");
    WriteFileBytes(dir / "odbc.ini", std::string("[") + kOdbcTestDsn + "]\nDriver=" + kOdbcTestDriverName +
                                         "\nDatabase=" + OdbcTestDsnFile().string() + "\n");
    setenv("ODBCSYSINI", dir.Path().c_str(), 1);
    setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
    // The SQLite driver has no wide-character entry points: the driver manager
    // converts the statement texts for it by the locale's character set, UTF-8
    // on a desktop as in the program's windows.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    RegisterOdbcDriver();
    return true;
  }();
  (void)configured;
}

std::filesystem::path OdbcTestDsnFile() { return ConfigurationDir() / "school.db"; }

std::string OdbcTestConnectString(const std::filesystem::path& path) {
  return std::string("DRIVER={") + kOdbcTestDriverName + "};Database=" + path.string();
}

std::unique_ptr<IDriverConnection> ConnectOdbcTestFile(const std::filesystem::path& path) {
  ConfigureOdbcForTests();
  TResolvedTarget resolved;
  const std::string connectString = OdbcTestConnectString(path);
  auto driver = CreateDriverFor(connectString, resolved);
  return driver->Connect({"tester", "", resolved.target});
}
