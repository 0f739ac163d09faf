#include "DriverContract.h"

#include "SqliteTestDriver.h"

namespace {

TLogonParams MakeSqliteTarget(const TempDir& dir, std::string& connectString) {
  RegisterSqliteTestDriver();
  SkipTheCasesOfPlsqlAndSessionSettings();
  connectString = "sqlite:" + (dir / "contract.db").string();
  return {"tester", "", ""};
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DriverContract, ::testing::Values(TDriverContractTarget{"sqlite", MakeSqliteTarget}));

}  // namespace
