#include "shared/OracleMessageDOA.h"

#include "RecordingUi.h"
#include "TempDir.h"
#include "core/Errors.h"
#include "platform/ipc/OutsideTools.h"
#include "platform/registry/Registry.h"
#include "shared/libDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::string_literals;

TDebugStatement PupilStatement() {
  TDebugStatement query;
  query.Name = "oqryPupil";
  query.OwnerName = "dmMain";
  query.Text = "select * from pupil where id_department = :ID and fam = :FAM";
  query.Variables = {{"ID", 3, Variant(17)}, {"FAM", 5, Variant("Іваненко")}, {"BIRTH", 12, Variant::Null()}};
  query.UserName = "SCOTT";
  query.Database = "ORCL";
  return query;
}

TEST(DebugQueryInfo, FillFromQueryBuildsTextPacketAndCaption) {
  TDebugQueryInfo info;
  info.Text = "old";
  FillFromQuery(info, PupilStatement(), 12345);
  EXPECT_EQ(info.Text,
            "select * from pupil where id_department = :ID and fam = :FAM\rID = 17\rFAM = Іваненко\rBIRTH = ");
  EXPECT_EQ(info.Packet,
            "Direct Oracle Access\0oqryPupil 12345\0"
            "select * from pupil where id_department = :ID and fam = :FAM\0"
            "ID\0003\00017\0FAM\0005\0Іваненко\0BIRTH\00012\0\0"s);
  EXPECT_EQ(info.WindowCaption, "dmMain");
  EXPECT_EQ(info.UserName, "SCOTT");
  EXPECT_EQ(info.Database, "ORCL");

  TDebugStatement bare;
  bare.Name = "oqryAlone";
  FillFromQuery(info, bare, 1);
  EXPECT_EQ(info.WindowCaption, "oqryAlone");
  EXPECT_EQ(info.UserName, "");
  bare.Name.clear();
  FillFromQuery(info, bare, 1);
  EXPECT_EQ(info.WindowCaption, "");
}

TEST(DebugQueryInfo, AssignAndClear) {
  TDebugQueryInfo source;
  FillFromQuery(source, PupilStatement(), 7);
  TDebugQueryInfo copy;
  Assign(copy, &source);
  EXPECT_EQ(copy.Packet, source.Packet);
  EXPECT_EQ(copy.Text, source.Text);
  EXPECT_EQ(copy.WindowCaption, source.WindowCaption);
  try {
    Assign(copy, nullptr);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign object of TDebugQueryInfo from nil");
  }
  Clear(copy);
  EXPECT_TRUE(copy.Text.empty() && copy.Packet.empty() && copy.WindowCaption.empty() && copy.Database.empty());
}

TEST(PlsqlDeveloperCommand, ConnectStringOnlyWhenGiven) {
  EXPECT_EQ(PlsqlDeveloperCommand("plsqldev.exe", "SCOTT", "ORCL"), "plsqldev.exe userid=SCOTT@ORCL");
  EXPECT_EQ(PlsqlDeveloperCommand("plsqldev.exe", "SCOTT", ""), "plsqldev.exe userid=SCOTT");
}

// Outside tools that answer as a test says and remember what they were asked.
class TFakeTools : public IOutsideTools {
 public:
  int windowAfterFinds = 1;  // the find that first sees the window (0: never)
  bool startSucceeds = true;
  bool blockSucceeds = true;
  int finds = 0;
  std::vector<std::string> started;
  std::string sentBlock, blockName, messageName;
  uintptr_t firstParam = 0;
  bool foreground = false;

  std::optional<TToolWindow> FindToolWindow(const std::string& windowClass) override {
    EXPECT_EQ(windowClass, "TPLSQLDevForm");
    ++finds;
    if (windowAfterFinds != 0 && finds >= windowAfterFinds) return TToolWindow{42};
    return std::nullopt;
  }
  bool StartTool(const std::string& commandLine) override {
    started.push_back(commandLine);
    return startSucceeds;
  }
  bool SendBlock(TToolWindow window, const std::string& name, const std::string& message, uintptr_t param,
                 const std::string& block) override {
    EXPECT_EQ(window, 42u);
    blockName = name;
    messageName = message;
    firstParam = param;
    sentBlock = block;
    return blockSucceeds;
  }
  void BringToForeground(TToolWindow) override { foreground = true; }
};

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("NELT3MARVA_REGISTRY", (dir_ / "HKEY_CURRENT_USER.reg").c_str(), 1);
    FillFromQuery(info_, PupilStatement(), 99);
  }
  void TearDown() override {
    SetOutsideTools(nullptr);
    ::unsetenv("NELT3MARVA_REGISTRY");
  }
  TFakeTools& Install() {
    auto tools = std::make_unique<TFakeTools>();
    TFakeTools& ref = *tools;
    SetOutsideTools(std::move(tools));
    return ref;
  }

  TempDir dir_;
  TDebugQueryInfo info_;
  ScopedRecordingUi ui_;
};

TEST_F(HandOverTest, ThisPlatformFindsNoTool) {
  HandOverToPLSQLDeveloper(info_);
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, "Не вдається знайти PLSQL Developer.");
  EXPECT_EQ(ui_->shown[0].kind, mkError);
  EXPECT_EQ(ui_->shown[0].buttons, mbOK);
}

TEST_F(HandOverTest, RunningToolGetsThePacket) {
  TFakeTools& tools = Install();
  HandOverToPLSQLDeveloper(info_);
  EXPECT_TRUE(tools.started.empty());
  EXPECT_EQ(tools.sentBlock, info_.Packet);
  EXPECT_EQ(tools.blockName, "PLSQLDevInterface");
  EXPECT_EQ(tools.messageName, "PLSQLDevInterface");
  EXPECT_EQ(tools.firstParam, 1000u);
  EXPECT_TRUE(tools.foreground);
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(HandOverTest, ToolIsStartedFromTheClassesCommand) {
  {
    TRegistry registry;
    registry.OpenKey("\\Software\\Classes\\PL/SQL Developer\\Shell\\Open\\Command", true);
    registry.WriteString("", "C:\\PLSQL\\plsqldev.exe");
  }
  TFakeTools& tools = Install();
  tools.windowAfterFinds = 2;
  HandOverToPLSQLDeveloper(info_);
  ASSERT_EQ(tools.started.size(), 1u);
  EXPECT_EQ(tools.started[0], "C:\\PLSQL\\plsqldev.exe userid=SCOTT@ORCL");
  EXPECT_EQ(tools.sentBlock, info_.Packet);
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(HandOverTest, FailedStartIsReported) {
  TFakeTools& tools = Install();
  tools.windowAfterFinds = 0;
  tools.startSucceeds = false;
  HandOverToPLSQLDeveloper(info_);
  ASSERT_EQ(tools.started.size(), 1u);
  EXPECT_EQ(tools.started[0], " userid=SCOTT@ORCL");
  EXPECT_EQ(tools.finds, 1);
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, "Не вдається знайти PLSQL Developer.");
}

TEST_F(HandOverTest, FailedSharedBlockEndsQuietly) {
  TFakeTools& tools = Install();
  tools.blockSucceeds = false;
  HandOverToPLSQLDeveloper(info_);
  EXPECT_FALSE(tools.foreground);
  EXPECT_TRUE(ui_->shown.empty());
}

}  // namespace
