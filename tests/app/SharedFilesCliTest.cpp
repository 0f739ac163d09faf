// The command line's runs and the files they share: one target file or one registry
// file, written by several runs at once or by another program.
#include "CliRun.h"
#include "TempDir.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SharedFilesCliTest : public ::testing::Test {
 protected:
  SharedFilesCliTest() {
    environment_ = {{"NELT3MARVA_PASSWORD", "Pass-7"}, {"NELT3MARVA_REGISTRY", (dir_ / "registry.reg").string()}};
    const CliRun init = RunCli("target init " + ShellQuoted(target_) + " --user Admin --cabinet 101", environment_);
    if (init.exitCode != 0) throw std::runtime_error(init.err);
  }

  // A copy of the sample folder of its own for each run.
  std::string SourceCopy(int run) const {
    const fs::path source = dir_ / ("nelt3-" + std::to_string(run));
    if (!fs::exists(source)) fs::copy(NELT3_SAMPLES, source);
    return source.string();
  }

  std::string ImportArguments(const std::string& source, const std::string& options) const {
    return "import --source " + ShellQuoted(source) + " --target " + ShellQuoted("embedded:" + target_) +
           " --user Admin " + options;
  }

  // Every command started before any is waited for.
  std::vector<CliRun> RunTogether(const std::vector<std::string>& arguments) {
    std::vector<std::future<CliRun>> runs;
    for (const std::string& command : arguments)
      runs.push_back(std::async(std::launch::async, [this, command] { return RunCli(command, environment_); }));
    std::vector<CliRun> results;
    for (auto& run : runs) results.push_back(run.get());
    return results;
  }

  std::string Sql(const std::string& text) {
    return RunCli("sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin " + ShellQuoted(text),
                  environment_)
        .out;
  }

  TempDir dir_;
  std::string target_ = (dir_ / "marva.db").string();
  std::map<std::string, std::string> environment_;
};

// The sample holds 11 pupils with card numbers and 6 classes. A run that waits for
// another finds that one's pupils as matches; one that waits too long, or finds
// another's rows written between its read and its write, stops and writes nothing
// of that kind.
TEST_F(SharedFilesCliTest, ImportsStartedTogetherNeverStoreAPupilOrAClassTwice) {
  // The user's synonyms are made once, by the first logon: a check writes nothing else.
  ASSERT_EQ(RunCli(ImportArguments(SourceCopy(0), "--check-only"), environment_).exitCode, 0);
  constexpr int kRuns = 4;
  std::vector<std::string> imports;
  for (int run = 1; run <= kRuns; ++run) imports.push_back(ImportArguments(SourceCopy(run), ""));
  int succeeded = 0;
  for (const CliRun& run : RunTogether(imports)) {
    if (run.exitCode == 0) {
      ++succeeded;
    } else {
      const bool waitedTooLong =
          run.err.find("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired") !=
          std::string::npos;
      const bool foundOthersRows = run.err.find("інший запуск записав у неї рядки") != std::string::npos;
      EXPECT_TRUE(waitedTooLong || foundOthersRows) << run.err;
    }
  }
  EXPECT_GE(succeeded, 1);
  EXPECT_EQ(Sql("select count(*) pupils, count(distinct anketa_code) cards from marva.pupil"),
            "PUPILS\tCARDS\n11\t11\n");
  EXPECT_EQ(Sql("select count(*) classes from marva.department"), "CLASSES\n6\n");
}

// Each check registers a data source of its own in the one registry file and looks
// it up again; none may lose another's entry.
TEST_F(SharedFilesCliTest, OdbcChecksOfOneFolderAtOnceAllSucceed) {
  const std::string source = SourceCopy(0);
  ASSERT_EQ(RunCli(ImportArguments(source, "--check-only"), environment_).exitCode, 0);
  std::vector<std::string> checks(8, ImportArguments(source, "--check-only --access odbc"));
  for (const CliRun& run : RunTogether(checks)) EXPECT_EQ(run.exitCode, 0) << run.err;
  // Every run removed its data source again.
  const std::string hive = ReadFileBytes(dir_ / "registry.reg");
  const std::string sources = "[HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources]";
  ASSERT_NE(hive.find(sources), std::string::npos) << hive;
  EXPECT_EQ(hive.find('=', hive.find(sources)), std::string::npos) << hive;
}

// The older export format, in the ANSI code page, gives the remembered logon.
TEST_F(SharedFilesCliTest, ARememberedLogonIsReadFromARegedit4File) {
  const std::string hive =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ardel\\NELT3MARVA]\r\n"
      "\"USER_NAME\"=\"Admin\"\r\n\"SERVER\"=\"embedded:" +
      target_ + "\"\r\n\"Примітка\"=\"Кирилиця\"\r\n";
  WriteFileBytes(dir_ / "registry.reg", FromUtf8(hive, CodePage::Windows1251));
  const CliRun run = RunCli("import --check-only --source " + ShellQuoted(SourceCopy(0)), environment_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// A registry file that cannot be parsed: the run is told which file and line, goes on
// with the defaults and what it is given, and leaves the file as it was.
TEST_F(SharedFilesCliTest, ARegistryFileThatCannotBeParsedStopsNoRun) {
  const std::string broken = "Windows Registry Editor Version 5.00\r\n\r\n\"USER_NAME\"=\"Admin\"\r\n";
  WriteFileBytes(dir_ / "registry.reg", broken);
  const CliRun run = RunCli(ImportArguments(SourceCopy(0), "--remember"), environment_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(
      run.err.find("Файл реєстру " + (dir_ / "registry.reg").string() + ", рядок 3: значення перед першим ключем"),
      std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Користувача не запам'ятовано"), std::string::npos) << run.err;
  EXPECT_EQ(Sql("select count(*) pupils from marva.pupil"), "PUPILS\n11\n");
  EXPECT_EQ(ReadFileBytes(dir_ / "registry.reg"), broken);
}

}  // namespace
