#include "core/WholeFile.h"

#include "KilledChild.h"
#include "TempDir.h"
#include "core/Errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

// Nothing runs in a process killed outright: the next build beside it clears up.
TEST(CreateFolderBesideTest, AFolderOfAKilledProcessIsRemovedByTheNextAndNothingElse) {
  TempDir dir;
  const fs::path live = CreateFolderBeside(dir / "t.db");
  WriteFileBytes(live / "t.db", "being built");
  const std::string killed =
      MarkOfKilledChild([&dir] { WriteFileBytes(CreateFolderBeside(dir / "t.db") / "t.db", "half"); });
  // Names of the same form that are not a killed process's folder of this user.
  WriteFileBytes(dir / (".x.db~" + killed + "~abcdef"), "a file, not a folder");
  fs::create_directory(dir / ".y.db~no-mark~abcdef");
  fs::create_directory(dir / ".z.db.abcdef");
  fs::create_directory(dir / "fs");
  fs::create_symlink(dir / "fs", dir / (".w.db~" + killed + "~abcdef"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.path().filename().string().find(killed) != std::string::npos && entry.is_directory() &&
        !entry.is_symlink())
      left.push_back(entry.path());
  ASSERT_EQ(left.size(), 1u) << "the killed child left no folder";

  const fs::path made = CreateFolderBeside(dir / "u.db");
  EXPECT_FALSE(fs::exists(left[0])) << left[0];
  EXPECT_EQ(ReadFileBytes(live / "t.db"), "being built");
  EXPECT_TRUE(fs::exists(made));
  EXPECT_TRUE(fs::exists(dir / (".x.db~" + killed + "~abcdef")));
  EXPECT_TRUE(fs::exists(dir / ".y.db~no-mark~abcdef"));
  EXPECT_TRUE(fs::exists(dir / ".z.db.abcdef"));
  EXPECT_TRUE(fs::is_symlink(dir / (".w.db~" + killed + "~abcdef")));
  EXPECT_TRUE(fs::exists(dir / "fs"));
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
