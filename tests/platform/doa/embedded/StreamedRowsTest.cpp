#include "EngineFixture.h"

#include <string>
#include <vector>

namespace {

std::string LineOf(const std::vector<Variant>& row) {
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i].AsTextOr("<null>");
  return line;
}

// A select's rows read one at a time as they are stepped.
class StreamedRowsTest : public EngineTest {
 protected:
  StreamedRowsTest() {
    Exec("create table t (n number(3) primary key, s varchar2(10))");
    Exec("create table u (n number(3))");
    for (int n = 1; n <= 5; ++n) Exec("insert into t values (" + std::to_string(n) + ", 'r" + std::to_string(n) + "')");
    Exec("create function tenfold(x number) return number is begin return x * 10; end;");
    Exec("create view tv as select n, tenfold(n) ten, sysdate - sysdate zero from t");
    Exec("create sequence seq_t");
    engine_->Commit();
  }

  std::vector<std::string> Streamed(const std::string& text) {
    auto stmt = engine_->Prepare(text);
    stmt->Open();
    std::vector<std::string> rows;
    std::vector<Variant> row;
    while (stmt->FetchRow(row)) rows.push_back(LineOf(row));
    return rows;
  }

  std::string Next(EmbeddedStatement& stmt) {
    std::vector<Variant> row;
    return stmt.FetchRow(row) ? LineOf(row) : "<end>";
  }
};

TEST_F(StreamedRowsTest, RowsAreThoseOfTheWholeSelect) {
  for (const char* text : {
           "select n, s from t",
           "select s from t order by n desc",
           "select n from t where rownum <= 3",
           "select tenfold(n), sysdate - sysdate from t",
           "select n, ten, zero from tv where n > 2",
           "select seq_t.nextval - seq_t.currval, n from t",
           "select count(*), max(s) from t",
           "select n from t where n > 9",
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Streamed(text), Rows(text));
  }
}

TEST_F(StreamedRowsTest, OtherStatementsRunBetweenFetches) {
  auto select = engine_->Prepare("select n from t order by n");
  select->Open();
  EXPECT_EQ(Next(*select), "1");
  Exec("insert into u values (1)");
  EXPECT_EQ(Rows("select count(*) from u"), std::vector<std::string>{"1"});
  engine_->Commit();
  EXPECT_EQ(Next(*select), "2");
  Exec("insert into u values (2)");
  EXPECT_EQ(Next(*select), "3");
  engine_->Commit();
  EXPECT_EQ(Next(*select), "4");
  EXPECT_EQ(Next(*select), "5");
  EXPECT_EQ(Next(*select), "<end>");
  EXPECT_EQ(Rows("select n from u order by n"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(StreamedRowsTest, AnErrorOfARowIsRaisedAsItIsFetched) {
  const std::string text = "select 10 / (n - 3) from t order by n";
  const std::string whole = Error(text);
  ASSERT_NE(whole, "");
  auto select = engine_->Prepare(text);
  select->Open();
  EXPECT_EQ(Next(*select), "-5");
  EXPECT_EQ(Next(*select), "-10");
  try {
    Next(*select);
    ADD_FAILURE() << "the third row divides by zero";
  } catch (const EOracleError& e) {
    EXPECT_EQ(std::string(e.what()), whole);
  }
  // The session goes on as after any failed statement.
  Exec("insert into u values (3)");
  EXPECT_EQ(Rows("select n from u"), std::vector<std::string>{"3"});
}

TEST_F(StreamedRowsTest, ExecutedAgainOrGoneTheSelectLetsGoOfItsRows) {
  auto select = engine_->Prepare("select n from t where n >= :low order by n");
  select->SetVariable("LOW", Variant(int64_t{2}));
  select->Open();
  EXPECT_EQ(Next(*select), "2");
  EXPECT_EQ(Next(*select), "3");
  select->SetVariable("LOW", Variant(int64_t{4}));
  select->Open();
  EXPECT_EQ(Next(*select), "4");
  select.reset();
  // A select still being read would keep the table from being dropped.
  Exec("drop table t");
  EXPECT_NE(Error("select n from t"), "");
}

}  // namespace
