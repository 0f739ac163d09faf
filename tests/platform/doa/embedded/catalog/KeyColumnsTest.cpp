#include "../EngineFixture.h"
#include "platform/doa/embedded/values/Functions.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

namespace {

using ::testing::HasSubstr;

// A connection to the engine's file, as a SQLite tool has it: without the engine's
// functions unless told to register them.
class RawSqlite {
 public:
  explicit RawSqlite(const std::string& path, bool engineFunctions = false) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_busy_timeout(db_, 5000);
    if (engineFunctions) RegisterOracleFunctions(db_, &session_);
  }
  ~RawSqlite() { sqlite3_close(db_); }
  RawSqlite(const RawSqlite&) = delete;
  RawSqlite& operator=(const RawSqlite&) = delete;

  // The first column of each row, one a line; SQLite's message when it fails.
  std::string Answer(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    std::string out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out += (out.empty() ? "" : "\n") + std::string(text ? reinterpret_cast<const char*>(text) : "<null>");
    }
    if (rc != SQLITE_DONE) out = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  SessionState session_;
};

class KeyColumnsTest : public EngineTest {
 protected:
  void IndexTheExpressionAsFilesMadeBefore();
  void ExpectTheKeyToWork(const std::string& broken);

  KeyColumnsTest() {
    Exec(
        "create table department (department_id varchar2(12) primary key, department_name varchar2(30) not null, "
        "short_name varchar2(10), study_year_id number(10))");
    Exec("insert into department values ('D1', '5-А', null, 1)");
    Exec("insert into department values ('D2', ' 6-б ', '6б', 1)");
  }
};

TEST_F(KeyColumnsTest, AUniqueExpressionKeyHoldsForInsertsAndUpdatesWithUkrainianCase) {
  Exec("create unique index uk_department_name on department (upper(trim(department_name)), study_year_id)");
  const std::string broken = "ORA-00001: unique constraint (MARVA.UK_DEPARTMENT_NAME) violated";
  EXPECT_EQ(Error("insert into department values ('D3', ' 5-а', null, 1)"), broken);
  EXPECT_EQ(Error("update department set department_name = '6-Б' where department_id = 'D1'"), broken);
  Exec("insert into department values ('D3', '5-а', null, 2)");
  Exec("update department set department_name = 'ґ-є' where department_id = 'D1'");
  EXPECT_EQ(Rows("select department_id from department where upper(trim(department_name)) = :name order by 1",
                 {{"NAME", Variant("Ґ-Є")}}),
            (std::vector<std::string>{"D1"}));
  EXPECT_EQ(Rows("select department_id from department where upper(trim(department_name)) = '5-А' order by 1"),
            (std::vector<std::string>{"D3"}));
  EXPECT_EQ(Error("insert into department values ('D4', 'Ґ-є ', null, 1)"), broken);
}

TEST_F(KeyColumnsTest, APlainSqliteToolChecksAndReadsTheFileAndCannotWriteAKeyWrong) {
  Exec("create index ix_department_name on department (upper(trim(department_name)))");
  Exec("create unique index uk_department_short on department (lower(short_name), study_year_id)");
  RawSqlite plain(path_);
  EXPECT_EQ(plain.Answer("pragma integrity_check"), "ok");
  EXPECT_EQ(plain.Answer("select department_id || '|' || department_name from department order by 1"),
            "D1|5-А\nD2| 6-б ");
  // Without the engine's functions the key of a new or changed name cannot be made:
  // the write is refused whole, and a write the keys do not depend on goes through.
  EXPECT_THAT(plain.Answer("insert into department (department_id, department_name) values ('D9', 'x')"),
              HasSubstr("no such function: ora_"));
  EXPECT_THAT(plain.Answer("update department set short_name = 'x'"), HasSubstr("no such function: ora_"));
  EXPECT_EQ(plain.Answer("update department set study_year_id = 2"), "");
  EXPECT_EQ(plain.Answer("select count(*) from department where study_year_id = 2 and short_name is not 'x'"), "2");
  EXPECT_EQ(plain.Answer("pragma integrity_check"), "ok");
}

TEST_F(KeyColumnsTest, DroppingTheIndexTakesItsKeyColumnsAlong) {
  Exec("create index ix_department_name on department (upper(trim(department_name)), study_year_id)");
  RawSqlite plain(path_);
  EXPECT_EQ(plain.Answer("select count(*) from pragma_table_info('department')"), "5");
  Exec("drop index ix_department_name");
  EXPECT_EQ(plain.Answer("select count(*) from pragma_table_info('department')"), "4");
  EXPECT_EQ(plain.Answer("insert into department (department_id, department_name) values ('D9', 'x')"), "");
  Exec("create index ix_department_name on department (upper(trim(department_name)), study_year_id)");
  EXPECT_EQ(Rows("select department_id from department where upper(trim(department_name)) = 'X'"),
            (std::vector<std::string>{"D9"}));
  Exec("drop table department");
  EXPECT_EQ(plain.Answer("select count(*) from sqlite_master where sql like '%ora$ix_department_name%'"), "0");
}

// The row of nulls an outer join adds has null key columns: a key that is not null
// for nulls is worked out there, not read.
TEST_F(KeyColumnsTest, AnOuterJoinsRowOfNullsGivesEachKeyItsOwnValue) {
  Exec("create table pupil (pupil_id varchar2(12), department_id varchar2(12))");
  Exec("insert into pupil values ('P1', 'D2')");
  Exec("insert into pupil values ('P2', 'D7')");
  Exec("create index ix_department_short on department (nvl(short_name, 'немає'))");
  Exec("create index ix_department_name on department (upper(department_name))");
  EXPECT_EQ(Rows("select p.pupil_id, nvl(d.short_name, 'немає'), upper(d.department_name) from pupil p, department d "
                 "where d.department_id(+) = p.department_id order by 1"),
            (std::vector<std::string>{"P1|6б| 6-Б ", "P2|немає|<null>"}));
}

// Files made before kept the expression itself in the index: the engine is closed
// and the index made again that way.
void KeyColumnsTest::IndexTheExpressionAsFilesMadeBefore() {
  engine_->Commit();
  engine_.reset();
  RawSqlite earlier(path_, true);
  ASSERT_EQ(earlier.Answer("CREATE UNIQUE INDEX \"uk_department_name\" ON \"department\" "
                           "(ora_upper(ora_trim(\"department_name\")), \"study_year_id\")"),
            "");
  ASSERT_EQ(earlier.Answer("insert into ora$objects values ('MARVA', 'UK_DEPARTMENT_NAME', 'INDEX', "
                           "'uk_department_name', 'MARVA.DEPARTMENT', '')"),
            "");
  ASSERT_EQ(earlier.Answer("insert into ora$constraints values ('MARVA', 'UK_DEPARTMENT_NAME', 'DEPARTMENT', 'U', "
                           "'STUDY_YEAR_ID', '', '', '')"),
            "");
  ASSERT_THAT(RawSqlite(path_).Answer("pragma integrity_check"), HasSubstr("ora_upper"));
}

// The unique key holds and the expression finds its rows.
void KeyColumnsTest::ExpectTheKeyToWork(const std::string& broken) {
  EXPECT_EQ(Error("insert into department values ('D3', '6-Б', null, 1)"), broken);
  Exec("insert into department values ('D3', '6-Б', null, 2)");
  EXPECT_EQ(Rows("select department_id from department where upper(trim(department_name)) = '6-Б' order by 1"),
            (std::vector<std::string>{"D2", "D3"}));
  EXPECT_EQ(Rows("select index_name, uniqueness from user_indexes"),
            (std::vector<std::string>{"UK_DEPARTMENT_NAME|UNIQUE"}));
}

TEST_F(KeyColumnsTest, AnIndexOfTheExpressionItselfIsMovedToAKeyColumnWhenTheFileOpens) {
  IndexTheExpressionAsFilesMadeBefore();
  engine_ = std::make_unique<EmbeddedEngine>(path_);
  engine_->Logon("MARVA", "secret");
  RawSqlite plain(path_);
  EXPECT_EQ(plain.Answer("pragma integrity_check"), "ok");
  ExpectTheKeyToWork("ORA-00001: unique constraint (MARVA.UK_DEPARTMENT_NAME) violated");
  // A second session finds nothing left to move.
  EmbeddedEngine second(path_);
  EXPECT_EQ(plain.Answer("pragma integrity_check"), "ok");
}

// Another session writing for longer than the wait: the file keeps the index it
// had, which works as it did (naming the table when a row breaks it), and is
// moved when the file is next opened.
TEST_F(KeyColumnsTest, AFileOthersHoldWhenItOpensKeepsItsIndexAndWorks) {
  IndexTheExpressionAsFilesMadeBefore();
  {
    RawSqlite writer(path_);
    ASSERT_EQ(writer.Answer("begin immediate"), "");
    engine_ = std::make_unique<EmbeddedEngine>(path_);
    ASSERT_EQ(writer.Answer("rollback"), "");
  }
  engine_->Logon("MARVA", "secret");
  EXPECT_THAT(RawSqlite(path_).Answer("pragma integrity_check"), HasSubstr("ora_upper"));
  ExpectTheKeyToWork("ORA-00001: unique constraint (MARVA.DEPARTMENT) violated");
  engine_->Commit();
  EmbeddedEngine later(path_);
  EXPECT_EQ(RawSqlite(path_).Answer("pragma integrity_check"), "ok");
}

}  // namespace
