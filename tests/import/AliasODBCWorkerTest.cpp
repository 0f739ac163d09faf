#include "import/AliasODBCWorker.h"

#include "KilledChild.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "core/Errors.h"
#include "core/ProcessMark.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

const std::string kList = "Software\\ODBC\\ODBC.INI\\ODBC Data Sources";
const std::string kOdbcIni = "Software\\ODBC\\ODBC.INI\\";

// A registry accessor that fails where a test tells it to.
class TFailingRegistry : public TRegistry {
 public:
  using TRegistry::TRegistry;
  std::string failWriteOf;        // WriteString of this value name throws
  bool refuseCreating = false;    // OpenKey with create returns false
  bool failRemoval = false;       // DeleteValue and DeleteKey throw
  int* deleteKeyCalls = nullptr;  // counted where the test can still read it after release

  bool OpenKey(const std::string& path, bool canCreate) override {
    if (canCreate && refuseCreating) return false;
    return TRegistry::OpenKey(path, canCreate);
  }
  void WriteString(const std::string& name, const std::string& value) override {
    if (name == failWriteOf) throw ERegistryError("disk full");
    TRegistry::WriteString(name, value);
  }
  bool DeleteValue(const std::string& name) override {
    if (failRemoval) throw ERegistryError("cannot delete value");
    return TRegistry::DeleteValue(name);
  }
  bool DeleteKey(const std::string& path) override {
    if (deleteKeyCalls != nullptr) ++*deleteKeyCalls;
    if (failRemoval) throw ERegistryError("cannot delete key");
    return TRegistry::DeleteKey(path);
  }
};

class AliasODBCWorkerTest : public ::testing::Test {
 protected:
  std::filesystem::path Hive() const { return dir_ / "user.reg"; }

  // Makes a TFailingRegistry on the test hive and keeps a pointer to it.
  CAliasODBCWorker::TRegistryFactory FailingFactory(TFailingRegistry*& made) {
    return [this, &made] {
      auto registry = std::make_unique<TFailingRegistry>(Hive());
      made = registry.get();
      return registry;
    };
  }

  std::string ListValue(const std::string& name) {
    TRegistry registry(Hive());
    EXPECT_TRUE(registry.OpenKey(kList, false));
    return registry.ReadString(name, "<absent>");
  }

  std::vector<std::pair<std::string, std::string>> DataSourceValues(const std::string& name) {
    TRegistry registry(Hive());
    std::vector<std::pair<std::string, std::string>> values;
    if (!registry.OpenKey(kOdbcIni + name, false)) return values;
    for (const std::string& value : registry.GetValueNames()) values.emplace_back(value, registry.ReadString(value));
    return values;
  }

  TempDir dir_;
  ScopedEnv hive_{"NELT3MARVA_REGISTRY", Hive().c_str()};
};

TEST_F(AliasODBCWorkerTest, WithoutCreateFlagTheNameIsThePathAndTheRegistryIsUntouched) {
  int registriesMade = 0;
  {
    CAliasODBCWorker worker("  /srv/nelt3/ Школа 5  ", false, [&] {
      ++registriesMade;
      return std::make_unique<TRegistry>(Hive());
    });
    EXPECT_EQ(worker.GetBaseName(), "  /srv/nelt3/ Школа 5  ");
  }
  EXPECT_EQ(registriesMade, 0);
  EXPECT_FALSE(std::filesystem::exists(Hive()));
  CAliasODBCWorker emptyPath("", false);
  EXPECT_EQ(emptyPath.GetBaseName(), "");
}

TEST_F(AliasODBCWorkerTest, RegistersTheDataSourceWithItsEntriesInOrder) {
  CAliasODBCWorker worker("  /srv/nelt3/Школа 5/  ", true);
  std::string name = worker.GetBaseName();
  EXPECT_TRUE(std::regex_match(name, std::regex("ODBC[0-9QWERTYUIOPASDFGHJKLZXCVBNM]{12}"))) << name;

  EXPECT_EQ(ListValue(name), "Microsoft Visual FoxPro Driver");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Nelt3MarvaOwner", ThisProcessMark()},
      {"BackgroundFetch", "Yes"},
      {"Collate", "Machine"},
      {"Deleted", "Yes"},
      {"Description", ""},
      {"Driver", "C:\\WINNT\\system32\\vfpodbc.dll"},
      {"Exclusive", "No"},
      {"Null", "Yes"},
      {"SetNoCountOn", "No"},
      {"SourceDB", "/srv/nelt3/Школа 5/"},
      {"SourceType", "DBF"},
  };
  EXPECT_EQ(DataSourceValues(name), expected);
}

TEST_F(AliasODBCWorkerTest, ReleaseRemovesItsOwnDataSourceOnly) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey(kList, false));
  registry.WriteString("dBASE Files", "Microsoft dBase Driver");
  std::string first;
  std::string second;
  {
    CAliasODBCWorker one("/a", true);
    first = one.GetBaseName();
    {
      CAliasODBCWorker two("/b", true);
      second = two.GetBaseName();
      EXPECT_NE(first, second);
      EXPECT_EQ(DataSourceValues(second).at(9).second, "/b");
    }
    EXPECT_EQ(ListValue(second), "<absent>");
    EXPECT_FALSE(registry.KeyExists(kOdbcIni + second));
    EXPECT_EQ(ListValue(first), "Microsoft Visual FoxPro Driver");
    EXPECT_EQ(DataSourceValues(first).at(9).second, "/a");
  }
  EXPECT_EQ(ListValue(first), "<absent>");
  EXPECT_FALSE(registry.KeyExists(kOdbcIni + first));
  EXPECT_EQ(ListValue("dBASE Files"), "Microsoft dBase Driver");
  EXPECT_TRUE(registry.KeyExists(kList));
}

// A run killed outright cannot remove its data source: the next registration does,
// and leaves every data source of a running process and every one not made here.
TEST_F(AliasODBCWorkerTest, ADataSourceOfAKilledRunIsRemovedByTheNextRegistration) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.OpenKey(kList, false));
  registry.WriteString("dBASE Files", "Microsoft dBase Driver");
  ASSERT_TRUE(registry.OpenKey(kOdbcIni + "dBASE Files", true));
  registry.WriteString("Driver", "dbase.so");
  const std::string killed = MarkOfKilledChild([] {
    // Released never: the child is killed while it holds the data source.
    (new CAliasODBCWorker("/killed", true))->GetBaseName();
  });
  ASSERT_TRUE(registry.OpenKey(kList, false));
  std::vector<std::string> left;
  for (const std::string& name : registry.GetValueNames())
    if (name != "dBASE Files") left.push_back(name);
  ASSERT_EQ(left.size(), 1u) << "the killed child left no data source";
  ASSERT_EQ(DataSourceValues(left[0]).at(0).second, killed);

  CAliasODBCWorker running("/running", true);
  const std::string runningSource = running.GetBaseName();
  CAliasODBCWorker next("/next", true);
  const std::string nextSource = next.GetBaseName();
  EXPECT_EQ(ListValue(left[0]), "<absent>");
  EXPECT_FALSE(registry.KeyExists(kOdbcIni + left[0]));
  EXPECT_EQ(ListValue(runningSource), "Microsoft Visual FoxPro Driver");
  EXPECT_EQ(DataSourceValues(runningSource).at(9).second, "/running");
  EXPECT_EQ(ListValue(nextSource), "Microsoft Visual FoxPro Driver");
  EXPECT_EQ(ListValue("dBASE Files"), "Microsoft dBase Driver");
  EXPECT_TRUE(registry.KeyExists(kOdbcIni + "dBASE Files"));
}

TEST_F(AliasODBCWorkerTest, ReleasedWithoutGetBaseNameWritesNothing) {
  { CAliasODBCWorker worker("/srv/nelt3", true); }
  EXPECT_FALSE(std::filesystem::exists(Hive()));
}

TEST_F(AliasODBCWorkerTest, EmptyPathWithCreateFlagIsAnAssertionBeforeAnyRegistryWork) {
  int registriesMade = 0;
  try {
    CAliasODBCWorker worker("", true, [&] {
      ++registriesMade;
      return std::make_unique<TRegistry>(Hive());
    });
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& error) {
    EXPECT_STREQ(error.what(), "CAliasODBCWorker.Create: шлях не вказаний\r\n");
  }
  EXPECT_EQ(registriesMade, 0);
}

TEST_F(AliasODBCWorkerTest, MissingListKeyIsAnAssertionAndNothingIsWritten) {
  TRegistry registry(Hive());
  ASSERT_TRUE(registry.DeleteKey(kList));
  std::string hiveBefore = ReadFileBytes(Hive());
  CAliasODBCWorker worker("/srv/nelt3", true);
  try {
    worker.GetBaseName();
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& error) {
    EXPECT_STREQ(error.what(), "CAliasODBCWorker.GetBaseName: ключ не создан\r\n");
  }
  EXPECT_EQ(ReadFileBytes(Hive()), hiveBefore);
}

TEST_F(AliasODBCWorkerTest, AFailedValueTakesTheListEntryBackButStillGivesTheName) {
  TFailingRegistry* registry = nullptr;
  CAliasODBCWorker worker("/srv/nelt3", true, FailingFactory(registry));
  registry->failWriteOf = "Driver";
  std::string name = worker.GetBaseName();
  EXPECT_EQ(name.substr(0, 4), "ODBC");
  EXPECT_EQ(ListValue(name), "<absent>");
  // The key keeps what was written before the failure (the owner and four values)
  // until the worker goes.
  EXPECT_EQ(DataSourceValues(name).size(), 5u);
}

TEST_F(AliasODBCWorkerTest, DataSourceKeyThatCannotBeCreatedTakesTheListEntryBack) {
  TFailingRegistry* registry = nullptr;
  CAliasODBCWorker worker("/srv/nelt3", true, FailingFactory(registry));
  registry->refuseCreating = true;
  std::string name = worker.GetBaseName();
  EXPECT_EQ(name.size(), 16u);
  EXPECT_EQ(ListValue(name), "<absent>");
  EXPECT_FALSE(TRegistry(Hive()).KeyExists(kOdbcIni + name));
}

TEST_F(AliasODBCWorkerTest, RemovalFailuresAreIgnoredAndTheKeyIsStillTried) {
  TFailingRegistry* registry = nullptr;
  int deleteKeyCalls = 0;
  auto worker = std::make_unique<CAliasODBCWorker>("/srv/nelt3", true, FailingFactory(registry));
  std::string name = worker->GetBaseName();
  registry->failRemoval = true;
  registry->deleteKeyCalls = &deleteKeyCalls;
  EXPECT_NO_THROW(worker.reset());
  EXPECT_EQ(deleteKeyCalls, 1) << "the key removal runs after the list value removal failed";
  EXPECT_EQ(ListValue(name), "Microsoft Visual FoxPro Driver");
}

}  // namespace
