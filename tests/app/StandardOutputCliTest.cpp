// Standard output that takes nothing (a pipe closed by its reader, a full device):
// every command says so, and its exit code tells what became of the work.
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class StandardOutputCliTest : public ::testing::Test {
 protected:
  StandardOutputCliTest() {
    environment_ = {{"NELT3MARVA_PASSWORD", "Pass-7"}, {"NELT3MARVA_REGISTRY", (dir_ / "registry.reg").string()}};
    const CliRun init = RunCli(Init(target_), environment_);
    if (init.exitCode != 0) throw std::runtime_error(init.err);
    fs::copy(NELT3_SAMPLES, source_);
  }
  static std::string Init(const std::string& path) { return "target init " + ShellQuoted(path) + " --user Admin"; }
  std::string Sql(const std::string& text) const {
    return "sql --target " + ShellQuoted("embedded:" + target_) + " --user MARVA " + ShellQuoted(text);
  }
  std::string Import() const {
    return "import --kind 2 --source " + ShellQuoted(source_.string()) + " --target " +
           ShellQuoted("embedded:" + target_) + " --user Admin";
  }
  std::string Count(const std::string& table) {
    return RunCli(Sql("select count(*) n from " + table), environment_).out;
  }

  // Each way standard output can refuse, with the reason the message gives.
  struct Refusal {
    const char* name;
    std::function<CliRun(const std::string&, const std::map<std::string, std::string>&)> run;
    const char* reason;
  };
  const std::vector<Refusal> refusals_ = {
      {"a closed pipe", RunCliIntoClosedPipe, "Канал закрито з боку читача"},
      {"a full device",
       [](const std::string& arguments, const std::map<std::string, std::string>& environment) {
         return RunCli(arguments + " >/dev/full", environment);
       },
       "На диску не залишилося місця"},
  };

  TempDir dir_;
  std::string target_ = (dir_ / "t.db").string();
  fs::path source_ = dir_ / "nelt3";
  std::map<std::string, std::string> environment_;
};

TEST_F(StandardOutputCliTest, InspectAndSqlEndWithTwoAndSayWhy) {
  for (const Refusal& refusal : refusals_) {
    for (const std::string& arguments : {"inspect " + ShellQuoted(source_.string()),
                                         Sql("select * from dict_study_year"), Sql("begin :n := 1; end;")}) {
      const CliRun run = refusal.run(arguments, environment_);
      EXPECT_EQ(run.exitCode, 2) << arguments << " into " << refusal.name << ": " << run.err;
      EXPECT_EQ(run.err,
                std::string("nelt3-marva-cli: Не вдалося записати на стандартний вивід: ") + refusal.reason + "\n")
          << arguments << " into " << refusal.name;
    }
  }
  const CliRun help = RunCli("--help >/dev/full");
  EXPECT_EQ(help.exitCode, 2);
  EXPECT_EQ(help.err, "nelt3-marva-cli: Не вдалося записати на стандартний вивід\n");
}

// The rows and the new target are there: the run's exit code says so, a warning says
// what was lost.
TEST_F(StandardOutputCliTest, ImportAndTargetInitKeepTheirWorkAndWarn) {
  for (const Refusal& refusal : refusals_) {
    fs::remove(source_ / "nelt3_marva.log");
    const CliRun import = refusal.run(Import(), environment_);
    EXPECT_EQ(import.exitCode, 0) << refusal.name << ": " << import.err;
    EXPECT_EQ(import.err.rfind(
                  std::string("Попередження: Не вдалося записати на стандартний вивід: ") + refusal.reason + "\n", 0),
              0u)
        << import.err;
    EXPECT_NE(ReadFileBytes(source_ / "nelt3_marva.log").find("\r\n"), std::string::npos);

    const std::string path = (dir_ / (std::string(refusal.name) + ".db")).string();
    const CliRun init = refusal.run(Init(path), environment_);
    EXPECT_EQ(init.exitCode, 0) << refusal.name << ": " << init.err;
    EXPECT_EQ(init.err, "nelt3-marva-cli: попередження: файл " + path +
                            " створено. Не вдалося записати на стандартний вивід: " + refusal.reason + "\n");
    EXPECT_TRUE(fs::is_regular_file(path));
  }
  EXPECT_EQ(Count("department"), "N\n6\n");
}

}  // namespace
