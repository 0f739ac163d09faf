#include "core/WholeFile.h"

#include "TempDir.h"
#include "core/Errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
  EXPECT_EQ(one.filename().string().rfind(".t.db.", 0), 0u) << one;
  struct stat info {};
  ASSERT_EQ(::stat(one.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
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
