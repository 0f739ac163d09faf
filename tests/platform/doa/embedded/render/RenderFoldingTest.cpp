#include "platform/doa/embedded/language/Parser.h"
#include "platform/doa/embedded/render/SqlRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Names as a schema with one table PUPIL (an index on upper(trim(pupil_id))), a sequence S and a
// function F reaches them.
class OneTableContext : public RenderContext {
 public:
  ResolvedTable ResolveTable(const std::vector<std::string>& name, const std::string&) override {
    ResolvedTable table;
    if (name.back() == "DUAL") {
      table.owner = "SYS";
      table.name = "DUAL";
      table.sqlFrom = "(select 'X' as \"dummy\")";
      table.columns = {{"DUMMY", OraType::Varchar2(1), true, ""}};
      return table;
    }
    table.owner = "MARVA";
    table.name = "PUPIL";
    table.sqlFrom = "\"pupil\"";
    table.columns = {{"PUPIL_ID", OraType::Varchar2(12), false, ""}, {"SEX_ID", OraType::Number(1, 0, true), true, ""}};
    table.hasRowid = table.isTable = true;
    table.uniqueKeys = {{"PUPIL_ID"}};
    table.keyColumns = {{"ora$ix_pupil_key$1", "ora_upper(ora_trim(\"pupil_id\"))"}};
    return table;
  }
  std::optional<VariableRef> FindVariable(const std::vector<std::string>&) override { return std::nullopt; }
  std::optional<FunctionRef> FindFunction(const std::vector<std::string>& names) override {
    if (names == std::vector<std::string>{"F"}) return FunctionRef{1, OraType::Varchar2(10), {}};
    return std::nullopt;
  }
  std::optional<std::string> FindSequence(const std::vector<std::string>& names) override {
    if (names == std::vector<std::string>{"S"}) return "MARVA.S";
    return std::nullopt;
  }
};

std::string Rendered(const std::string& select) {
  OneTableContext context;
  SqlRenderer renderer(context);
  return renderer.Select(*ParseStatement(select)->query).sql;
}

// The SQL SQLite gets for the first select item: what it works out per row.
TEST(RenderFoldingTest, KnownPiecesAreJoinedAndConstantsWorkedOutOnce) {
  struct Case {
    std::string expr, from, sql;
  };
  const Case cases[] = {
      {"to_char(sysdate, 'DD.MM.YYYY')", "pupil", "(SELECT ora_date_to_char(ora_sysdate(), 'DD.MM.YYYY'))"},
      {"'a' || chr(13) || chr(10) || null || 'b' || pupil_id || 'c' || chr(39)", "pupil",
       "ora_concat('a\r\nb', \"t1\".\"pupil_id\", 'c''')"},
      {"'a' || chr(10)", "pupil", "'a\n'"},
      {"null || null", "pupil", "NULL"},
      {"'a' || chr(0) || chr(55296) || chr(65.5)", "pupil",
       "(SELECT ora_concat('a', ora_chr(0), ora_chr(55296), ora_chr(ora_dec('65.5'))))"},
      {"upper('x') || pupil_id", "pupil", "ora_concat((SELECT ora_upper('x')), \"t1\".\"pupil_id\")"},
      {"chr(sex_id) || 'x'", "pupil", "ora_concat(ora_chr(\"t1\".\"sex_id\"), 'x')"},
      {"rownum || 'x'", "pupil", "ora_concat(row_number() over (), 'x')"},
      {"s.nextval || 'x'", "pupil", "ora_concat(ora_nextval('MARVA.S'), 'x')"},
      {"f || 'x'", "pupil", "ora_concat(ora_call(1), 'x')"},
      {"count(to_char(sysdate, 'YYYY'))", "pupil", "COUNT((SELECT ora_date_to_char(ora_sysdate(), 'YYYY')))"},
      // One row: nothing to gain.
      {"to_char(sysdate, 'YYYY') || :x", "dual", "ora_concat(ora_date_to_char(ora_sysdate(), 'YYYY'), ?1)"},
  };
  for (const Case& c : cases) {
    const std::string sql = Rendered("select " + c.expr + " e from " + c.from);
    EXPECT_EQ(sql.substr(0, sql.find(" AS \"c1\"")), "SELECT " + c.sql) << c.expr;
  }
}

// A scalar subquery over dual inside a select of many rows runs once for each of them.
TEST(RenderFoldingTest, ASubqueryOverDualInsideManyRowsWorksConstantsOutOnce) {
  const std::string sql = Rendered("select (select to_char(sysdate, 'YYYY') || pupil_id from dual) e from pupil");
  EXPECT_NE(sql.find("ora_concat((SELECT ora_date_to_char(ora_sysdate(), 'YYYY')), \"t1\".\"pupil_id\")"),
            std::string::npos)
      << sql;
}

// A select over dual that never names its column reads from no table.
TEST(RenderFoldingTest, DualIsLeftOutWhereNothingNamesIt) {
  EXPECT_EQ(Rendered("select to_char(sysdate, 'YYYY') || :x e from dual where 1 = 1"),
            "SELECT ora_concat(ora_date_to_char(ora_sysdate(), 'YYYY'), ?1) AS \"c1\" WHERE (1 = 1)");
  EXPECT_EQ(Rendered("select dummy from dual"),
            "SELECT \"t1\".\"dummy\" AS \"c1\" FROM (select 'X' as \"dummy\") \"t1\"");
  EXPECT_EQ(Rendered("select count(*) from dual group by 1"),
            "SELECT COUNT(*) AS \"c1\" FROM (select 'X' as \"dummy\") \"t1\" GROUP BY 1");
}

// A subquery over dual that reads the row around it is its item, without a
// subroutine per row; one that reads dual, aggregates, numbers rows or reads
// nothing of the row stays a subquery.
TEST(RenderFoldingTest, ASubqueryOverDualReadingTheRowIsItsItem) {
  struct Case {
    std::string item, sql;
  };
  const Case cases[] = {
      {"p.sex_id + 1", "((\"t1\".\"sex_id\" + 1))"},
      {"case when p.sex_id = 1 then 'a' || p.pupil_id end",
       "((CASE WHEN (\"t1\".\"sex_id\" = 1) THEN ora_concat('a', \"t1\".\"pupil_id\") END))"},
      {"(select q.sex_id from pupil q where q.pupil_id = p.pupil_id) || 'x'",
       "(ora_concat((SELECT \"t3\".\"sex_id\" AS \"c1\" FROM \"pupil\" \"t3\" WHERE (\"t3\".\"pupil_id\" = "
       "\"t1\".\"pupil_id\")), 'x'))"},
      {"dummy || p.pupil_id",
       "(SELECT ora_concat(\"t2\".\"dummy\", \"t1\".\"pupil_id\") AS \"c1\" FROM (select 'X' as "
       "\"dummy\") \"t2\")"},
      {"max(p.sex_id)", "(SELECT MAX(\"t1\".\"sex_id\") AS \"c1\")"},
      {"rownum + p.sex_id", "(SELECT ora_add(row_number() over (), \"t1\".\"sex_id\") AS \"c1\")"},
      {"to_char(sysdate, 'YYYY')", "(SELECT (SELECT ora_date_to_char(ora_sysdate(), 'YYYY')) AS \"c1\")"},
  };
  for (const Case& c : cases) {
    const std::string sql = Rendered("select (select " + c.item + " from dual) e from pupil p");
    EXPECT_EQ(sql, "SELECT " + c.sql + " AS \"c1\" FROM \"pupil\" \"t1\"") << c.item;
  }
}

// A scalar subquery by a unique key is read as it is, without the count of its rows.
TEST(RenderFoldingTest, ASubqueryByAUniqueKeyIsNotCounted) {
  // A column of the row is read through a left join, without a subquery per row.
  EXPECT_EQ(Rendered("select (select q.sex_id from pupil q where q.pupil_id = p.pupil_id) e from pupil p"),
            "SELECT \"t2\".\"sex_id\" AS \"c1\" FROM \"pupil\" \"t1\" LEFT JOIN \"pupil\" \"t2\" ON "
            "(\"t2\".\"pupil_id\" = \"t1\".\"pupil_id\")");
  // Anything else computed from the row stays a subquery, null where there is no row.
  EXPECT_EQ(Rendered("select (select q.sex_id + 1 from pupil q where q.pupil_id = p.pupil_id) e from pupil p"),
            "SELECT (SELECT (\"t2\".\"sex_id\" + 1) AS \"c1\" FROM \"pupil\" \"t2\" WHERE (\"t2\".\"pupil_id\" = "
            "\"t1\".\"pupil_id\")) AS \"c1\" FROM \"pupil\" \"t1\"");
  EXPECT_NE(Rendered("select (select q.sex_id from pupil q where q.sex_id = p.sex_id) e from pupil p").find("count(*)"),
            std::string::npos);
}

// An expression an index keeps in a column of its own is read from that column, in
// the query and in a subquery that names the query's table; any other stays computed.
TEST(RenderFoldingTest, AnIndexedExpressionIsReadFromItsKeyColumn) {
  EXPECT_EQ(Rendered("select pupil_id from pupil p where upper(trim(p.pupil_id)) = :name"),
            "SELECT \"t1\".\"pupil_id\" AS \"c1\" FROM \"pupil\" \"t1\" WHERE (\"t1\".\"ora$ix_pupil_key$1\" = ?1)");
  EXPECT_EQ(Rendered("select upper(pupil_id), trim(upper(pupil_id)) from pupil"),
            "SELECT ora_upper(\"t1\".\"pupil_id\") AS \"c1\", ora_trim(ora_upper(\"t1\".\"pupil_id\")) AS \"c2\" FROM "
            "\"pupil\" \"t1\"");
  EXPECT_NE(Rendered("select 1 from pupil p where exists (select 1 from dual where upper(trim(p.pupil_id)) = 'A')")
                .find("\"t1\".\"ora$ix_pupil_key$1\" = 'A'"),
            std::string::npos);
}

}  // namespace
