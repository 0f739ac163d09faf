#include "DriverContract.h"

#include "OdbcTestTarget.h"
#include "core/Text.h"

namespace {

// Parts of the contract only a real Oracle server can show through its driver:
// the SQLite driver reports names as written, no NOT NULL marks and no scales; it
// knows no "returning ... into"; its messages carry no ORA- codes. What the
// backend does with these is tested in OdbcDriverTest against what the SQLite
// driver does report.
void SkipWhatTheSqliteDriverCannotShow() {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const char* name :
       {"ColumnsAreDescribedAsDeclared", "ReturningIntoHandsBackTheRowId", "ErrorsAreWordedAsTheServerWordsThem"})
    if (StartsWith(test, name)) GTEST_SKIP() << "the SQLite ODBC driver cannot report this as a server does";
}

TLogonParams MakeOdbcTarget(const TempDir& dir, std::string& connectString) {
  ConfigureOdbcForTests();
  SkipWhatTheSqliteDriverCannotShow();
  connectString = OdbcTestConnectString(dir / "contract.db");
  return {"tester", "secret", ""};
}

INSTANTIATE_TEST_SUITE_P(Odbc, DriverContract, ::testing::Values(TDriverContractTarget{"odbc", MakeOdbcTarget}));

}  // namespace
