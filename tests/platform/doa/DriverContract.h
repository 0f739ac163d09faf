#pragma once

// What every backend of the data-access layer must do, as a test suite that any
// backend's tests instantiate once (include this header in exactly one source):
//
//   INSTANTIATE_TEST_SUITE_P(MyBackend, DriverContract,
//                            ::testing::Values(TDriverContractTarget{"my", MakeMyTarget}));
//
// The statements are plain SQL that the server and SQLite both accept, except for
// the cases named "...Block..." (PL/SQL) and "...SessionNls..." (alter session),
// which a backend without them skips by name.

#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "platform/doa/OracleDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

struct TDriverContractTarget {
  std::string name;
  // Makes an empty target in `dir` and returns the connect string and logon.
  std::function<TLogonParams(const TempDir& dir, std::string& connectString)> make;
};

// For a backend over SQL alone (no PL/SQL, no session settings): skips the cases
// that need them; call it from the target's `make`.
inline void SkipTheCasesOfPlsqlAndSessionSettings() {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const char* part : {"Block", "SessionNls"})
    if (test.find(part) != std::string::npos) GTEST_SKIP() << "this backend runs SQL alone";
}

inline void PrintTo(const TDriverContractTarget& target, std::ostream* out) { *out << target.name; }

class DriverContract : public ::testing::TestWithParam<TDriverContractTarget> {
 protected:
  void SetUp() override {
    std::string connectString;
    TLogonParams logon = GetParam().make(dir, connectString);
    TResolvedTarget resolved;
    driver = CreateDriverFor(connectString, resolved);
    logon.target = resolved.target;
    connection = driver->Connect(logon);
    Run("create table contract_t (id number(9) not null, name varchar2(20), code char(3), rate number(6,2), "
        "born date)");
    connection->Commit();
  }

  void Run(const std::string& text, std::vector<TBindVariable> binds = {}) {
    connection->Prepare(text)->Execute(binds);
  }

  std::vector<std::vector<Variant>> Rows(const std::string& text, std::vector<TBindVariable> binds = {}) {
    auto statement = connection->Prepare(text);
    statement->Execute(binds);
    std::vector<std::vector<Variant>> rows;
    std::vector<Variant> row;
    while (statement->Fetch(row)) rows.push_back(row);
    return rows;
  }

  long long Count() { return Rows("select count(*) from contract_t").at(0).at(0).AsInteger(); }

  TempDir dir;
  std::unique_ptr<IDriver> driver;
  std::unique_ptr<IDriverConnection> connection;
};

TEST_P(DriverContract, ColumnsAreDescribedAsDeclared) {
  auto statement = connection->Prepare("select id, name, code, rate, born from contract_t");
  std::vector<TBindVariable> none;
  statement->Execute(none);
  ASSERT_TRUE(statement->IsQuery());
  const std::vector<TColumnInfo>& columns = statement->Columns();
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0].name, "ID");
  EXPECT_EQ(columns[0].kind, TColumnKind::ckNumber);
  EXPECT_EQ(columns[0].precision, 9);
  EXPECT_EQ(columns[0].scale, 0);
  EXPECT_FALSE(columns[0].nullable);
  EXPECT_EQ(columns[1].kind, TColumnKind::ckVarchar);
  EXPECT_EQ(columns[1].width, 20);
  EXPECT_TRUE(columns[1].nullable);
  EXPECT_EQ(columns[2].kind, TColumnKind::ckChar);
  EXPECT_EQ(columns[2].width, 3);
  EXPECT_EQ(columns[3].precision, 6);
  EXPECT_EQ(columns[3].scale, 2);
  EXPECT_EQ(columns[4].kind, TColumnKind::ckDate);
  std::vector<Variant> row;
  EXPECT_FALSE(statement->Fetch(row));
}

TEST_P(DriverContract, VariablesBindByNameAndValuesComeBackTyped) {
  const std::string insert = "insert into contract_t (id, name, rate, born) values (:id, :name, :rate, :born)";
  auto statement = connection->Prepare(insert);
  std::vector<TBindVariable> binds = {{"ID", TOracleVarType::otInteger, Variant(int64_t{1})},
                                      {"NAME", TOracleVarType::otString, Variant("Шевченко")},
                                      {"RATE", TOracleVarType::otFloat, Variant(2.5)},
                                      {"BORN", TOracleVarType::otDate, Variant::FromDateTime(40000.5)},
                                      {"UNUSED", TOracleVarType::otString, Variant("ignored")}};
  statement->Execute(binds);
  EXPECT_EQ(statement->RowsProcessed(), 1);
  EXPECT_FALSE(statement->IsQuery());
  // Executed again with other values: a prepared statement is reused.
  binds[0].value = Variant(int64_t{2});
  binds[1].value = Variant::Null();
  binds[2].value = Variant::Null();
  binds[3].value = Variant::Null();
  statement->Execute(binds);

  const auto rows = Rows("select id, name, rate, born from contract_t where id = :id order by id",
                         {{"ID", TOracleVarType::otInteger, Variant(int64_t{1})}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(int64_t{1}));
  EXPECT_EQ(rows[0][1], Variant("Шевченко"));
  EXPECT_EQ(rows[0][2], Variant(2.5));
  EXPECT_EQ(rows[0][3], Variant::FromDateTime(40000.5));
  const auto nulls = Rows("select name, rate, born from contract_t where id = 2");
  ASSERT_EQ(nulls.size(), 1u);
  for (const Variant& value : nulls[0]) EXPECT_TRUE(value.IsNull());
}

TEST_P(DriverContract, ReturningIntoHandsBackTheRowId) {
  std::vector<TBindVariable> binds = {{"DOA__ROWID", TOracleVarType::otString, Variant::Null()}};
  connection->Prepare("insert into contract_t (id) values (7) returning rowid into :doa__rowid")->Execute(binds);
  ASSERT_FALSE(binds[0].value.IsEmpty());
  const auto rows = Rows("select id from contract_t where rowid = :r",
                         {{"R", TOracleVarType::otString, Variant(binds[0].value.AsText())}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(int64_t{7}));
}

TEST_P(DriverContract, AFailingStatementUndoesItselfOnly) {
  Run("insert into contract_t (id) values (1)");
  EXPECT_THROW(Run("insert into contract_t (id) values (null)"), EOracleError);
  EXPECT_EQ(Count(), 1);
  connection->Rollback();
  EXPECT_EQ(Count(), 0);
}

TEST_P(DriverContract, CommitKeepsAndRollbackUndoes) {
  Run("insert into contract_t (id) values (1)");
  connection->Commit();
  Run("insert into contract_t (id) values (2)");
  connection->Rollback();
  EXPECT_EQ(Count(), 1);
}

TEST_P(DriverContract, ErrorsAreWordedAsTheServerWordsThem) {
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {"select nothere from contract_t", 904},
      {"select * from no_such_table", 942},
      {"insert into contract_t (id) values (null)", 1400},
      {"select id from contract_t where id = :missing", 1008},
  };
  for (const auto& c : cases) {
    try {
      Run(c.text);
      ADD_FAILURE() << c.text << " did not fail";
    } catch (const EOracleError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << c.text << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).substr(0, 4), "ORA-") << c.text;
    }
  }
}

TEST_P(DriverContract, ASelectRunsAgainFromItsFirstRow) {
  Run("insert into contract_t (id) values (1)");
  Run("insert into contract_t (id) values (2)");
  auto statement = connection->Prepare("select id from contract_t order by id");
  std::vector<TBindVariable> none;
  std::vector<Variant> row;
  statement->Execute(none);
  ASSERT_TRUE(statement->Fetch(row));
  statement->Execute(none);  // before the first run was read to its end
  int rows = 0;
  while (statement->Fetch(row)) ++rows;
  EXPECT_EQ(rows, 2);
}

// A statement prepared once and run again and again takes each run's values,
// whatever their lengths, nulls among them; a select run again reads its own rows.
TEST_P(DriverContract, AStatementRunAgainTakesEachRunsValues) {
  const Variant names[] = {Variant("Іван"), Variant::Null(), Variant("Ґалаґан-Підгірський"), Variant("a"),
                           Variant("Ї 𝄞")};
  auto insert = connection->Prepare("insert into contract_t (id, name) values (:id, :name)");
  for (size_t i = 0; i < std::size(names); ++i) {
    std::vector<TBindVariable> binds = {{"ID", TOracleVarType::otInteger, Variant(static_cast<int64_t>(i))},
                                        {"NAME", TOracleVarType::otString, names[i]}};
    insert->Execute(binds);
  }
  auto select = connection->Prepare("select name, id from contract_t where id = :id");
  for (size_t i = std::size(names); i-- > 0;) {
    std::vector<TBindVariable> binds = {{"ID", TOracleVarType::otInteger, Variant(static_cast<int64_t>(i))}};
    select->Execute(binds);
    std::vector<Variant> row;
    ASSERT_TRUE(select->Fetch(row)) << i;
    EXPECT_EQ(row[0], names[i]) << i;
    EXPECT_EQ(row[1], Variant(static_cast<int64_t>(i)));
    EXPECT_FALSE(select->Fetch(row)) << i;
  }
}

// The same for a block: each run hands back its own value.
TEST_P(DriverContract, ABlockRunAgainHandsBackEachRunsValue) {
  auto block = connection->Prepare("begin :greeting := :name || '!'; end;");
  const struct {
    Variant name;
    Variant greeting;
  } cases[] = {{Variant("Ґалаґан-Підгірський"), Variant("Ґалаґан-Підгірський!")},
               {Variant("a"), Variant("a!")},
               {Variant::Null(), Variant("!")},
               {Variant(std::string(3000, 'x')), Variant(std::string(3000, 'x') + "!")}};
  for (const auto& c : cases) {
    std::vector<TBindVariable> binds = {{"NAME", TOracleVarType::otString, c.name},
                                        {"GREETING", TOracleVarType::otString, Variant::Null()}};
    block->Execute(binds);
    EXPECT_EQ(binds[1].value, c.greeting) << c.name.AsText().size();
  }
}

TEST_P(DriverContract, ANameUsedTwiceBindsOneValue) {
  std::vector<TBindVariable> binds = {{"A", TOracleVarType::otInteger, Variant(int64_t{3})}};
  Run("insert into contract_t (id, rate) values (:a, :a + 1)", binds);
  Run("insert into contract_t (id, rate) values (:a * 2, :a)", binds);
  const auto rows = Rows("select id, rate from contract_t where id = :a or rate = :a order by id", binds);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], Variant(int64_t{3}));
  EXPECT_EQ(rows[0][1].AsFloat(), 4.0);
  EXPECT_EQ(rows[1][0], Variant(int64_t{6}));
  EXPECT_EQ(rows[1][1].AsFloat(), 3.0);
}

// A variable holds one value for the whole block: each use reads what the last
// assignment left, and the value at the end is the one handed back.
TEST_P(DriverContract, ABlockHandsBackTheLastValueOfAVariableAssignedTwice) {
  std::vector<TBindVariable> binds = {{"V", TOracleVarType::otInteger, Variant(int64_t{4})},
                                      {"SEEN", TOracleVarType::otInteger, Variant::Null()},
                                      {"A", TOracleVarType::otInteger, Variant(int64_t{3})},
                                      {"NAME", TOracleVarType::otString, Variant("Іван")}};
  connection
      ->Prepare(
          "begin :v := :v + 1; :seen := :v; :v := :v * 10 + :a - :a; "
          ":name := :name || ' ' || to_char(:seen); :name := upper(:name); end;")
      ->Execute(binds);
  EXPECT_EQ(binds[0].value.AsInteger(), 50);
  EXPECT_EQ(binds[1].value.AsInteger(), 5);
  EXPECT_EQ(binds[2].value.AsInteger(), 3);
  EXPECT_EQ(binds[3].value, Variant("ІВАН 5"));
}

// Under a territory whose decimal separator is a comma, numbers and dates still
// travel as typed values, both ways.
TEST_P(DriverContract, NumbersAndDatesTravelTypedWhateverTheSessionNls) {
  Run("alter session set NLS_TERRITORY = UKRAINE");
  Run("alter session set nls_date_format = 'dd.mm.yyyy hh24:mi:ss'");
  const TDateTime born = EncodeDateTime({2011, 9, 1, 8, 30, 15, 0});
  std::vector<TBindVariable> binds = {{"ID", TOracleVarType::otInteger, Variant(int64_t{1234567})},
                                      {"RATE", TOracleVarType::otFloat, Variant(2.5)},
                                      {"BORN", TOracleVarType::otDate, Variant::FromDateTime(born)}};
  Run("insert into contract_t (id, rate, born) values (:id, :rate, :born)", binds);
  const auto rows =
      Rows("select id, rate, rate * 2, born, born + 1 from contract_t where rate = :rate and born = :born and id = :id",
           binds);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(int64_t{1234567}));
  EXPECT_EQ(rows[0][1], Variant(2.5));
  EXPECT_EQ(rows[0][2].AsFloat(), 5.0);
  EXPECT_EQ(rows[0][3], Variant::FromDateTime(born));
  EXPECT_EQ(rows[0][4], Variant::FromDateTime(born + 1));
  std::vector<TBindVariable> block = {{"HALF", TOracleVarType::otFloat, Variant(0.25)},
                                      {"DAY", TOracleVarType::otDate, Variant::FromDateTime(born)},
                                      {"COPY", TOracleVarType::otDate, Variant::Null()}};
  connection->Prepare("begin :half := :half * 2; :copy := :day; end;")->Execute(block);
  EXPECT_EQ(block[0].value, Variant(0.5));
  EXPECT_EQ(block[2].value, Variant::FromDateTime(born));
}
