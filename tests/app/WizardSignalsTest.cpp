// The built wizard started from a terminal and walked through its pages by the
// preloaded driver (WizardDriver.cpp), then stopped by a signal as a user stops it
// (Ctrl-C on the terminal, kill, a terminal that goes away): it ends with 128 plus
// the signal's number, and leaves neither its temporary data source nor a row of
// what it had not committed.
#include "CliRun.h"
#include "DataSources.h"
#include "Interruptions.h"
#include "SampleTables.h"
#include "SegfaultCheck.h"
#include "TempDir.h"
#include "TerminalSession.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class WizardSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine has no pseudo-terminals";
    const CliRun init = RunCli("target init " + ShellQuoted(target_) + " --user Admin", Password());
    ASSERT_EQ(init.exitCode, 0) << init.err;
    fs::create_directories(source_);
    fs::copy_file(fs::path(NELT3_SAMPLES) / "klask.DBF", source_ / "klask.DBF");
  }
  std::map<std::string, std::string> Password() const {
    return {{"NELT3MARVA_REGISTRY", hive_.string()}, {"NELT3MARVA_PASSWORD", "Pass-7"}};
  }
  std::string Sql(const std::string& text) const {
    return RunCli("sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin " + ShellQuoted(text),
                  Password())
        .out;
  }
  // The wizard, driven up to `until` (without a logon it waits in the logon dialog).
  std::unique_ptr<TerminalSession> StartWizard(const std::string& until, bool logon = true) const {
    std::map<std::string, std::string> environment{
        {"QT_QPA_PLATFORM", "offscreen"},
        {"LD_PRELOAD", NELT3_WIZARD_DRIVER},
        // The driver is no part of a sanitized program; its order among the libraries is no fault.
        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
        {"NELT3MARVA_REGISTRY", hive_.string()},
        {"NELT3_DRIVE_SOURCE", source_.string()},
        {"NELT3_DRIVE_ODBC", "1"},
        {"NELT3_DRIVE_UNTIL", until}};
    if (logon) environment["NELT3_DRIVE_LOGON"] = "Admin|Pass-7|embedded:" + target_;
    return std::make_unique<TerminalSession>("", environment, NELT3_WIZARD);
  }
  void ExpectEndedBy(TerminalSession& session, const Interruption& interruption, const std::string& what) {
    EXPECT_EQ(ExitCodeOf(session.Wait()), interruption.exitCode) << what << ": " << session.Shown();
    EXPECT_NE(session.Shown().find(std::string("nelt3-marva: Перервано сигналом ") + interruption.name),
              std::string::npos)
        << what << ": " << session.Shown();
    EXPECT_EQ(DataSourcesIn(hive_), std::vector<std::string>{}) << what;
  }

  TempDir dir_;
  std::string target_ = (dir_ / "t.db").string();
  fs::path hive_ = dir_ / "registry.reg";
  fs::path source_ = dir_ / "nelt3";
};

TEST_F(WizardSignalsTest, ASignalAtAnyPageEndsTheWizardAndRemovesItsDataSource) {
  WriteLargeKadr(source_ / "kadr.DBF", 10);
  struct Moment {
    const char* shown;  // the driver's line that tells the wizard is there
    std::string until;
    bool logon;
    Interruption interruption;
  };
  const Moment moments[] = {{"modal frmNelt3MarvaConnect", "tsAboutExport", false, kSigTerm},
                            {"modal frmNelt3MarvaConnect", "tsAboutExport", false, kSigInt},
                            {"page tsAboutExport", "tsAboutExport", true, kSigHup},
                            {"page tsStart", "tsStart", true, kSigInt},
                            {"page tsFinish", "tsFinish", true, kSigInt},
                            {"page tsFinish", "tsFinish", true, kSigTerm},
                            {"page tsFinish", "tsFinish", true, kSigHup},
                            {"page tsResult", "tsResult", true, kSigTerm},
                            {"page tsResult", "tsResult", true, kSigInt}};
  for (const Moment& moment : moments) {
    const std::string what = std::string(moment.interruption.name) + " at " + moment.shown;
    const std::unique_ptr<TerminalSession> wizard = StartWizard(moment.until, moment.logon);
    ASSERT_TRUE(wizard->WaitFor(moment.shown)) << what << ": " << wizard->Shown();
    // The run registered its data source, which the flow keeps until the program ends.
    if (moment.until == "tsResult") {
      EXPECT_EQ(DataSourcesIn(hive_).size(), 2u) << what;
    }
    Send(*wizard, moment.interruption);
    ExpectEndedBy(*wizard, moment.interruption, what);
  }
}

TEST_F(WizardSignalsTest, ASignalDuringTheRunRollsBackTheWriteAndRemovesTheDataSource) {
  WriteLargeKadr(source_ / "kadr.DBF", 30000);
  struct Moment {
    const char* shown;  // the start of the wait window's count when the signal is sent
    Interruption interruption;
  };
  const Moment moments[] = {{"wait записано учнів", kSigTerm},
                            {"wait записано учнів", kSigInt},
                            {"wait записано учнів", kSigHup},
                            {"wait учнів: ", kSigTerm}};
  for (const Moment& moment : moments) {
    const std::string what = std::string(moment.interruption.name) + " at " + moment.shown;
    const std::unique_ptr<TerminalSession> wizard = StartWizard("run");
    ASSERT_TRUE(wizard->WaitFor(moment.shown, 60)) << what << ": " << wizard->Shown();
    EXPECT_EQ(DataSourcesIn(hive_).size(), 2u) << what << ": the run reads through no data source";
    Send(*wizard, moment.interruption);
    ExpectEndedBy(*wizard, moment.interruption, what);
    EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n0\n") << what;
  }
  // Each kind is a transaction of its own: the classes were committed before the pupils' turn.
  EXPECT_EQ(Sql("select count(*) classes from marva.department"), "CLASSES\n6\n");
}

// SIGKILL lets nothing of the wizard run: its data source the next start removes
// before the logon, leaving that of a wizard running beside it, and what its run
// had not committed never reaches the target.
TEST_F(WizardSignalsTest, WhatASigkilledWizardLeavesTheNextStartRemovesAndNothingOfALiveOne) {
  WriteLargeKadr(source_ / "kadr.DBF", 10);
  const std::unique_ptr<TerminalSession> running = StartWizard("tsResult");
  ASSERT_TRUE(running->WaitFor("page tsResult", 60)) << running->Shown();
  const std::vector<std::string> runningSources = DataSourcesIn(hive_);
  ASSERT_EQ(runningSources.size(), 2u);
  const std::string pupilsBefore = Sql("select count(*) pupils from marva.pupil");

  WriteLargeKadr(source_ / "kadr.DBF", 30000);
  {
    const std::unique_ptr<TerminalSession> killed = StartWizard("run");
    ASSERT_TRUE(killed->WaitFor("wait записано учнів", 60)) << killed->Shown();
    ::kill(killed->Pid(), SIGKILL);
    EXPECT_EQ(ExitCodeOf(killed->Wait()), -SIGKILL);
  }
  ASSERT_EQ(DataSourcesIn(hive_).size(), 4u) << "the killed wizard left no data source";
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), pupilsBefore);

  const std::unique_ptr<TerminalSession> next = StartWizard("tsAboutExport", false);
  ASSERT_TRUE(next->WaitFor("modal frmNelt3MarvaConnect")) << next->Shown();
  EXPECT_EQ(DataSourcesIn(hive_), runningSources);
  Send(*next, kSigTerm);
  EXPECT_EQ(ExitCodeOf(next->Wait()), kSigTerm.exitCode) << next->Shown();
  EXPECT_EQ(DataSourcesIn(hive_), runningSources);
  Send(*running, kSigTerm);
  ExpectEndedBy(*running, kSigTerm, "the wizard running beside");
}

// A wizard killed by a signal that dumps core, while its logon dialog is open.
TEST_F(WizardSignalsTest, NoCoreIsDumpedWhateverKillsTheWizard) {
  const TSegfaultOutcome outcome = SegfaultWhenShown(
      dir_.Path().string(), [this] { return StartWizard("tsAboutExport", false); }, "modal frmNelt3MarvaConnect");
  if (!outcome.raised) GTEST_SKIP() << "the core limit cannot be raised here";
  ASSERT_TRUE(outcome.shown) << outcome.screen;
  EXPECT_NE(outcome.coreLimit.find(" 0 "), std::string::npos) << outcome.coreLimit;
  ASSERT_TRUE(WIFSIGNALED(outcome.status));
  EXPECT_FALSE(WCOREDUMP(outcome.status));
  if (!outcome.machineDumps) GTEST_SKIP() << "this machine dumps no core even without the program's settings";
}

}  // namespace
