#include "FormsTestSupport.h"
#include "TempDir.h"
#include "data/OracleSessionEx.h"
#include "data/StatementDisplay.h"
#include "forms/OracleMessageDOA.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

#include <gtest/gtest.h>

namespace {

// A session with its debug flag on shows each statement in the statement window
// before it runs, and runs it once the window is closed.
TEST(StatementWindowHook, DebuggedSessionStatementsOpenTheWindowBeforeTheyRun) {
  EnsureQtApp();
  TempDir dir;
  const std::string path = (dir / "target.db").string();
  RegisterEmbeddedDriver();
  EmbeddedEngine::CreateFile(path, "marva", "secret");
  TOracleSessionEx session;
  session.LogonUsername = "marva";
  session.LogonPassword = "secret";
  session.LogonDatabase = "embedded:" + path;
  session.Connect();

  InstallStatementWindow();
  ShowDebugQuery(nullptr, true);
  session.Debug = true;
  bool shown = false;
  WhenModal([&](QWidget& window) {
    auto& doa = As<TfrmMessageDOA>(window);
    shown = true;
    EXPECT_EQ(doa.memDetail->toPlainText(), "begin :result := :a + 1; end;\n\nRESULT = \nA = 41");
    doa.btnOk->click();
  });
  Variant result;
  session.ExecSQL("begin :result := :a + 1; end;", {Variant::Null(), Variant(41)}, result);
  SetStatementDisplay(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(result.AsText(), "42");
}

}  // namespace
