#include "DriverContract.h"

#include "OdbcTestTarget.h"
#include "core/Errors.h"
#include "core/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Parts of the contract only a real Oracle server can show through its driver:
// the SQLite driver reports names as written, no NOT NULL marks and no scales; it
// knows no "returning ... into"; its messages carry no ORA- codes. What the
// backend does with these is tested below against what the SQLite driver does
// report.
void SkipWhatTheSqliteDriverCannotShow() {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const char* name :
       {"ColumnsAreDescribedAsDeclared", "ReturningIntoHandsBackTheRowId", "ErrorsAreWordedAsTheServerWordsThem"})
    if (StartsWith(test, name)) GTEST_SKIP() << "the SQLite ODBC driver cannot report this as a server does";
}

TLogonParams MakeOdbcTarget(const TempDir& dir, std::string& connectString) {
  ConfigureOdbcForTests();
  SkipWhatTheSqliteDriverCannotShow();
  SkipTheCasesOfPlsqlAndSessionSettings();
  connectString = OdbcTestConnectString(dir / "contract.db");
  return {"tester", "secret", ""};
}

// The contract's fixture (a connection to a fresh file with the table contract_t)
// serves the tests of what the contract does not cover.
class OdbcDriverTest : public DriverContract {
 protected:
  EOracleError ErrorOf(const std::string& text, std::vector<TBindVariable> binds = {}) {
    try {
      Run(text, binds);
    } catch (const EOracleError& error) {
      return error;
    }
    ADD_FAILURE() << text << " did not fail";
    return EOracleError(-1, "");
  }

  static TBindVariable Int(const char* name, int64_t value) {
    return {name, TOracleVarType::otInteger, Variant(value)};
  }
};

TEST_P(OdbcDriverTest, ADataSourceNameAndAConnectionStringReachTheirFiles) {
  ConfigureOdbcForTests();
  std::filesystem::remove(OdbcTestDsnFile());
  TResolvedTarget resolved;
  // The user and the password travel brace-quoted (the SQLite driver ignores both,
  // and reads no braces: no "key=" in them here).
  auto dsnDriver = CreateDriverFor(kOdbcTestDsn, resolved);
  EXPECT_EQ(resolved.driverName, "odbc");
  {
    auto viaDsn = dsnDriver->Connect({"us;er", "p}w;x", resolved.target});
    std::vector<TBindVariable> none;
    viaDsn->Prepare("create table dsn_marker (id number(9))")->Execute(none);
    viaDsn->Commit();
  }
  // The file the data source names is the one the connection string opens.
  auto viaFile = ConnectOdbcTestFile(OdbcTestDsnFile());
  std::vector<TBindVariable> none;
  auto statement = viaFile->Prepare("select count(*) from dsn_marker");
  statement->Execute(none);
  std::vector<Variant> row;
  ASSERT_TRUE(statement->Fetch(row));
  EXPECT_EQ(row[0].AsInteger(), 0);
}

TEST_P(OdbcDriverTest, LogonValuesNeverChangeTheConnection) {
  // The SQLite driver reads no braces, so a quoted value would reach it as
  // attributes of its own: the data source gets the values apart, a connection
  // string refuses them.
  ConfigureOdbcForTests();
  std::filesystem::remove(OdbcTestDsnFile());
  const std::filesystem::path other = dir / "other.db";
  const std::string attacks[] = {"x;Database=" + other.string() + ";y", "}};Database=" + other.string() + ";{",
                                 "x;DSN=" + std::string(kOdbcTestDsn) + ";Database=" + other.string()};
  int table = 0;
  for (const std::string& attack : attacks) {
    for (const bool asPassword : {true, false}) {
      const std::string user = asPassword ? "marva" : attack;
      const std::string password = asPassword ? attack : "secret";
      TResolvedTarget resolved;
      auto odbc = CreateDriverFor(kOdbcTestDsn, resolved);
      {
        auto viaDsn = odbc->Connect({user, password, kOdbcTestDsn});
        std::vector<TBindVariable> none;
        viaDsn->Prepare("create table marker_" + std::to_string(++table) + " (id number(9))")->Execute(none);
        viaDsn->Commit();
      }
      EXPECT_THROW(odbc->Connect({user, password, OdbcTestConnectString(dir / "school.db")}), EDatabaseError) << attack;
      EXPECT_FALSE(std::filesystem::exists(other)) << attack;
    }
  }
  // Every table went into the data source's own file.
  auto viaFile = ConnectOdbcTestFile(OdbcTestDsnFile());
  std::vector<TBindVariable> none;
  auto count = viaFile->Prepare("select count(*) from sqlite_master where name like 'marker_%'");
  count->Execute(none);
  std::vector<Variant> row;
  ASSERT_TRUE(count->Fetch(row));
  EXPECT_EQ(row[0].AsInteger(), table);
  EXPECT_FALSE(std::filesystem::exists(dir / "school.db"));
}

TEST_P(OdbcDriverTest, AFailedConnectNamesTheStateAndNeverThePassword) {
  TResolvedTarget resolved;
  auto missingDriver = CreateDriverFor("odbc:no such source", resolved);
  try {
    missingDriver->Connect({"marva", "s3cret}pass", resolved.target});
    FAIL() << "connected to a data source that does not exist";
  } catch (const EOracleError& error) {
    const std::string message = error.what();
    EXPECT_EQ(error.ErrorCode(), 0);
    EXPECT_NE(message.find("IM002"), std::string::npos) << message;
    EXPECT_NE(message.substr(0, 4), "ORA-");
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
  }
}

TEST_P(OdbcDriverTest, DriverErrorsKeepAnOracleTextAndNameTheStateOtherwise) {
  Run("create trigger no_negative before insert on contract_t when new.id < 0 "
      "begin select raise(abort, 'ORA-20001: Номер не може бути від''ємним'); end");
  const EOracleError raised = ErrorOf("insert into contract_t (id) values (:id)", {Int("ID", -1)});
  EXPECT_EQ(raised.ErrorCode(), 20001);
  EXPECT_EQ(std::string(raised.what()).rfind("ORA-20001: Номер не може бути від'ємним", 0), 0u) << raised.what();

  const EOracleError unknown = ErrorOf("select * from no_such_table");
  EXPECT_EQ(unknown.ErrorCode(), 0);
  EXPECT_EQ(std::string(unknown.what()).rfind("Помилка драйвера бази даних HY000 під час підготовки інструкції: ", 0),
            0u)
      << unknown.what();
  EXPECT_NE(std::string(unknown.what()).find("no such table: no_such_table"), std::string::npos);

  const EOracleError unbound = ErrorOf("select id from contract_t where id = :id and name = :name", {Int("ID", 1)});
  EXPECT_EQ(unbound.ErrorCode(), 1008);
  EXPECT_STREQ(unbound.what(), "ORA-01008: not all variables bound");
}

TEST_P(OdbcDriverTest, ANameUsedTwiceBindsTwice) {
  auto insert = connection->Prepare("insert into contract_t (id, name) values (:id, 'n' || :id)");
  for (int64_t id = 1; id <= 3; ++id) {
    std::vector<TBindVariable> binds = {Int("ID", id)};
    insert->Execute(binds);
    EXPECT_EQ(insert->RowsProcessed(), 1);
  }
  const auto rows = Rows("select id, name from contract_t where id = :a or id = :a + 1 order by id", {Int("A", 2)});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], Variant(int64_t{2}));
  EXPECT_EQ(rows[0][1], Variant("n2"));
  EXPECT_EQ(rows[1][0], Variant(int64_t{3}));
}

TEST_P(OdbcDriverTest, AStatementRunsManyTimesAndCountsItsRows) {
  auto insert = connection->Prepare("insert into contract_t (id, name) values (:id, :name)");
  for (int64_t id = 1; id <= 50; ++id) {
    std::vector<TBindVariable> binds = {Int("ID", id), {"NAME", TOracleVarType::otString, Variant("учень")}};
    insert->Execute(binds);
  }
  auto update = connection->Prepare("update contract_t set code = 'X' where id > :n");
  const struct {
    int64_t n;
    long long rows;
  } cases[] = {{40, 10}, {0, 50}, {50, 0}};
  for (const auto& c : cases) {
    std::vector<TBindVariable> binds = {Int("N", c.n)};
    update->Execute(binds);
    EXPECT_FALSE(update->IsQuery());
    EXPECT_EQ(update->RowsProcessed(), c.rows) << c.n;
  }
}

TEST_P(OdbcDriverTest, DatesKeepTheirTimeOfDay) {
  const TDateTime values[] = {EncodeDate(2024, 2, 29), EncodeDateTime({1900, 3, 1, 6, 30, 0, 0}),
                              EncodeDateTime({2099, 12, 31, 23, 59, 59, 0})};
  auto insert = connection->Prepare("insert into contract_t (id, born) values (:id, :born)");
  int64_t id = 0;
  for (const TDateTime value : values) {
    std::vector<TBindVariable> binds = {Int("ID", ++id),
                                        {"BORN", TOracleVarType::otDate, Variant::FromDateTime(value)}};
    insert->Execute(binds);
  }
  const auto rows = Rows("select born from contract_t order by id");
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], Variant::FromDateTime(values[i])) << i;
  // A date compares as a date when it comes back bound.
  const auto found = Rows("select id from contract_t where born = :born",
                          {{"BORN", TOracleVarType::otDate, Variant::FromDateTime(values[1])}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0][0], Variant(int64_t{2}));
}

TEST_P(OdbcDriverTest, NumberColumnsReadTheSameWithEitherDecimalSeparator) {
  // A server under a decimal-comma territory writes a number's text with a comma;
  // SQLite keeps such a text as it is in a NUMBER column and hands it over so.
  Run("insert into contract_t (id, rate) values (1, '2,5')");
  Run("insert into contract_t (id, rate) values (2, ',25')");
  Run("insert into contract_t (id, rate) values (3, :rate)", {{"RATE", TOracleVarType::otFloat, Variant(-1.75)}});
  const auto rows = Rows("select rate from contract_t order by id");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], Variant(2.5));
  EXPECT_EQ(rows[1][0], Variant(0.25));
  EXPECT_EQ(rows[2][0], Variant(-1.75));
}

TEST_P(OdbcDriverTest, UnicodeTextSurvivesValuesLiteralsAndNames) {
  const std::string name = "Ґалаґан Їжак € 𝄞";
  Run("insert into contract_t (id, name) values (1, :name)", {{"NAME", TOracleVarType::otString, Variant(name)}});
  auto statement = connection->Prepare("select name, 'Київ' as \"Місто\" from contract_t where name = :name");
  std::vector<TBindVariable> binds = {{"NAME", TOracleVarType::otString, Variant(name)}};
  statement->Execute(binds);
  ASSERT_EQ(statement->Columns().size(), 2u);
  EXPECT_EQ(statement->Columns()[1].name, "Місто");
  std::vector<Variant> row;
  ASSERT_TRUE(statement->Fetch(row));
  EXPECT_EQ(row[0], Variant(name));
  EXPECT_EQ(row[1], Variant("Київ"));
}

TEST_P(OdbcDriverTest, LongTextsArriveWhole) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "Ї" + std::to_string(i % 10);
  Run("create table note (body clob)");
  Run("insert into note (body) values (:body)", {{"BODY", TOracleVarType::otCLOB, Variant(text)}});
  const auto rows = Rows("select body from note");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(text));
}

// SQLite keeps a text longer than its column's declared width; the backend reads
// it whole, and the columns after it too.
TEST_P(OdbcDriverTest, ATextLongerThanItsColumnArrivesWhole) {
  const std::string name = "Ґалаґан-Підгірський Олександр Вікторович";
  Run("insert into contract_t (id, name, code) values (1, :name, 'abc')",
      {{"NAME", TOracleVarType::otString, Variant(name)}});
  const auto rows = Rows("select name, code, id from contract_t");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(name));
  EXPECT_EQ(rows[0][1], Variant("abc"));
  EXPECT_EQ(rows[0][2], Variant(int64_t{1}));
}

TEST_P(OdbcDriverTest, ColumnKindsAndSizesComeFromTheDriver) {
  auto statement = connection->Prepare("select id, name, code, born from contract_t");
  std::vector<TBindVariable> none;
  statement->Execute(none);
  const auto& columns = statement->Columns();
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].kind, TColumnKind::ckNumber);
  EXPECT_EQ(columns[0].precision, 9);
  EXPECT_EQ(columns[1].kind, TColumnKind::ckVarchar);
  EXPECT_EQ(columns[1].width, 20);
  EXPECT_EQ(columns[2].kind, TColumnKind::ckChar);
  EXPECT_EQ(columns[2].width, 3);
  EXPECT_EQ(columns[3].kind, TColumnKind::ckDate);
}

TEST_P(OdbcDriverTest, ClosingTheConnectionRollsBackWhatWasNotCommitted) {
  Run("insert into contract_t (id) values (1)");
  connection->Commit();
  Run("insert into contract_t (id) values (2)");
  connection.reset();
  connection = ConnectOdbcTestFile(dir / "contract.db");
  const auto rows = Rows("select id from contract_t");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(int64_t{1}));
}

TEST_P(OdbcDriverTest, AStatementOutlivingItsConnectionIsStillFreedSafely) {
  auto statement = connection->Prepare("select id from contract_t");
  connection.reset();
  std::vector<TBindVariable> none;
  statement->Execute(none);
  std::vector<Variant> row;
  EXPECT_FALSE(statement->Fetch(row));
}

INSTANTIATE_TEST_SUITE_P(Odbc, DriverContract, ::testing::Values(TDriverContractTarget{"odbc", MakeOdbcTarget}));

INSTANTIATE_TEST_SUITE_P(Odbc, OdbcDriverTest, ::testing::Values(TDriverContractTarget{"odbc", MakeOdbcTarget}));

}  // namespace
