// Every command that takes a target, on targets that are not what they should be:
// each ends with a message and its exit code, never an abort, and writes nothing.
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class BadTargetCliTest : public ::testing::Test {
 protected:
  BadTargetCliTest() {
    environment_ = {{"NELT3MARVA_PASSWORD", "Pass-7"}, {"NELT3MARVA_REGISTRY", (dir_ / "registry.reg").string()}};
    const CliRun init = RunCli(Init(good_), environment_);
    if (init.exitCode != 0) throw std::runtime_error(init.err);
    fs::copy(NELT3_SAMPLES, dir_ / "nelt3");
    fs::create_directory(dir_ / "bad");
  }

  // The commands, each as it writes to its target.
  std::string Sql(const std::string& target) const {
    return "sql --target " + ShellQuoted("embedded:" + target) +
           " --user MARVA \"insert into cabinet (cabinet_id, school_id, cabinet_name) values (9, 1, 'x')\"";
  }
  std::string Import(const std::string& target) const {
    return "import --source " + ShellQuoted((dir_ / "nelt3").string()) + " --target " +
           ShellQuoted("embedded:" + target) + " --user Admin";
  }
  static std::string Init(const std::string& path) { return "target init " + ShellQuoted(path) + " --user Admin"; }

  // A run that ended by its own hand with `exitCode` and a message holding `reason`.
  static void ExpectRefused(const CliRun& run, int exitCode, const std::string& reason, const std::string& what) {
    EXPECT_EQ(run.exitCode, exitCode) << what << ": " << run.err;
    EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << what << ": " << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << what << ": " << run.err;
  }

  TempDir dir_;
  std::string good_ = (dir_ / "good.db").string();
  std::map<std::string, std::string> environment_;
};

struct BadFile {
  const char* name;
  std::string (*bytes)(const std::string& good);
  const char* reason;
};

const BadFile kBadFiles[] = {
    {"not a database", [](const std::string&) { return std::string("Just some text\n"); }, "file is not a database"},
    {"truncated", [](const std::string& good) { return good.substr(0, 8192); }, "malformed"},
    {"corrupted",
     [](const std::string& good) { return good.substr(0, 100) + std::string(3996, 'U') + good.substr(4096); },
     "malformed"},
};

TEST_F(BadTargetCliTest, DamagedFilesAndFoldersAreRefusedWithAMessageAndLeftAsTheyWere) {
  const std::string path = (dir_ / "bad" / "t.db").string();
  for (const BadFile& bad : kBadFiles) {
    WriteFileBytes(path, bad.bytes(ReadFileBytes(good_)));
    const std::string before = ReadFileBytes(path);
    const CliRun sql = RunCli(Sql(path), environment_);
    ExpectRefused(sql, 1, path + ": ", std::string("sql on ") + bad.name);
    ExpectRefused(sql, 1, bad.reason, std::string("sql on ") + bad.name);
    EXPECT_EQ(sql.out, "");
    const CliRun import = RunCli(Import(path), environment_);
    ExpectRefused(import, 2, path + ": ", std::string("import on ") + bad.name);
    ExpectRefused(import, 2, bad.reason, std::string("import on ") + bad.name);
    const CliRun init = RunCli(Init(path), environment_);
    ExpectRefused(init, 1, "Файл уже існує", std::string("target init on ") + bad.name);
    EXPECT_EQ(ReadFileBytes(path), before) << bad.name;
    fs::remove(path);
  }
  fs::create_directory(path);
  ExpectRefused(RunCli(Sql(path), environment_), 1, path + ": unable to open database file", "sql on a folder");
  ExpectRefused(RunCli(Import(path), environment_), 2, path + ": unable to open database file", "import on a folder");
  ExpectRefused(RunCli(Init(path), environment_), 1, "Файл уже існує", "target init on a folder");
  ExpectRefused(
      RunCli(Init((dir_ / "no folder" / "t.db").string()), environment_), 1,
      "Не вдалося створити файл \"" + (dir_ / "no folder" / "t.db").string() + "\". Немає такого файлу або каталогу",
      "target init in a missing folder");
  EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(BadTargetCliTest, OnAReadOnlyMountEveryCommandEndsWithAMessage) {
  const std::string folder = (dir_ / "bad").string();
  const std::string path = folder + "/t.db";
  fs::copy_file(good_, path);
  const std::string before = ReadFileBytes(path);
  const auto readOnly = [&] { return MountReadOnly(folder); };
  const std::optional<MountedRun> sql = RunCliWithMounts(readOnly, Sql(path), environment_);
  if (!sql) GTEST_SKIP() << "no private mount namespace here";
  ExpectRefused(sql->run, 1, path + ": unable to open database file", "sql on a read-only mount");
  ExpectRefused(RunCliWithMounts(readOnly, Import(path), environment_)->run, 2, path + ": unable to open database file",
                "import on a read-only mount");
  ExpectRefused(RunCliWithMounts(readOnly, Init(folder + "/new.db"), environment_)->run, 1,
                "Файлова система лише для читання", "target init on a read-only mount");
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(fs::directory_iterator(folder)->path(), path);
}

TEST_F(BadTargetCliTest, OnAFullDiskEveryCommandEndsWithAMessageAndLeavesNothing) {
  const std::string folder = (dir_ / "bad").string();
  const std::string path = folder + "/t.db";
  // Room for the target and SQLite's shared index, none for its log of changes.
  const size_t room = fs::file_size(good_) + 36 * 1024;
  const auto fullDisk = [&] { return MountSmallFileSystem(folder, room) && fs::copy_file(good_, path); };
  const std::string count = "env NELT3MARVA_PASSWORD=Pass-7 " + ShellQuoted(NELT3_CLI) + " sql --target " +
                            ShellQuoted("embedded:" + path) + " --user MARVA 'select count(*) n from cabinet'";
  const std::optional<MountedRun> sql = RunCliWithMounts(fullDisk, Sql(path), environment_, count);
  if (!sql) GTEST_SKIP() << "no private mount namespace here";
  ExpectRefused(sql->run, 1, "database or disk is full", "sql on a full disk");
  EXPECT_EQ(sql->afterwards, "N\n1\n");
  ExpectRefused(RunCliWithMounts(fullDisk, Import(path), environment_)->run, 2, "database or disk is full",
                "import on a full disk");
  // A new target does not fit at all: nothing of it stays.
  const std::optional<MountedRun> init =
      RunCliWithMounts([&] { return MountSmallFileSystem(folder, 96 * 1024); }, Init(folder + "/new.db"), environment_,
                       "ls -A " + ShellQuoted(folder));
  ExpectRefused(init->run, 1, folder + "/new.db: database or disk is full", "target init on a full disk");
  EXPECT_EQ(init->afterwards, "") << "left on the full disk";
}

}  // namespace
