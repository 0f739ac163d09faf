#include "platform/registry/Registry.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  std::filesystem::path Hive() const { return dir_ / "user.reg"; }
  TempDir dir_;
};

TEST(RegistryHivePathTest, EnvironmentVariableWinsThenXdgThenHome) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv file("NELT3MARVA_REGISTRY", "/tmp/trial.reg");
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(RegistryHivePath(), "/tmp/trial.reg");
  }
  ScopedEnv noFile("NELT3MARVA_REGISTRY", nullptr);
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(RegistryHivePath(), "/xdg/nelt3-marva/HKEY_CURRENT_USER.reg");
  }
  ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(RegistryHivePath(), "/home/someone/.config/nelt3-marva/HKEY_CURRENT_USER.reg");
}

TEST_F(RegistryTest, DefaultAccessorUsesTheHiveNamedByTheEnvironment) {
  ScopedEnv file("NELT3MARVA_REGISTRY", Hive().c_str());
  TRegistry registry;
  EXPECT_EQ(registry.HiveFile(), Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Test", true));
  EXPECT_TRUE(std::filesystem::exists(Hive()));
}

TEST_F(RegistryTest, NewHiveHasTheOdbcDataSourceListAndNothingIsWrittenByReading) {
  TRegistry registry(Hive());
  EXPECT_TRUE(registry.KeyExists("\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources"));
  EXPECT_TRUE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\ODBC Data Sources"));
  EXPECT_TRUE(registry.KeyExists("software\\odbc\\odbc.ini\\odbc data sources"));
  EXPECT_FALSE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\Other"));
  EXPECT_TRUE(registry.OpenKey("\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", false));
  EXPECT_TRUE(registry.GetValueNames().empty());
  EXPECT_FALSE(std::filesystem::exists(Hive()));
}

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAsked) {
  TRegistry registry(Hive());
  EXPECT_FALSE(registry.OpenKey("\\Software\\Firm\\Program", false));
  EXPECT_FALSE(registry.HasCurrentKey());
  EXPECT_FALSE(registry.KeyExists("Software\\Firm"));

  ASSERT_TRUE(registry.OpenKey("\\Software\\Firm\\Program", true));
  EXPECT_TRUE(registry.HasCurrentKey());
  EXPECT_EQ(registry.CurrentPath(), "Software\\Firm\\Program");
  EXPECT_TRUE(TRegistry(Hive()).KeyExists("Software\\Firm\\Program"));
  EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\firm\\PROGRAM", false));
}

TEST_F(RegistryTest, StringsSurviveTheFileWhateverTheyHold) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Plain", "scott"},
      {"Empty", ""},
      {"Quotes and backslashes", "C:\\WINNT\\\"system32\"\\"},
      {"Ukrainian", "Користувач Ґанна Її"},
      {"Line breaks", "first\r\nsecond\nthird\ttab"},
      {"", "default value"},
      {"Ім'я = з рівністю", "=;[]@"},
  };
  {
    TRegistry writer(Hive());
    ASSERT_TRUE(writer.OpenKey("Software\\Values", true));
    for (const auto& [name, value] : values) writer.WriteString(name, value);
  }
  TRegistry reader(Hive());
  ASSERT_TRUE(reader.OpenKey("Software\\Values", false));
  for (const auto& [name, value] : values) {
    EXPECT_TRUE(reader.ValueExists(name)) << name;
    EXPECT_EQ(reader.ReadString(name, "absent"), value) << name;
  }
}

TEST_F(RegistryTest, DefaultOnlyWhenTheValueIsAbsent) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  registry.WriteString("Empty", "");
  EXPECT_EQ(registry.ReadString("Empty", "fallback"), "");
  EXPECT_EQ(registry.ReadString("Missing", "fallback"), "fallback");
  EXPECT_EQ(registry.ReadString("Missing"), "");
  EXPECT_EQ(registry.ReadInteger("Missing", -7), -7);
}

TEST_F(RegistryTest, IntegersAndOverwriting) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  registry.WriteInteger("Count", -2);
  registry.WriteInteger("Big", 0x7FFFFFFF);
  EXPECT_EQ(registry.ReadInteger("Count"), -2);
  EXPECT_EQ(registry.ReadInteger("Big"), 0x7FFFFFFF);
  registry.WriteString("Count", "now a text");
  EXPECT_EQ(registry.ReadString("Count"), "now a text");
  EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"Count", "Big"}));
}

TEST_F(RegistryTest, WrongTypeGivesAReadableError) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  registry.WriteInteger("Port", 1521);
  registry.WriteString("Name", "x");
  try {
    registry.ReadString("Port", "unused");
    FAIL() << "no error";
  } catch (const ERegistryError& error) {
    EXPECT_STREQ(error.what(), "Неправильний тип даних для 'Port': воно містить ціле число, а не рядок");
  }
  EXPECT_THROW(registry.ReadInteger("Name"), ERegistryError);
}

TEST_F(RegistryTest, ValuesInOrderOfWritingAndNamesWithoutCase) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  for (const char* name : {"Zeta", "Alpha", "Mid"}) registry.WriteString(name, name);
  registry.WriteString("ALPHA", "again");
  EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"Zeta", "ALPHA", "Mid"}));
  EXPECT_EQ(registry.ReadString("alpha"), "again");
}

TEST_F(RegistryTest, DeleteValue) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  registry.WriteString("A", "1");
  registry.WriteString("B", "2");
  EXPECT_TRUE(registry.DeleteValue("a"));
  EXPECT_FALSE(registry.DeleteValue("A"));
  EXPECT_FALSE(registry.ValueExists("A"));
  EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{"B"});
}

TEST_F(RegistryTest, DeleteKeyTakesEverythingBelowAndNothingBeside) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\DS1\\Deeper\\Deepest", true));
  registry.WriteString("x", "1");
  ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\DS1", false));
  registry.WriteString("SourceDB", "/data");
  ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\DS10", true));
  registry.WriteString("SourceDB", "/other");

  EXPECT_TRUE(registry.DeleteKey("\\Software\\ODBC\\ODBC.INI\\ds1"));
  EXPECT_FALSE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\DS1"));
  EXPECT_FALSE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\DS1\\Deeper"));
  EXPECT_TRUE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\DS10"));
  EXPECT_TRUE(registry.KeyExists("Software\\ODBC\\ODBC.INI\\ODBC Data Sources"));
  EXPECT_FALSE(registry.DeleteKey("Software\\ODBC\\ODBC.INI\\DS1"));
  EXPECT_THROW(registry.DeleteKey("\\"), ERegistryError);
}

TEST_F(RegistryTest, ValueCallsNeedAnOpenKeyThatStillExists) {
  TRegistry registry(Hive());
  EXPECT_THROW(registry.WriteString("A", "1"), ERegistryError);
  EXPECT_THROW(registry.ReadString("A"), ERegistryError);
  ASSERT_TRUE(registry.OpenKey("Software\\Gone", true));
  registry.CloseKey();
  EXPECT_THROW(registry.ValueExists("A"), ERegistryError);

  ASSERT_TRUE(registry.OpenKey("Software\\Gone", false));
  TRegistry(Hive()).DeleteKey("Software\\Gone");
  EXPECT_THROW(registry.WriteString("A", "1"), ERegistryError);
  EXPECT_FALSE(registry.KeyExists("Software\\Gone"));
}

TEST_F(RegistryTest, EveryChangeReplacesTheFileThroughARename) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  struct stat before {};
  ASSERT_EQ(::stat(Hive().c_str(), &before), 0);
  registry.WriteString("A", "1");
  struct stat after {};
  ASSERT_EQ(::stat(Hive().c_str(), &after), 0);
  // A rewrite in place would keep the inode; the new hive is a new file moved over the old.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  // No temporary file is left; the companion lock file stays for the next change.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"user.reg", "user.reg.lock"}));
}

// Writers side by side, each reading the hive, changing it and renaming the new one
// over it: without the lock, one's rename throws away what another wrote meanwhile.
constexpr int kWriters = 8;
constexpr int kValuesPerWriter = 25;

void AddValues(const std::filesystem::path& hive, int writer) {
  TRegistry registry(hive);
  for (int i = 0; i < kValuesPerWriter; ++i) {
    registry.OpenKey("Software\\ODBC\\ODBC.INI\\Writer" + std::to_string(writer), true);
    registry.WriteString("V" + std::to_string(i), std::to_string(writer));
    registry.OpenKey("Software\\ODBC\\ODBC.INI\\ODBC Data Sources", true);
    registry.WriteString("W" + std::to_string(writer) + "-" + std::to_string(i), "x");
  }
}

void ExpectEveryValue(const std::filesystem::path& hive) {
  TRegistry registry(hive);
  ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\ODBC Data Sources", false));
  EXPECT_EQ(registry.GetValueNames().size(), static_cast<size_t>(kWriters * kValuesPerWriter));
  for (int writer = 0; writer < kWriters; ++writer) {
    ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\Writer" + std::to_string(writer), false)) << writer;
    EXPECT_EQ(registry.GetValueNames().size(), static_cast<size_t>(kValuesPerWriter)) << writer;
  }
}

TEST_F(RegistryTest, EightThreadsAddingEntriesLoseNone) {
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) writers.emplace_back(AddValues, Hive(), writer);
  for (std::thread& writer : writers) writer.join();
  ExpectEveryValue(Hive());
}

TEST_F(RegistryTest, EightProcessesAddingEntriesLoseNone) {
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      try {
        AddValues(Hive(), writer);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectEveryValue(Hive());
}

TEST_F(RegistryTest, HiveFolderIsMadeWhenMissing) {
  TRegistry registry(dir_ / "config/nelt3-marva/user.reg");
  ASSERT_TRUE(registry.OpenKey("Software\\Values", true));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config/nelt3-marva/user.reg"));
}

TEST_F(RegistryTest, UnwritableHiveGivesAnErrorNamingTheFile) {
  WriteFileBytes(dir_ / "blocker", "a file where a folder should be");
  TRegistry registry(dir_ / "blocker/user.reg");
  try {
    registry.OpenKey("Software\\Values", true);
    FAIL() << "no error";
  } catch (const ERegistryError& error) {
    EXPECT_NE(std::string(error.what()).find("blocker/user.reg"), std::string::npos) << error.what();
  }
}

}  // namespace
