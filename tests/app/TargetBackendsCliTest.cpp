// Every command that takes --target reaches both backends: the embedded target
// and ODBC. The commands are found in the built program's own help, so a command
// added later is checked as soon as it exists.
#include "CliHelp.h"
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Every command (with its parent commands, as typed) whose help offers --target.
std::vector<std::string> TargetCommands() {
  std::vector<std::string> found;
  for (const std::string& command : AllCommands())
    if (RunCli(command + " --help").out.find("--target") != std::string::npos) found.push_back(command);
  return found;
}

// What each command needs besides its target to get as far as the logon. A command
// that takes --target and is missing here fails the test until it is added.
std::map<std::string, std::string> OtherArguments(const TempDir& dir) {
  return {
      {"import", "--source " + ShellQuoted(dir.Path().string()) + " --user Admin"},
      {"sql", "--user Admin 'select 1 from dual'"},
  };
}

class TargetBackendsCliTest : public ::testing::Test {
 protected:
  TargetBackendsCliTest() {
    // An ODBC configuration of its own with no data source at all.
    environment_ = {{"NELT3MARVA_PASSWORD", "Pass-7"},
                    {"NELT3MARVA_REGISTRY", (dir_ / "registry.reg").string()},
                    {"ODBCSYSINI", dir_.Path().string()},
                    {"ODBCINI", (dir_ / "odbc.ini").string()}};
  }
  TempDir dir_;
  std::map<std::string, std::string> environment_;
};

TEST_F(TargetBackendsCliTest, EveryCommandWithATargetIsKnownToThisTest) {
  std::vector<std::string> found = TargetCommands();
  std::sort(found.begin(), found.end());
  std::vector<std::string> known;
  for (const auto& [command, arguments] : OtherArguments(dir_)) known.push_back(command);
  EXPECT_EQ(found, known) << "give OtherArguments the arguments of every command that takes --target";
}

TEST_F(TargetBackendsCliTest, EveryCommandWithATargetReachesBothBackends) {
  // What each backend says about a target it cannot open: the embedded one as a
  // server does, the ODBC driver manager with its state for an unknown data source.
  const struct {
    std::string target;
    std::string answer;
  } backends[] = {
      {"embedded:" + (dir_ / "missing.db").string(), "ORA-12154"},
      {"nelt3 no such source", "IM002"},
  };
  for (const auto& [command, arguments] : OtherArguments(dir_)) {
    for (const auto& backend : backends) {
      const CliRun run = RunCli(command + " --target " + ShellQuoted(backend.target) + " " + arguments, environment_);
      EXPECT_NE(run.exitCode, 0) << command << " " << backend.target;
      EXPECT_EQ(run.err.find("немає модуля бази даних"), std::string::npos) << command << ": " << run.err;
      EXPECT_NE(run.err.find(backend.answer), std::string::npos) << command << " " << backend.target << ": " << run.err;
    }
  }
}

TEST_F(TargetBackendsCliTest, AnImportThroughARealOdbcDriverStopsCleanlyAtTheLogon) {
  // A plain SQLite file through its ODBC driver: connected, but no Oracle session
  // to set up and no Marva schema, so the run stops in the logon and writes nothing.
  WriteFileBytes(dir_ / "odbcinst.ini", std::string("[NELT3 SQLite]\nDriver=") + NELT3_SQLITE_ODBC_DRIVER + "\n");
  const std::string file = (dir_ / "plain.db").string();
  const CliRun run = RunCli("import --target " + ShellQuoted("DRIVER={NELT3 SQLite};Database=" + file) + " " +
                                OtherArguments(dir_).at("import"),
                            environment_);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("Помилка: QRT-0001. Помилка підключення до бази данних DOA.", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("[SQLite]"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(file), "") << "the logon wrote into the file";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nelt3_marva.log"));
}

}  // namespace
