#include "../EngineFixture.h"

#include <ostream>
#include <string>
#include <vector>

// SQL as the server answers it, case by case: each answer (a query's rows, one a
// line, cells joined by "|"; or the error) is the one the SQL Language Reference
// and the Database Error Messages give.

namespace {

struct SqlCase {
  const char* name;
  std::vector<std::string> setup;
  std::string statement;
  std::string expected;
};

std::ostream& operator<<(std::ostream& out, const SqlCase& c) { return out << c.name; }

// Four rows: a group of two, a group of one, a null group; texts with a null and
// both cases of a Cyrillic letter.
const std::vector<std::string> kRows = {"create table t (id number primary key, g number, s varchar2(10))",
                                        "insert into t values (1, 1, 'a')", "insert into t values (2, 1, null)",
                                        "insert into t values (3, 2, 'Б')", "insert into t values (4, null, 'б')"};

const SqlCase kCases[] = {
    // Grouping rules.
    {"ColumnBesideAnAggregate", kRows, "select id, count(*) from t", "ORA-00937: not a single-group group function"},
    {"ColumnMissingFromGroupBy", kRows, "select id, g, count(*) from t group by g",
     "ORA-00979: not a GROUP BY expression"},
    {"HavingOnAColumnNotGrouped", kRows, "select g from t group by g having id > 1",
     "ORA-00979: not a GROUP BY expression"},
    {"GroupedExpressionAndConstants", kRows,
     "select g + 1, 'x', count(*), sysdate - sysdate from t where g is not null group by g + 1 order by 1",
     "2|x|2|0\n3|x|1|0"},
    {"QualifiedAndPlainColumnAreOne", kRows, "select t.g, max(id) from t where g = 1 group by g", "1|2"},
    {"AggregatesAlone", kRows, "select count(*), max(id) from t", "4|4"},
    // Where nulls sort.
    {"NullsLastAscending", kRows, "select s from t order by s", "a\nБ\nб\n<null>"},
    {"NullsFirstDescending", kRows, "select s from t order by s desc", "<null>\nб\nБ\na"},
    {"NullsFirstAsked", kRows, "select s from t order by s nulls first", "<null>\na\nБ\nб"},
    {"NullsLastAskedDescending", kRows, "select s from t order by s desc nulls last", "б\nБ\na\n<null>"},
    {"CompoundQueryNullsLast", kRows, "select s from t union all select 'z' from dual order by 1",
     "a\nz\nБ\nб\n<null>"},
    {"CompoundQueryNullsFirstDescending", kRows, "select s from t union all select 'z' from dual order by 1 desc",
     "<null>\nб\nБ\nz\na"},
    {"CompoundQueryNullsAsked", kRows, "select g from t union select 7 from dual order by 1 nulls first",
     "<null>\n1\n2\n7"},
    // rownum numbers the rows as the where clause lets them through, before grouping and sorting.
    {"CountWithRownum", kRows, "select count(*) from t where rownum < 3", "2"},
    {"RownumBeforeOrderBy", kRows, "select id from t where rownum <= 2 order by id desc", "2\n1"},
    {"OrderFirstThroughASubquery", kRows, "select id from (select id from t order by id desc) where rownum <= 2",
     "4\n3"},
    {"RownumGreaterThanOne", kRows, "select id from t where rownum > 1", ""},
    {"RownumGreaterThanZero", kRows, "select count(*) from t where rownum > 0", "4"},
    {"RownumEqualsTwo", kRows, "select id from t where rownum = 2", ""},
    {"MaxOfRownum", kRows, "select max(rownum) from t", "4"},
    {"MaxOfRownumWithCondition", kRows, "select max(rownum), count(*) from t where g = 1", "2|2"},
    {"DeleteWithRownum",
     {kRows[0], kRows[1], kRows[2], kRows[3], "delete from t where g = 1 and rownum <= 1"},
     "select count(*) from t where g = 1",
     "1"},
    {"UpdateWithRownum",
     {kRows[0], kRows[1], kRows[2], kRows[3], "update t set s = 'u' where rownum <= 1"},
     "select count(*) from t where s = 'u'",
     "1"},
    // LIKE compares letters with their case.
    {"LikeIsCaseSensitive", kRows, "select s from t where s like 'A%'", ""},
    {"LikeLowerCase", kRows, "select s from t where s like 'a%'", "a"},
    {"LikeCyrillicCase", kRows, "select s from t where s like 'Б%'", "Б"},
    {"LikeOneCharacter", {}, "select 1 from dual where 'аб' like '_б' and 'аб' not like '_'", "1"},
    {"LikeEscape",
     {},
     "select 1 from dual where '50%' like '50\\%' escape '\\' and '500' not like '50\\%' escape '\\'",
     "1"},
    {"LikeBadEscape",
     {},
     "select 1 from dual where 'a' like 'a\\b' escape '\\'",
     "ORA-01424: missing or illegal character following the escape character"},
};

class SqlCasesTest : public EngineTest, public ::testing::WithParamInterface<SqlCase> {};

TEST_P(SqlCasesTest, AnswersAsTheServer) {
  const SqlCase& c = GetParam();
  for (const std::string& statement : c.setup) Exec(statement);
  EXPECT_EQ(Outcome(c.statement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sql, SqlCasesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SqlCase>& param) { return param.param.name; });

}  // namespace
