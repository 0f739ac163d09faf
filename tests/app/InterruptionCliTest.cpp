// Signals as a user sends them (Ctrl-C on the terminal, kill, a terminal that
// goes away) at moments the test chooses, and core dumps: the command line ends
// by its own hand, undoes what it began and leaves the terminal as it found it.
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
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class InterruptionCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine has no pseudo-terminals";
    environment_ = {{"NELT3MARVA_REGISTRY", (dir_ / "registry.reg").string()}};
    const CliRun init = RunCli("target init " + ShellQuoted(target_) + " --user Admin", Password());
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }
  std::map<std::string, std::string> Password() const {
    auto environment = environment_;
    environment["NELT3MARVA_PASSWORD"] = "Pass-7";
    return environment;
  }
  std::string Sql(const std::string& text) const {
    return RunCli("sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin " + ShellQuoted(text),
                  Password())
        .out;
  }

  TempDir dir_;
  std::string target_ = (dir_ / "t.db").string();
  std::map<std::string, std::string> environment_;
};

TEST_F(InterruptionCliTest, ASignalAtThePasswordPromptRestoresTheEchoAndEndsTheCommand) {
  const std::string sql = "sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin 'select 1 from dual'";
  const std::string init = "target init " + ShellQuoted((dir_ / "new.db").string()) + " --user Admin";
  for (const Interruption& interruption : kInterruptions) {
    for (const std::string& arguments : {sql, init}) {
      TerminalSession session(arguments, environment_);
      ASSERT_TRUE(session.Started());
      ASSERT_TRUE(session.WaitFor("Пароль ")) << session.Shown();
      EXPECT_FALSE(session.Echoes()) << arguments;
      Send(session, interruption);
      EXPECT_EQ(ExitCodeOf(session.Wait()), interruption.exitCode) << interruption.name << " " << session.Shown();
      EXPECT_TRUE(session.Echoes()) << interruption.name << " left the echo off: " << arguments;
      EXPECT_NE(session.Shown().find(std::string("Перервано сигналом ") + interruption.name), std::string::npos)
          << session.Shown();
      EXPECT_EQ(session.Out(), "");
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "new.db"));

  // Typed, the password is taken and the echo comes back.
  TerminalSession typed(sql, environment_);
  ASSERT_TRUE(typed.WaitFor("Пароль "));
  typed.Type("Pass-7\n");
  EXPECT_EQ(ExitCodeOf(typed.Wait()), 0) << typed.Shown();
  EXPECT_TRUE(typed.Echoes());
  EXPECT_EQ(typed.Out(), "1\n1\n");
  EXPECT_EQ(typed.Shown().find("Pass-7"), std::string::npos) << typed.Shown();
}

// A kadr table of `pupils` made-up cards beside the sample folder's classes: the
// write of its pupils lasts long enough to be interrupted.
void WriteLargeFolder(const fs::path& folder, uint32_t pupils) {
  fs::create_directories(folder);
  fs::copy_file(fs::path(NELT3_SAMPLES) / "klask.DBF", folder / "klask.DBF");
  WriteLargeKadr(folder / "kadr.DBF", pupils);
}

TEST_F(InterruptionCliTest, ASignalDuringAnImportRollsBackRemovesTheDataSourceAndRestoresTheTerminal) {
  const fs::path source = dir_ / "nelt3";
  WriteLargeFolder(source, 30000);
  const std::string import = "import --access odbc --source " + ShellQuoted(source.string()) + " --target " +
                             ShellQuoted("embedded:" + target_) + " --user Admin";
  struct Moment {
    const char* step;  // what the progress line shows when the signal is sent
    Interruption interruption;
  };
  const Moment moments[] = {{"запис kadr", kInterruptions[0]},
                            {"запис kadr", kInterruptions[1]},
                            {"запис kadr", kInterruptions[2]},
                            {"імпорт kadr", kInterruptions[0]},
                            {"перевірка kadr", kInterruptions[1]}};
  for (const Moment& moment : moments) {
    const std::string what = std::string(moment.interruption.name) + " at " + moment.step;
    TerminalSession session(import, Password());
    ASSERT_TRUE(session.WaitFor(moment.step)) << what << ": " << session.Shown();
    Send(session, moment.interruption);
    EXPECT_EQ(ExitCodeOf(session.Wait()), moment.interruption.exitCode) << what << ": " << session.Shown();
    // The last row the terminal shows is the message, the progress line wiped before it.
    const std::string message = std::string("\r\033[KПомилка: Перервано сигналом ") + moment.interruption.name +
                                "; усе незбережене відкочено\r\n";
    ASSERT_GE(session.Shown().size(), message.size());
    EXPECT_EQ(session.Shown().substr(session.Shown().size() - message.size()), message) << what;
    EXPECT_TRUE(session.Echoes()) << what;
    EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n0\n") << what;
    // The list of data sources is the only key under ODBC.INI, and it is empty.
    const std::string hive = ReadFileBytes(dir_ / "registry.reg");
    const std::string sources = "[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources]";
    ASSERT_NE(hive.find(sources), std::string::npos) << what << ": " << hive;
    EXPECT_EQ(hive.find("[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\"), hive.find(sources)) << what << ": " << hive;
    EXPECT_EQ(hive.find('=', hive.find(sources)), std::string::npos) << what << ": " << hive;
  }
  // The classes, each kind its own transaction, were written before the pupils' turn came.
  EXPECT_EQ(Sql("select count(*) classes from marva.department"), "CLASSES\n6\n");
}

// Signals at moments spread over the build: the new target is there whole, or not
// at all, and nothing else is left beside it.
TEST_F(InterruptionCliTest, ASignalDuringTargetInitLeavesNoHalfMadeTarget) {
  int stopped = 0;
  int run = 0;
  for (const int delayMs : {20, 60, 120, 200, 300}) {
    for (const Interruption& interruption : kInterruptions) {
      const std::string name = "n" + std::to_string(++run) + ".db";
      const fs::path path = dir_ / name;
      TerminalSession session("target init " + ShellQuoted(path.string()) + " --user Admin", Password());
      ASSERT_TRUE(session.Started());
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::kill(session.Pid(), interruption.signal);
      const int code = ExitCodeOf(session.Wait());
      const std::string what = std::string(interruption.name) + " after " + std::to_string(delayMs) + " ms";
      if (code == 0) {
        const CliRun rows = RunCli("sql --target " + ShellQuoted("embedded:" + path.string()) +
                                       " --user Admin 'select count(*) n from marva.cabinet'",
                                   Password());
        EXPECT_EQ(rows.out, "N\n1\n") << what << ": " << rows.err;
      } else {
        ++stopped;
        // Stopped by its own hand, or by the signal itself before the program set its handlers.
        EXPECT_TRUE(code == interruption.exitCode || code == -interruption.signal) << what << ": " << code;
        EXPECT_FALSE(fs::exists(path)) << what;
      }
      for (const auto& entry : fs::directory_iterator(dir_.Path()))
        EXPECT_NE(entry.path().filename().string().rfind("." + name, 0), 0u) << what << " left " << entry.path();
    }
  }
  EXPECT_GT(stopped, 0) << "no signal came while the target was being made";
}

// SIGKILL lets nothing of the program run: what it leaves, the next run removes.
TEST_F(InterruptionCliTest, WhatASigkilledImportLeavesTheNextRunRemoves) {
  const fs::path source = dir_ / "nelt3";
  WriteLargeFolder(source, 30000);
  const std::string import = "import --access odbc --source " + ShellQuoted(source.string()) + " --target " +
                             ShellQuoted("embedded:" + target_) + " --user Admin";
  TerminalSession killed(import, Password());
  ASSERT_TRUE(killed.WaitFor("запис kadr")) << killed.Shown();
  ::kill(killed.Pid(), SIGKILL);
  EXPECT_EQ(ExitCodeOf(killed.Wait()), -SIGKILL);
  ASSERT_EQ(DataSourcesIn(dir_ / "registry.reg").size(), 2u) << "the killed run left no data source";
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n0\n");

  const CliRun next = RunCli(import + " --check-only", Password());
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(DataSourcesIn(dir_ / "registry.reg"), std::vector<std::string>{});
}

TEST_F(InterruptionCliTest, WhatASigkilledTargetInitLeavesTheNextInitRemoves) {
  const auto buildFolders = [this] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
      if (entry.path().filename().string().rfind(".k", 0) == 0) found.push_back(entry.path());
    return found;
  };
  // Killed once its build folder is there, and before the target takes its name.
  for (int attempt = 0; attempt < 20 && buildFolders().empty(); ++attempt) {
    const fs::path path = dir_ / ("k" + std::to_string(attempt) + ".db");
    TerminalSession session("target init " + ShellQuoted(path.string()) + " --user Admin", Password());
    ASSERT_TRUE(session.Started());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (buildFolders().empty() && !fs::exists(path) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(session.Pid(), SIGKILL);
    session.Wait();
  }
  const std::vector<fs::path> left = buildFolders();
  ASSERT_EQ(left.size(), 1u) << "no target init was killed while it built";

  const CliRun next = RunCli("target init " + ShellQuoted((dir_ / "next.db").string()) + " --user Admin", Password());
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_FALSE(fs::exists(left[0])) << left[0];
  EXPECT_TRUE(fs::exists(dir_ / "next.db"));
}

// A process killed by a signal that dumps core, while it holds the password.
TEST_F(InterruptionCliTest, NoCoreIsDumpedWhateverKillsTheProgram) {
  const TSegfaultOutcome outcome = SegfaultWhenShown(
      dir_.Path().string(),
      [this] {
        return std::make_unique<TerminalSession>(
            "sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin 'select 1 from dual'", environment_);
      },
      "Пароль ");
  if (!outcome.raised) GTEST_SKIP() << "the core limit cannot be raised here";
  ASSERT_TRUE(outcome.shown) << outcome.screen;
  EXPECT_NE(outcome.coreLimit.find(" 0 "), std::string::npos) << outcome.coreLimit;
  ASSERT_TRUE(WIFSIGNALED(outcome.status));
  EXPECT_FALSE(WCOREDUMP(outcome.status));
  for (const auto& entry : fs::directory_iterator(dir_.Path()))
    EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u) << entry.path();
  if (!outcome.machineDumps) GTEST_SKIP() << "this machine dumps no core even without the program's settings";
}

}  // namespace
