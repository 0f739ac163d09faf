#include "TargetFixture.h"
#include "core/Errors.h"
#include "data/StatementDisplay.h"
#include "data/dataMain.h"

#include <limits>
#include <set>

namespace {

class DataMainTest : public TargetTest {
 protected:
  DataMainTest() {
    SetStatementDisplay([this](const TDebugStatement* statement, bool) {
      shown_.push_back(statement->Text);
      if (!failOn_.empty() && statement->Text.find(failOn_) != std::string::npos)
        throw EOracleError(1031, "ORA-01031: insufficient privileges");
    });
  }

  void Connect(TdmMain& dm) {
    dm.ossnMain.Debug = true;  // every statement of the set-up passes the display
    LogOn(dm.ossnMain, "marva", "secret");
  }

  std::vector<std::string> shown_;
  std::string failOn_;
};

TEST_F(DataMainTest, TheModuleHoldsTheSessionWithItsSettings) {
  {
    TdmMain dm;
    EXPECT_EQ(dmMain, &dm);
    const TOracleSessionEx& s = dm.ossnMain;
    EXPECT_EQ(s.Name(), "ossnMain");
    EXPECT_TRUE(s.RollbackOnDisconnect);
    EXPECT_EQ(s.OptimizerGoal, TOptimizerGoal::ogChoose);
    EXPECT_EQ(s.MessageTable, "dict_messages");
    EXPECT_TRUE(s.StatementCache);
    EXPECT_EQ(s.StatementCacheSize, 40);
    EXPECT_FALSE(s.Preferences.TrimStringFields);
    EXPECT_FALSE(s.Debug);
    EXPECT_FALSE(s.DebugChild);
    EXPECT_EQ(s.SQLTrace, TSQLTrace::stUnchanged);
    EXPECT_FALSE(s.Connected());

    Connect(dm);
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.ossnMain.Connected());
    EXPECT_EQ(dm.ossnMain.LogonUsername + dm.ossnMain.LogonPassword + dm.ossnMain.LogonDatabase, "");
  }
  EXPECT_EQ(dmMain, nullptr);
}

TEST_F(DataMainTest, LogonSetsLanguageTerritoryDateFormatTraceFileAndSeed) {
  TdmMain dm;
  Connect(dm);
  ASSERT_EQ(shown_.size(), 4u);
  EXPECT_EQ(shown_[0], "alter session set nls_sort=UKRAINIAN\r\n");
  EXPECT_EQ(shown_[1], "alter session set NLS_TERRITORY = UKRAINE\r\n");
  EXPECT_EQ(shown_[2], "alter session set nls_date_format='dd.mm.yyyy hh24:mi:ss'\r\n");
  EXPECT_EQ(shown_[3],
            "begin\r\n  execute immediate 'alter session set tracefile_identifier='||user||'_'||"
            "to_char(sysdate, 'yyyymmddhh24mi');\r\n  dbms_random.initialize(:Seed);\r\nend;\r\n");
  EXPECT_EQ(dm.ossnMain.Params.Count(), 1);
  EXPECT_EQ(dm.ossnMain.Params[0].Name, "SEED");
  EXPECT_GE(dm.ossnMain.Params[0].Value.AsInteger(), 0);
  EXPECT_EQ(RowsOf(dm.ossnMain, "select to_char(to_date('2024-09-01 10:11', 'yyyy-mm-dd hh24:mi')) from dual"),
            (std::vector<std::string>{"01.09.2024 10:11:00"}));
}

TEST_F(DataMainTest, TheTraceEventOnlyWithSqlTraceOn) {
  for (TSQLTrace trace : {TSQLTrace::stUnchanged, TSQLTrace::stFalse, TSQLTrace::stTrue}) {
    shown_.clear();
    TdmMain dm;
    dm.ossnMain.SQLTrace = trace;
    Connect(dm);
    const bool traced = shown_.back() == "alter session set events '10046 trace name context forever, level 12'\r\n";
    EXPECT_EQ(traced, trace == TSQLTrace::stTrue);
    EXPECT_EQ(shown_.size(), traced ? 5u : 4u);
  }
}

TEST(LogonSeed, EveryDrawFitsTheSignedThirtyTwoBitsOfTheServersRandomPackage) {
  std::set<int64_t> seeds;
  for (int i = 0; i < 2000; ++i) {
    const int64_t seed = DrawLogonSeed();
    ASSERT_GE(seed, 0);
    ASSERT_LE(seed, std::numeric_limits<int32_t>::max());
    seeds.insert(seed);
  }
  // Draws from a clock-seeded generator differ; the upper half of the range is reached.
  EXPECT_GT(seeds.size(), 1000u);
  EXPECT_GT(*seeds.rbegin(), int64_t{1} << 30);
}

TEST_F(DataMainTest, AFailingSeedBlockIsPassedOverAFailingAlterEndsTheLogon) {
  failOn_ = "dbms_random";
  TdmMain dm;
  Connect(dm);
  EXPECT_TRUE(dm.ossnMain.Connected());

  failOn_ = "NLS_TERRITORY";
  TdmMain other;
  try {
    Connect(other);
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 1031);
  }
  EXPECT_FALSE(other.ossnMain.Connected());
}

}  // namespace
