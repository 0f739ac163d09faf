#include "DriverContract.h"

#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

namespace {

TLogonParams MakeEmbeddedTarget(const TempDir& dir, std::string& connectString) {
  RegisterEmbeddedDriver();
  const std::string path = (dir / "contract.db").string();
  EmbeddedEngine::CreateFile(path, "tester", "Pass-7");
  connectString = "embedded:" + path;
  return {"tester", "Pass-7", ""};
}

INSTANTIATE_TEST_SUITE_P(Embedded, DriverContract,
                         ::testing::Values(TDriverContractTarget{"embedded", MakeEmbeddedTarget}));

}  // namespace
