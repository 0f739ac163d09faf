// The data-access layer's ODBC backend on the project's own driver: the contract
// every backend passes, here through unixODBC to the embedded engine.
#include "DriverContract.h"

#include "MarvaOdbcIni.h"
#include "OdbcDriverFixture.h"

namespace {

TLogonParams MakeMarvaOdbcTarget(const TempDir& dir, std::string& connectString) {
  ConfigureMarvaOdbcForTests();
  CreateTrialFile(dir / "contract.db");
  connectString = MarvaOdbcTarget(dir / "contract.db");
  return {kTestUser, kTestPassword, ""};
}

INSTANTIATE_TEST_SUITE_P(MarvaOdbc, DriverContract,
                         ::testing::Values(TDriverContractTarget{"marva_odbc", MakeMarvaOdbcTarget}));

}  // namespace
