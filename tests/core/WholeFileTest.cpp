#include "core/WholeFile.h"

#include "KilledChild.h"
#include "TempDir.h"
#include "core/Errors.h"
#include "core/ProcessMark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceFileWholeTest, AFileIsMadeOrReplacedWithNothingElseLeft) {
  TempDir dir;
  ReplaceFileWhole(dir / "report.log", "first\r\n");
  EXPECT_EQ(ReadFileBytes(dir / "report.log"), "first\r\n");
  ReplaceFileWhole(dir / "report.log", "second");
  EXPECT_EQ(ReadFileBytes(dir / "report.log"), "second");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ReplaceFileWholeTest, ALinkOfTheNameIsReplacedAndWhatItPointsAtStaysUntouched) {
  TempDir dir;
  WriteFileBytes(dir / "precious", "not yours");
  fs::create_symlink(dir / "precious", dir / "report.log");
  fs::create_symlink(dir / "nowhere", dir / "dangling.log");

  ReplaceFileWhole(dir / "report.log", "the report");
  ReplaceFileWhole(dir / "dangling.log", "another");

  EXPECT_EQ(ReadFileBytes(dir / "precious"), "not yours");
  EXPECT_FALSE(fs::is_symlink(dir / "report.log"));
  EXPECT_EQ(ReadFileBytes(dir / "report.log"), "the report");
  EXPECT_FALSE(fs::is_symlink(dir / "dangling.log"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(ReplaceFileWholeTest, AFailureLeavesTheOldStateAndNoTemporaryFile) {
  TempDir dir;
  // A folder in the way cannot be replaced by a file, whoever runs this.
  fs::create_directory(dir / "report.log");
  WriteFileBytes(dir / "report.log" / "inside", "kept");
  try {
    ReplaceFileWhole(dir / "report.log", "the report");
    FAIL() << "a folder was replaced";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "report.log").string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(dir / "report.log" / "inside"), "kept");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);

  EXPECT_THROW(ReplaceFileWhole(dir / "no folder" / "report.log", "x"), Exception);
}

TEST(CreateFolderBesideTest, EachFolderIsNewHiddenAndOnlyTheUsersOwn) {
  TempDir dir;
  const fs::path one = CreateFolderBeside(dir / "t.db");
  const fs::path two = CreateFolderBeside(dir / "t.db");
  EXPECT_NE(one, two);
  EXPECT_EQ(one.parent_path(), dir.Path());
  EXPECT_EQ(one.filename().string().rfind(".t.db~", 0), 0u) << one;
  struct stat info {};
  ASSERT_EQ(::stat(one.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Nothing runs in a process killed outright: what it made beside a file (a folder
// it built in, a file it wrote before the rename) the next file or folder made in
// that folder removes, and nothing else.
TEST(WhatAKilledProcessMadeBesideTest, IsRemovedByTheNextFileOrFolderMadeThereAndNothingElse) {
  const std::pair<const char*, std::function<void(const fs::path&)>> nextMakers[] = {
      {"ReplaceFileWhole", [](const fs::path& dir) { ReplaceFileWhole(dir / "report.log", "next"); }},
      {"CreateFolderBeside", [](const fs::path& dir) { CreateFolderBeside(dir / "u.db"); }}};
  for (const auto& [maker, makeNext] : nextMakers) {
    TempDir dir;
    const fs::path liveFolder = CreateFolderBeside(dir / "t.db");
    WriteFileBytes(liveFolder / "t.db", "being built");
    const fs::path liveFile = dir / (".r.log~" + ThisProcessMark() + "~abcdef");
    WriteFileBytes(liveFile, "being written");
    const std::string killed = MarkOfKilledChild([&dir] {
      WriteFileBytes(CreateFolderBeside(dir / "t.db") / "t.db", "half");
      // As ReplaceFileWhole leaves it when killed before its rename.
      WriteFileBytes(dir / (".report.log~" + ThisProcessMark() + "~Xy12ab"), "half");
    });
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().find("~" + killed + "~") != std::string::npos) left.push_back(entry.path());
    ASSERT_EQ(left.size(), 2u) << maker << ": the killed child left nothing";
    // Names of the same form that are not what a killed process of this host made.
    const std::string host = killed.substr(killed.find('-', killed.find('-') + 1) + 1);
    fs::create_directory(dir / "fs");
    const fs::path link = dir / (".w.db~" + killed + "~abcdef");
    fs::create_symlink(dir / "fs", link);
    const fs::path otherHost = dir / (".o.db~" + killed.substr(0, killed.size() - host.size()) + "other~abcdef");
    const fs::path unmarked = dir / ".y.db~no-mark~abcdef";
    const fs::path oldForm = dir / ".z.db.abcdef";
    fs::create_directory(otherHost);
    fs::create_directory(unmarked);
    WriteFileBytes(oldForm, "not made the marked way");

    makeNext(dir.Path());
    for (const fs::path& path : left) EXPECT_FALSE(fs::exists(path)) << maker << ": " << path;
    EXPECT_EQ(ReadFileBytes(liveFolder / "t.db"), "being built") << maker;
    EXPECT_EQ(ReadFileBytes(liveFile), "being written") << maker;
    EXPECT_TRUE(fs::is_symlink(link)) << maker;
    EXPECT_TRUE(fs::exists(dir / "fs")) << maker;
    EXPECT_TRUE(fs::exists(otherHost)) << maker;
    EXPECT_TRUE(fs::exists(unmarked)) << maker;
    EXPECT_TRUE(fs::exists(oldForm)) << maker;
  }
}

TEST(RenameWithoutReplacingTest, AnExistingNameOrLinkIsNeverReplaced) {
  TempDir dir;
  WriteFileBytes(dir / "made", "new");
  WriteFileBytes(dir / "taken", "old");
  fs::create_symlink(dir / "nowhere", dir / "link");

  EXPECT_FALSE(RenameWithoutReplacing(dir / "made", dir / "taken"));
  EXPECT_FALSE(RenameWithoutReplacing(dir / "made", dir / "link"));
  EXPECT_EQ(ReadFileBytes(dir / "taken"), "old");
  EXPECT_EQ(ReadFileBytes(dir / "made"), "new");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));

  EXPECT_TRUE(RenameWithoutReplacing(dir / "made", dir / "free"));
  EXPECT_EQ(ReadFileBytes(dir / "free"), "new");
  EXPECT_FALSE(fs::exists(dir / "made"));
  EXPECT_THROW(RenameWithoutReplacing(dir / "made", dir / "again"), Exception);
}

}  // namespace
