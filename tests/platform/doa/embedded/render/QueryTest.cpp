#include "../EngineFixture.h"
#include "core/DateTime.h"
#include "platform/doa/embedded/values/Functions.h"

#include <sqlite3.h>

#include <limits>

namespace {

class QueryTest : public EngineTest {
 protected:
  QueryTest() {
    Exec(
        "create table department (department_id varchar2(12) constraint pk_department primary key, "
        "department_name varchar2(30) not null, parallel_id number(2), study_year_id number)");
    Exec(
        "create table pupil (pupil_id varchar2(12) constraint pk_pupil primary key, "
        "last_name varchar2(30) not null, first_name varchar2(30), department_id varchar2(12) "
        "constraint fk_pupil_department references department, date_of_birth date, sex_id number(1) default 1)");
    Exec("insert into department values ('D1', '5-А', 5, 2024)");
    Exec("insert into department values ('D2', '6-Б', 6, 2024)");
    Exec(
        "insert into pupil (pupil_id, last_name, first_name, department_id, date_of_birth) "
        "values ('P1', 'Шевченко', 'Тарас', 'D1', to_date('09.03.2014', 'DD.MM.YYYY'))");
    Exec("insert into pupil (pupil_id, last_name, first_name) values ('P2', 'Франко', '')");
  }
};

TEST_F(QueryTest, NullAndEmptyTextSemantics) {
  EXPECT_EQ(Rows("select 'a' || null || 'b', nvl('', 'empty'), length(''), "
                 "case when '' is null then 'null' end from dual"),
            (std::vector<std::string>{"ab|empty|<null>|null"}));
  // The empty first name was stored as null; a comparison with null is unknown.
  EXPECT_EQ(Rows("select pupil_id from pupil where first_name is null"), (std::vector<std::string>{"P2"}));
  EXPECT_TRUE(
      Rows("select pupil_id from pupil where first_name = null or first_name <> 'x' and pupil_id = 'P2'").empty());
  EXPECT_EQ(Rows("select count(*), count(first_name) from pupil"), (std::vector<std::string>{"2|1"}));
}

// A notes template is one long chain of "||"; SQLite's parser has a fixed depth.
TEST_F(QueryTest, LongConcatenationChains) {
  std::string chain = "'a'";
  for (int i = 1; i < 150; ++i) chain += i % 3 ? " || chr(65)" : " || null";
  auto stmt = engine_->Prepare("select " + chain + " long_text from dual");
  stmt->Execute();
  EXPECT_EQ(stmt->Rows()[0][0].AsText(), "a" + std::string(100, 'A'));
  EXPECT_EQ(stmt->Columns()[0].type.Name(), "VARCHAR2(" + std::to_string(1 + 100 * 1) + ")");
}

// A long computed text repeated down the rows of a select is held once for
// each run of equal values.
TEST_F(QueryTest, ATextRepeatedDownAColumnIsHeldOnce) {
  auto stmt = engine_->Prepare(
      "select p.pupil_id, rpad('нотатка', 600, '.') || case when p.department_id is null then '!' end note "
      "from pupil p, department d order by p.pupil_id, d.department_id");
  stmt->Execute();
  const auto& rows = stmt->Rows();
  ASSERT_EQ(rows.size(), 4u);
  const std::string note = "нотатка" + std::string(593, '.');
  const std::string expected[] = {note, note, note + "!", note + "!"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][1].AsText(), expected[i]) << i;
  EXPECT_EQ(rows[1][0].AsText(), "P1");
  EXPECT_EQ(rows[2][0].AsText(), "P2");
  auto shared = [](const Variant& a, const Variant& b) { return a.TextView().data() == b.TextView().data(); };
  EXPECT_TRUE(shared(rows[0][1], rows[1][1]));
  EXPECT_TRUE(shared(rows[2][1], rows[3][1]));
  EXPECT_FALSE(shared(rows[1][1], rows[2][1]));
}

TEST_F(QueryTest, OuterJoinsWithPlusMark) {
  EXPECT_EQ(Rows("select p.pupil_id, d.department_name from pupil p, department d "
                 "where p.department_id = d.department_id(+) order by p.pupil_id"),
            (std::vector<std::string>{"P1|5-А", "P2|<null>"}));
  EXPECT_EQ(Rows("select d.department_id, p.pupil_id from department d, pupil p "
                 "where d.department_id = p.department_id(+) and p.pupil_id(+) like 'P%' order by 1"),
            (std::vector<std::string>{"D1|P1", "D2|<null>"}));
}

TEST_F(QueryTest, AnsiJoins) {
  EXPECT_EQ(Rows("select p.pupil_id, d.department_name from pupil p left outer join department d "
                 "on d.department_id = p.department_id order by 1"),
            (std::vector<std::string>{"P1|5-А", "P2|<null>"}));
  EXPECT_EQ(Rows("select p.pupil_id from pupil p join department d on d.department_id = p.department_id"),
            (std::vector<std::string>{"P1"}));
  EXPECT_EQ(Rows("select count(*) from pupil cross join department"), (std::vector<std::string>{"4"}));
}

TEST_F(QueryTest, RownumLimits) {
  EXPECT_EQ(Rows("select pupil_id from pupil where rownum < 2").size(), 1u);
  EXPECT_EQ(Rows("select pupil_id from pupil where rownum <= 5").size(), 2u);
  EXPECT_EQ(Rows("select pupil_id from pupil where rownum = 1").size(), 1u);
  EXPECT_EQ(Rows("select pupil_id from pupil where rownum = 2").size(), 0u);
  EXPECT_EQ(
      Rows("select c.x from (select 1 x from dual union all select 2 from dual) c where rownum < :n", {{"N", "2"}})
          .size(),
      1u);
}

TEST_F(QueryTest, TextAndNumberConvert) {
  EXPECT_EQ(Rows("select case when :s = 2 then 'two' else 'other' end, :s + 1 from dual", {{"S", "2"}}),
            (std::vector<std::string>{"two|3"}));
  EXPECT_EQ(Rows("select department_id from department where parallel_id = '6'"), (std::vector<std::string>{"D2"}));
  EXPECT_EQ(Rows("select 7 / 2, 0.5, to_number(' 12 ') from dual"), (std::vector<std::string>{"3.5|0.5|12"}));
  EXPECT_EQ(Error("select to_number('12a') from dual"), "ORA-01722: invalid number");
  EXPECT_EQ(Error("select 1 / 0 from dual"), "ORA-01476: divisor is equal to zero");
}

// Bound numbers take the quick way through the column checks and comparisons,
// others the common one; both give what the column and the server would.
TEST_F(QueryTest, BoundNumbersAsTheColumnTakesThem) {
  Exec("create table nums (tag varchar2(10), n number(2), wide number(10), tiny number(2, 4))");
  struct Case {
    const char* tag;
    const char* column;
    Variant value;
    const char* error;  // the code the insert fails with, "" for none
  };
  const Case cases[] = {
      {"n99", "n", Variant(99), ""},
      {"n-99", "n", Variant(-99), ""},
      {"n100", "n", Variant(100), "ORA-01438"},
      {"n7.0", "n", Variant(7.0), ""},
      {"n7.4", "n", Variant(7.4), ""},
      {"n'42'", "n", Variant("42"), ""},
      {"wide", "wide", Variant(int64_t{9999999999}), ""},
      {"wide+1", "wide", Variant(int64_t{10000000000}), "ORA-01438"},
      {"tiny0", "tiny", Variant(0), ""},
      {"tiny1", "tiny", Variant(1), "ORA-01438"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string error =
        Error(std::string("insert into nums (tag, ") + c.column + ") values (:t, :v)", {{"T", c.tag}, {"V", c.value}});
    EXPECT_EQ(error.substr(0, 9), c.error);
  }
  EXPECT_EQ(Rows("select tag, n, wide, tiny from nums order by tag"),
            (std::vector<std::string>{"n'42'|42|<null>|<null>", "n-99|-99|<null>|<null>", "n7.0|7|<null>|<null>",
                                      "n7.4|7|<null>|<null>", "n99|99|<null>|<null>", "tiny0|<null>|<null>|0",
                                      "wide|<null>|9999999999|<null>"}));
  const std::pair<const char*, Variant> compared[] = {{"integer", Variant(7)},
                                                      {"whole float", Variant(7.0)},
                                                      {"text", Variant(" 7 ")},
                                                      {"fraction", Variant(7.5)},
                                                      {"null", Variant::Null()}};
  const char* counts[] = {"2", "2", "2", "0", "0"};
  for (size_t i = 0; i < std::size(compared); ++i) {
    SCOPED_TRACE(compared[i].first);
    EXPECT_EQ(Rows("select count(*) from nums where n = :v", {{"V", compared[i].second}}),
              (std::vector<std::string>{counts[i]}));
  }
}

TEST_F(QueryTest, TextFunctions) {
  EXPECT_EQ(
      Rows("select upper('шевченко і ґ'), lower('ЇЖАК'), substr('Привіт', 2, 3), instr('абвбв', 'в', 1, 2), "
           "length('Київ'), replace('a-b-c', '-'), trim('  x  '), ltrim('xxy', 'x'), rtrim('yxx', 'x') from dual"),
      (std::vector<std::string>{"ШЕВЧЕНКО І Ґ|їжак|рив|5|4|abc|x|y|y"}));
  EXPECT_EQ(Rows("select decode(null, null, 'nn', 'x'), decode(2, 1, 'one', 2, 'two'), decode(3, 1, 'one') from dual"),
            (std::vector<std::string>{"nn|two|<null>"}));
  EXPECT_EQ(Rows("select chr(65) || chr(193) from dual"), (std::vector<std::string>{"AБ"}));
  // Blanks only go, inside a text they stay; nothing left is null; numbers are texts.
  EXPECT_EQ(
      Rows("select trim(' Клас 5 А  '), nvl(trim('   '), 'null'), trim(12.50), upper(' ґ1 '), lower(7) from dual"),
      (std::vector<std::string>{"Клас 5 А|null|12.5| Ґ1 |7"}));
  EXPECT_EQ(Rows("select '№' || 12.50 || null || '' || -3 || to_date('09.03.2012', 'DD.MM.YYYY') from dual"),
            (std::vector<std::string>{"№12.5-309.03.12"}));
  EXPECT_EQ(Rows("select pupil_id from pupil where last_name like 'Ш%'"), (std::vector<std::string>{"P1"}));
  EXPECT_TRUE(Rows("select pupil_id from pupil where last_name like 'ш%'").empty());
}

TEST_F(QueryTest, DatesConvertThroughFormats) {
  EXPECT_EQ(Rows("select to_char(date_of_birth, 'DD.MM.YYYY'), to_char(date_of_birth + 1, 'yyyymmddhh24mi'), "
                 "to_char(trunc(date_of_birth, 'MM'), 'DD.MM.YYYY') from pupil where pupil_id = 'P1'"),
            (std::vector<std::string>{"09.03.2014|201403100000|01.03.2014"}));
  // Every element pads to its width; an early year keeps its leading zeros on the way through the table's text;
  // D counts from Sunday in the AMERICA territory.
  Exec("create table moment (at date)");
  Exec("insert into moment values (to_date('05.01.0987 13:07:09', 'DD.MM.YYYY HH24:MI:SS'))");
  EXPECT_EQ(Rows("select to_char(at, 'YYYY-MM-DD HH:MI:SS HH24 YY MON D') from moment"),
            (std::vector<std::string>{"0987-01-05 01:07:09 13 87 JAN 6"}));
  Exec("alter session set nls_date_format='dd.mm.yyyy hh24:mi:ss'");
  EXPECT_EQ(Rows("select to_char(to_date('01.09.2024') + 1) from dual"),
            (std::vector<std::string>{"02.09.2024 00:00:00"}));
  EXPECT_EQ(Rows("select pupil_id from pupil where date_of_birth = '09.03.2014 00:00:00'"),
            (std::vector<std::string>{"P1"}));
  EXPECT_EQ(Error("select to_date('2024x01', 'YYYY.MM') from dual"), "ORA-01861: literal does not match format string");
  EXPECT_EQ(Error("select to_date('31.02.2024', 'DD.MM.YYYY') from dual"),
            "ORA-01839: date not valid for month specified");
}

TEST_F(QueryTest, SessionSettingsTheLogonMakes) {
  for (const char* statement : {"alter session set nls_sort=UKRAINIAN", "alter session set NLS_TERRITORY = UKRAINE",
                                "alter session set events '10046 trace name context forever, level 12'"})
    EXPECT_EQ(Error(statement), "") << statement;
  EXPECT_EQ(Error("alter session set no_such_option = 1"), "ORA-02248: invalid option for ALTER SESSION");
}

TEST_F(QueryTest, ResultColumnsAsTheServerReportsThem) {
  auto stmt = engine_->Prepare(
      "select p.rowid, p.*, '          ' department_name, 'ab' || p.last_name, count(*) over_x, sysdate "
      "from pupil p where rownum < 2 group by p.rowid, p.pupil_id, p.last_name, p.first_name, p.department_id, "
      "p.date_of_birth, p.sex_id");
  stmt->Execute();
  const auto& c = stmt->Columns();
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].name, "ROWID");
  EXPECT_EQ(c[1].name, "PUPIL_ID");
  EXPECT_FALSE(c[1].nullable);
  EXPECT_EQ(c[2].type.Name(), "VARCHAR2(30)");
  EXPECT_FALSE(c[2].nullable);
  EXPECT_EQ(c[5].type.Name(), "DATE");
  EXPECT_EQ(c[6].type.Name(), "NUMBER(1)");
  EXPECT_EQ(c[7].name, "DEPARTMENT_NAME");
  EXPECT_EQ(c[7].type.Name(), "CHAR(10)");
  EXPECT_EQ(c[8].name, "'AB'||P.LAST_NAME");
  EXPECT_EQ(c[8].type.Name(), "VARCHAR2(32)");
  EXPECT_EQ(c[9].name, "OVER_X");
  EXPECT_EQ(c[10].name, "SYSDATE");
  EXPECT_EQ(stmt->Rows()[0][6].AsText(), "1");  // the column default
}

TEST_F(QueryTest, SetOperatorsSubqueriesAndGrouping) {
  EXPECT_EQ(Rows("select department_id from department minus select department_id from pupil"),
            (std::vector<std::string>{"D2"}));
  EXPECT_EQ(Rows("select 1 from dual union select 1 from dual union all select 2 from dual"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Rows("select department_id from department intersect select department_id from pupil"),
            (std::vector<std::string>{"D1"}));
  EXPECT_EQ(Rows("select d.department_name, (select count(*) from pupil p where p.department_id = d.department_id) n "
                 "from department d where exists (select 1 from dual) and d.parallel_id between 5 and 6 "
                 "and d.department_id in (select department_id from department) order by n desc, 1"),
            (std::vector<std::string>{"5-А|1", "6-Б|0"}));
  EXPECT_EQ(Error("select (select department_id from department) from dual"),
            "ORA-01427: single-row subquery returns more than one row");
  EXPECT_EQ(Rows("select (select department_id from department where 1 = 0) from dual"),
            (std::vector<std::string>{"<null>"}));
  EXPECT_EQ(Rows("select study_year_id, count(*) from department group by study_year_id having count(*) > 1"),
            (std::vector<std::string>{"2024|2"}));
  // A subquery over dual alone reads each row's values like any other; one named dual by a with clause is
  // not the one-row table and is refused when it gives several rows.
  EXPECT_EQ(Rows("select p.pupil_id, (select p.last_name || '!' from dual) from pupil p order by 1"),
            (std::vector<std::string>{"P1|Шевченко!", "P2|Франко!"}));
  EXPECT_EQ(Rows("select (select count(*) from dual where 1 = 0), (select dummy from dual where 1 = 0) from dual"),
            (std::vector<std::string>{"0|<null>"}));
  EXPECT_EQ(Error("with dual as (select pupil_id from pupil) select (select pupil_id from dual) from department"),
            "ORA-01427: single-row subquery returns more than one row");
}

TEST_F(QueryTest, ConstraintErrorsNameTheConstraint) {
  EXPECT_EQ(Error("insert into pupil (pupil_id, last_name) values ('P1', 'X')"),
            "ORA-00001: unique constraint (MARVA.PK_PUPIL) violated");
  EXPECT_EQ(Error("insert into pupil (pupil_id, last_name) values ('P3', '')"),
            "ORA-01400: cannot insert NULL into (\"MARVA\".\"PUPIL\".\"LAST_NAME\")");
  EXPECT_EQ(Error("update pupil set last_name = null"),
            "ORA-01407: cannot update (\"MARVA\".\"PUPIL\".\"LAST_NAME\") to NULL");
  EXPECT_EQ(Error("insert into pupil (pupil_id, last_name, department_id) values ('P3', 'X', 'NONE')"),
            "ORA-02291: integrity constraint (MARVA.FK_PUPIL_DEPARTMENT) violated - parent key not found");
  EXPECT_EQ(Error("insert into pupil (pupil_id, last_name) values ('P3', 'this name is much longer than thirty')"),
            "ORA-12899: value too large for column \"MARVA\".\"PUPIL\".\"LAST_NAME\" (actual: 36, maximum: 30)");
  // The width counts characters: 30 Cyrillic ones are 60 bytes and fit, 31 do not.
  const std::string thirty = "Олександра-Христина Іваненко-Ш";
  Exec("insert into pupil (pupil_id, last_name) values ('P4', '" + thirty + "')");
  EXPECT_EQ(Rows("select last_name from pupil where pupil_id = 'P4'"), (std::vector<std::string>{thirty}));
  EXPECT_EQ(Error("insert into pupil (pupil_id, last_name) values ('P5', '" + thirty + "ю')"),
            "ORA-12899: value too large for column \"MARVA\".\"PUPIL\".\"LAST_NAME\" (actual: 31, maximum: 30)");
  EXPECT_EQ(Error("insert into pupil (pupil_id, last_name, sex_id) values ('P3', 'X', 'abc')"),
            "ORA-01722: invalid number");
  EXPECT_EQ(Error("select nothing from pupil"), "ORA-00904: \"NOTHING\": invalid identifier");
  EXPECT_EQ(Error("select p.nothing from pupil p"), "ORA-00904: \"P\".\"NOTHING\": invalid identifier");
  EXPECT_EQ(Error("select * from nowhere"), "ORA-00942: table or view does not exist");
}

// An insert whose values are all bound has their column checks worked out before
// it runs; one with another kind of value first leaves them to SQLite. Both ways
// store the same and fail the same.
TEST_F(QueryTest, BoundValuesAreCheckedAsTheInsertWouldCheckThem) {
  Exec(
      "create table checked (tag varchar2(10), a varchar2(3), c char(3), n number(3), f number(5, 2), "
      "w varchar2(30), m number)");
  struct Case {
    const char* column;
    Variant value;
  };
  const Case cases[] = {
      {"a", Variant("abc")},
      {"a", Variant("abcd")},
      {"a", Variant("абв")},
      {"a", Variant("абвг")},
      {"a", Variant(12)},
      {"a", Variant(1234)},
      {"a", Variant(2.5)},
      {"a", Variant("")},
      {"a", Variant::Null()},
      {"c", Variant("ab")},
      {"c", Variant("abcd")},
      {"n", Variant(999)},
      {"n", Variant(-1000)},
      {"n", Variant("12a")},
      {"n", Variant(" 7 ")},
      {"n", Variant(true)},
      {"n", Variant(7.6)},
      {"f", Variant(3.14159)},
      {"f", Variant(999.999)},
      {"f", Variant("1e2")},
      {"m", Variant(0.125)},
      {"w", Variant::FromDateTime(EncodeDate(2020, 8, 31))},
      {"a", Variant::FromDateTime(EncodeDate(2020, 8, 31))},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(i) + ": " + c.column + " = " + c.value.AsTextOr("<null>"));
    const std::string tag = std::to_string(i);
    const std::string checkedAhead = Error(std::string("insert into checked (tag, ") + c.column + ") values (:t, :v)",
                                           {{"T", "b" + tag}, {"V", c.value}});
    const std::string inSqlite =
        Error(std::string("insert into checked (tag, ") + c.column + ") values ('s" + tag + "', :v)", {{"V", c.value}});
    EXPECT_EQ(checkedAhead, inSqlite);
    const std::string stored = std::string("select ") + c.column + " from checked where tag = :t";
    EXPECT_EQ(Rows(stored, {{"T", "b" + tag}}), Rows(stored, {{"T", "s" + tag}}));
  }
  // The first value that does not fit gives the error, in the order of the table's
  // columns (the order SQLite works the values out in), whatever the list's order.
  const std::map<std::string, Variant> both = {{"T", "x"}, {"A", "abcd"}, {"N", 1000}};
  for (const char* list : {"a, n", "n, a"}) {
    SCOPED_TRACE(list);
    const std::string values = std::string(list) == "a, n" ? ":a, :n" : ":n, :a";
    EXPECT_EQ(Error("insert into checked (tag, " + std::string(list) + ") values (:t, " + values + ")", both),
              "ORA-12899: value too large for column \"MARVA\".\"CHECKED\".\"A\" (actual: 4, maximum: 3)");
    EXPECT_EQ(Error("insert into checked (tag, " + std::string(list) + ") values ('x', " + values + ")",
                    {{"A", "abcd"}, {"N", 1000}}),
              Error("insert into checked (tag, " + std::string(list) + ") values (:t, " + values + ")", both));
  }
  // A value worked out in SQLite keeps its place ahead of a bound one that does not
  // fit: the function is called before the insert fails.
  Exec(
      "create or replace package pk_side is\n"
      "  calls number := 0;\n"
      "  function bump return varchar2;\n"
      "end;");
  Exec(
      "create or replace package body pk_side is\n"
      "  function bump return varchar2 is\n"
      "  begin\n"
      "    calls := calls + 1;\n"
      "    return 'bumped';\n"
      "  end;\n"
      "end;");
  EXPECT_EQ(Error("insert into checked (tag, a) values (pk_side.bump, :a)", {{"A", "abcd"}}).substr(0, 9), "ORA-12899");
  EXPECT_EQ(Exec("begin :c := pk_side.calls; end;", {{"C", Variant::Null()}}).at("C").AsTextOr("<null>"), "1");
}

// A column named twice in an insert's list is refused, whichever value would fit:
// SQLite would store the first value and drop the other.
TEST_F(QueryTest, AColumnNamedTwiceInAnInsertIsRefused) {
  Exec("create table twice (tag varchar2(5), a varchar2(3))");
  const std::map<std::string, Variant> binds = {{"T", "t"}, {"X", "ab"}, {"Y", "abcd"}};
  for (const char* insert :
       {"insert into twice (tag, a, a) values (:t, :x, :y)", "insert into twice (tag, a, a) values (:t, :y, :x)",
        "insert into twice (tag, a, A) values (nvl(:t, null), :x, :y)"})
    EXPECT_EQ(Error(insert, binds), "ORA-00957: duplicate column name") << insert;
  EXPECT_EQ(Rows("select count(*) from twice"), (std::vector<std::string>{"0"}));
}

TEST_F(QueryTest, FailedStatementUndoesOnlyItself) {
  engine_->Commit();
  Exec("insert into department values ('D3', '7-В', 7, 2024)");
  EXPECT_NE(Error("insert into department select 'D4', 'x', 8, 2024 from dual union all "
                  "select 'D1', 'dup', 9, 2024 from dual"),
            "");
  EXPECT_NE(Error("begin insert into department values ('D5', 'y', 9, 2024); "
                  "insert into department values ('D1', 'dup', 9, 2024); end;"),
            "");
  EXPECT_EQ(Rows("select department_id from department order by 1"), (std::vector<std::string>{"D1", "D2", "D3"}));
  engine_->Rollback();
  EXPECT_EQ(Rows("select count(*) from department"), (std::vector<std::string>{"2"}));
}

TEST_F(QueryTest, ReturningRowidIntoVariable) {
  auto vars = Exec("insert into department values ('D9', '9-А', 9, 2024) returning rowid into :rid");
  ASSERT_FALSE(vars["RID"].IsNull());
  EXPECT_EQ(Rows("select department_id from department where rowid = :rid", {{"RID", vars["RID"]}}),
            (std::vector<std::string>{"D9"}));
}

// The values handed back are those stored: a column after its conversion, and an
// expression with a bind variable of its own, which is read another way.
TEST_F(QueryTest, ReturningHandsBackTheStoredValues) {
  auto vars = Exec(
      "insert into department (department_id, department_name, parallel_id) values ('D8', ' 8-В', '8') "
      "returning rowid, parallel_id + 1, department_name into :rid, :next, :name");
  EXPECT_EQ(vars["NEXT"].AsInteger(), 9);
  EXPECT_EQ(vars["NAME"].AsText(), " 8-В");
  EXPECT_EQ(Rows("select department_id from department where rowid = :rid", {{"RID", vars["RID"]}}),
            (std::vector<std::string>{"D8"}));
  vars = Exec("insert into department values ('D7', '7-А', 7, 2024) returning parallel_id * :factor into :scaled",
              {{"FACTOR", Variant(int64_t{3})}});
  EXPECT_EQ(vars["SCALED"].AsInteger(), 21);
  // An update or delete hands back the rows it changed, not the row inserted last.
  vars = Exec(
      "update department set parallel_id = 6 where department_id = 'D1' returning rowid, parallel_id into :rid, :p");
  EXPECT_EQ(vars["P"].AsInteger(), 6);
  EXPECT_EQ(Rows("select department_id from department where rowid = :rid", {{"RID", vars["RID"]}}),
            (std::vector<std::string>{"D1"}));
  vars = Exec("delete from department where department_id = 'D2' returning department_name into :name");
  EXPECT_EQ(vars["NAME"].AsText(), "6-Б");
}

TEST_F(QueryTest, SchemaTablesArePlainSqliteTables) {
  engine_->Commit();
  SqliteDb raw(path_);
  auto stmt = raw.Prepare("select last_name from pupil where pupil_id = 'P1'");
  ASSERT_TRUE(stmt->Step());
  EXPECT_EQ(stmt->Column(0, OraType::Varchar2(30)).AsText(), "Шевченко");
}

// A whole number read as text is the text SQLite itself makes of it.
TEST_F(QueryTest, AWholeNumberReadAsTextIsSqlitesText) {
  SqliteDb raw(":memory:");
  auto stmt = raw.Prepare("select ?1, cast(?1 as text)");
  for (const int64_t number : {int64_t{0}, int64_t{7}, int64_t{-1}, int64_t{1234567890123},
                               std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    stmt->Reset();
    stmt->Bind(1, Variant(number));
    ASSERT_TRUE(stmt->Step());
    EXPECT_EQ(stmt->Column(0, OraType::Rowid()).AsText(), stmt->Column(1, OraType::Varchar2(40)).AsText()) << number;
    EXPECT_EQ(stmt->Column(0, OraType::Varchar2(40)).AsText(), std::to_string(number));
  }
}

TEST_F(QueryTest, SequencesAndViews) {
  Exec("create sequence seq_x start with 10 increment by 5");
  EXPECT_EQ(Error("select seq_x.currval from dual"),
            "ORA-08002: sequence SEQ_X.CURRVAL is not yet defined in this session");
  EXPECT_EQ(Rows("select seq_x.nextval from dual"), (std::vector<std::string>{"10"}));
  EXPECT_EQ(Rows("select marva.seq_x.nextval, seq_x.currval from dual"), (std::vector<std::string>{"15|15"}));
  Exec("create view umv_pupil as select p.pupil_id, p.last_name from pupil p where p.department_id is not null");
  EXPECT_EQ(Rows("select * from umv_pupil"), (std::vector<std::string>{"P1|Шевченко"}));
}

// Pieces of a || chain known before the statement runs are joined into one text,
// and an expression without columns is worked out once per execution: the values
// stay the ones worked out row by row, nulls, dates and numbers as the session
// writes them included. Each expression runs over the two pupils (where the
// rewriting applies) and, when it names no column, alone over dual (where it does not).
TEST_F(QueryTest, KnownAndConstantPartsGiveTheRowByRowValues) {
  Exec("alter session set nls_date_format = 'DD.MM.YYYY'");
  struct Case {
    std::string expr;
    std::vector<std::string> rows;  // for P1, P2
    bool constant;
  };
  const Case cases[] = {
      {"'a' || null || 'b' || ''", {"ab", "ab"}, true},
      {"null || ''", {"<null>", "<null>"}, true},
      {"'x' || chr(13) || chr(10) || 'y'", {"x\r\ny", "x\r\ny"}, true},
      {"chr(39) || chr(207) || 'q' || chr(39)", {"'Пq'", "'Пq'"}, true},
      {"'n=' || 5 || ' ' || 0.50 || chr(10)", {"n=5 .5\n", "n=5 .5\n"}, true},
      {"'d=' || to_date('09.03.2014', 'DD.MM.YYYY') || chr(59)", {"d=09.03.2014;", "d=09.03.2014;"}, true},
      {"to_char(to_date('2014-03-09', 'YYYY-MM-DD'), 'DD.MM.YYYY') || '!'", {"09.03.2014!", "09.03.2014!"}, true},
      {"nvl(to_char(null), 'none') || upper(:v) || lower(:v)", {"noneАБВабв", "noneАБВабв"}, true},
      {"to_number('12.5') * 2", {"25", "25"}, true},
      {"length(to_char(sysdate, 'DD.MM.YYYY') || chr(10))", {"11", "11"}, true},
      {"'s' || chr(p.sex_id + 64) || chr(10)", {"sA\n", "sA\n"}, false},
      {"p.pupil_id || chr(10) || nvl(p.first_name, '-') || chr(10)", {"P1\nТарас\n", "P2\n-\n"}, false},
      {"case when p.department_id is null then chr(78) || 'o' else 'Y' || chr(101) || 's' end", {"Yes", "No"}, false},
      // Known pieces around a case of known results: each branch gives the whole text.
      {"'<' || case when p.department_id is null then null else '%s' end || chr(59)", {"<%s;", "<;"}, false},
      {"chr(40) || case p.pupil_id when 'P1' then 'one' end || ')'", {"(one)", "()"}, false},
      {"case when p.department_id is null then null end || null", {"<null>", "<null>"}, false},
      {"'[' || case when :v is null then 'z' when p.department_id is null then 'n' else 'y' end || ']'",
       {"[y]", "[n]"},
       false},
      {"'a' || case when p.department_id is null then p.pupil_id end", {"a", "aP2"}, false},
      {"p.date_of_birth || chr(10) || to_char(p.date_of_birth, 'YYYY')", {"09.03.2014\n2014", "\n"}, false},
      {"(select 'k:' || chr(10) || d.department_name || chr(59) from department d "
       "where d.department_id = p.department_id)",
       {"k:\n5-А;", "<null>"},
       false},
      {"(select to_char(to_date('01.02.2020', 'DD.MM.YYYY'), 'MM') || p.pupil_id from dual)", {"02P1", "02P2"}, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, Variant> binds;
    if (c.expr.find(":v") != std::string::npos) binds["V"] = Variant("АбВ");
    EXPECT_EQ(Rows("select " + c.expr + " from pupil p order by p.pupil_id", binds), c.rows) << c.expr;
    if (c.constant) {
      EXPECT_EQ(Rows("select " + c.expr + " from dual", binds), std::vector<std::string>{c.rows[0]}) << c.expr;
    }
  }
}

// The case that takes in the known pieces around it reports the width of the whole chain.
TEST_F(QueryTest, ACaseAmongKnownPiecesKeepsTheChainsWidth) {
  auto stmt = engine_->Prepare("select 'ab' || case when p.department_id is null then 'xyz' end || 'c' t from pupil p");
  stmt->Execute();
  EXPECT_EQ(stmt->Columns()[0].type.Name(), "VARCHAR2(6)");
}

// Selects over dual with and without its column: one row, or none where the
// condition fails; an aggregate still gives its one row.
TEST_F(QueryTest, SelectsOverDual) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"select dummy, 'x' || dummy from dual", {"X|xX"}},
      {"select * from dual", {"X"}},
      {"select rownum, 1 + 1 from dual", {"1|2"}},
      {"select 'a' from dual where 1 = 0", {}},
      {"select count(*), max(1) from dual where 1 = 0", {"0|<null>"}},
      {"select 'b' from dual where rownum < 2 order by 1", {"b"}},
      {"select (select 'c' from dual where p.pupil_id = 'P1') from pupil p order by p.pupil_id", {"c", "<null>"}},
      {"select count(*) from dual group by dummy", {"1"}},
  };
  for (const auto& [select, rows] : cases) EXPECT_EQ(Rows(select), rows) << select;
}

// A subquery over dual that reads the row around it is worked out as its item:
// the same values, nulls, types and errors as the subquery (kept one by the
// where clause that always holds), for rows where it is used as a value, in a
// comparison, in a where clause and in a sort.
TEST_F(QueryTest, AValueOverDualReadingTheRowGivesWhatTheSubqueryGives) {
  const std::string items[] = {
      "p.last_name || '!'",
      "p.first_name",
      "case when p.sex_id in (1, 2) then p.first_name else 'x' end",
      "nvl(p.department_id, 'none') || (select d.department_name from department d where d.department_id = "
      "p.department_id)",
      "p.sex_id + 1",
      "p.date_of_birth + 1",
      "to_char(p.date_of_birth, 'YYYY') || to_char(sysdate, '')",
      "(select count(*) from department d where d.department_id = p.department_id)",
      "rownum",
      "dummy || p.pupil_id",
      "max(p.sex_id)",
      "to_char(sysdate, 'YYYY')",
  };
  for (const std::string& item : items) {
    for (const std::string shape : {"select (%s) e from pupil p order by p.pupil_id",
                                    "select p.pupil_id from pupil p where (%s) is not null order by 1",
                                    "select p.pupil_id from pupil p order by (%s), 1",
                                    "select p.pupil_id from pupil p where (%s) = p.first_name order by 1"}) {
      auto select = [&](const std::string& subquery) {
        std::string text = shape;
        return text.replace(text.find("%s"), 2, subquery);
      };
      const std::string value = select("select " + item + " from dual");
      const std::string subquery = select("select " + item + " from dual where 1 = 1");
      EXPECT_EQ(Error(value), Error(subquery)) << value;
      if (Error(subquery).empty()) {
        EXPECT_EQ(Rows(value), Rows(subquery)) << value;
      }
    }
  }
  // A failing conversion fails the same way, and only for the row that has it.
  Exec("insert into pupil (pupil_id, last_name, first_name) values ('P3', 'Леся', 'x')");
  for (const std::string item : {"to_number(p.first_name)", "to_number(decode(p.pupil_id, 'P3', 'x', '1'))"}) {
    const std::string value = "select (select " + item + " from dual) from pupil p order by p.pupil_id";
    const std::string subquery = "select (select " + item + " from dual where 1 = 1) from pupil p order by p.pupil_id";
    EXPECT_FALSE(Error(subquery).empty()) << item;
    EXPECT_EQ(Error(value), Error(subquery)) << item;
  }
  EXPECT_EQ(Rows("select (select to_number(p.sex_id) from dual) from pupil p where p.pupil_id < 'P3' order by 1"),
            Rows("select p.sex_id from pupil p where p.pupil_id < 'P3' order by 1"));
}

// SQLite works out the terms of a condition in an order of its own, a term with a
// correlated subquery after the others: a subquery over dual among them, or in a
// query of a from clause whose items it moves there, fails for the same rows as
// the subquery kept by a where clause, whichever other term rules rows out first.
TEST_F(QueryTest, AValueOverDualAmongConditionsFailsForTheRowsTheSubqueryFailsFor) {
  Exec("insert into pupil (pupil_id, last_name, first_name) values ('P3', 'Леся', 'x')");
  struct Case {
    std::string shape, item;
  };
  const Case cases[] = {
      {"select p.pupil_id from pupil p where %s is null and p.last_name = 'Франко'", "to_number(p.first_name)"},
      {"select p.pupil_id from pupil p where %s = 'P2' and to_number(p.first_name) is null", "p.pupil_id"},
      {"select e from (select %s e, p.last_name l from pupil p) where e is null and l = 'Франко'",
       "to_number(p.first_name)"},
      {"select (select count(*) from department d where %s is null and d.department_name = '-') from pupil p",
       "to_number(p.first_name)"},
      {"select p.first_name from pupil p group by p.first_name having count(*) > 1 and %s = 1",
       "to_number(p.first_name)"},
      {"update pupil p set p.sex_id = 2 where %s is null and p.last_name = 'Франко'", "to_number(p.first_name)"},
  };
  for (const Case& c : cases) {
    auto statement = [&](const std::string& where) {
      std::string text = c.shape;
      return text.replace(text.find("%s"), 2, "(select " + c.item + " from dual" + where + ")");
    };
    const std::string value = statement(""), subquery = statement(" where 1 = 1");
    const std::string error = Error(subquery);
    EXPECT_EQ(Error(value), error) << value;
    if (error.empty() && Error(value).empty()) {
      EXPECT_EQ(Rows(value), Rows(subquery)) << value;
    }
  }
  for (const std::string where : {"", " where 1 = 1"}) {
    const std::string view = "v_pupil" + std::to_string(where.size());
    Exec("create view " + view + " as select (select to_number(p.first_name) from dual" + where +
         ") e, p.last_name l from pupil p");
    const std::string select = "select l from " + view + " where e is null and l = 'Франко'";
    EXPECT_EQ(Error(select), "") << where;
    if (Error(select).empty()) {
      EXPECT_EQ(Rows(select), (std::vector<std::string>{"Франко"}));
    }
  }
  // An index key is no place for a subquery, over dual or not.
  EXPECT_FALSE(Error("create index ix_pupil_name on pupil ((select last_name from dual))").empty());
}

// A scalar subquery that gives every column of a unique key with "=" has one row
// at most and is read as it is; any other one still refuses several rows.
TEST_F(QueryTest, ScalarSubqueriesByAUniqueKeyAndOthers) {
  Exec(
      "create table kv (k varchar2(5) constraint pk_kv primary key, a number, b number, v varchar2(10), "
      "constraint uq_kv unique (a, b))");
  Exec("insert into kv values ('1', 1, 1, 'one')");
  Exec("insert into kv values ('01', 1, 2, 'zero-one')");
  Exec("insert into kv values ('2', 2, 1, 'two')");
  const std::string tooMany = "ORA-01427: single-row subquery returns more than one row";
  struct Case {
    std::string subquery;
    std::vector<std::string> rows;  // for P1, P2; empty: fails with ORA-01427
  };
  const Case cases[] = {
      {"select v from kv where k = '1'", {"one", "one"}},
      {"select v from kv x where x.k = :k", {"two", "two"}},
      {"select v from kv where k = '9'", {"<null>", "<null>"}},
      {"select v from kv where a = 1 and b = p.sex_id", {"one", "one"}},
      {"select v from kv where b = p.sex_id and 2 = a", {"two", "two"}},
      {"select v || chr(33) from kv where k = p.pupil_id", {"<null>", "<null>"}},
      // Part of a key, a key converted to a number, a key compared within the table.
      {"select v from kv where a = 1", {}},
      {"select v from kv where k = p.sex_id", {}},
      {"select v from kv where k = 1", {}},
      {"select v from kv where k = k and a = 1", {}},
  };
  for (const Case& c : cases) {
    const std::string select = "select (" + c.subquery + ") from pupil p order by p.pupil_id";
    std::map<std::string, Variant> binds;
    if (c.subquery.find(":k") != std::string::npos) binds["K"] = Variant("2");
    if (c.rows.empty())
      EXPECT_EQ(Error(select, binds), tooMany) << c.subquery;
    else
      EXPECT_EQ(Rows(select, binds), c.rows) << c.subquery;
  }
}

// A lookup of a column by a unique key gives the same as the scalar subquery it
// is written as: null where no row has the key, whatever surrounds the lookup.
TEST_F(QueryTest, LookupsOfAColumnByAUniqueKey) {
  Exec("create table cls (cls_id varchar2(12) constraint pk_cls primary key, yr number not null, label varchar2(10))");
  Exec("insert into cls values ('D1', 2025, 'first')");
  Exec("insert into cls values ('D2', 2026, null)");
  struct Case {
    std::string expr;
    std::vector<std::string> rows;  // for P1 (class D1), P2 (no class)
  };
  const Case cases[] = {
      {"nvl((select c.yr from cls c where c.cls_id = p.department_id), 0)", {"2025", "0"}},
      {"(select label from cls where cls_id = p.department_id)", {"first", "<null>"}},
      {"(select c.yr from cls c where p.department_id = c.cls_id) || '/' || "
       "(select c.label from cls c where c.cls_id = p.department_id)",
       {"2025/first", "/"}},
      {"case when p.pupil_id = 'P2' then (select c.yr from cls c where c.cls_id = p.department_id) end",
       {"<null>", "<null>"}},
      // What a subquery computes from its row is not computed where there is none.
      {"(select nvl(c.label, 'none') from cls c where c.cls_id = p.department_id)", {"first", "<null>"}},
      {"(select count(*) from cls c where c.cls_id = p.department_id)", {"1", "0"}},
      {"(select c.label from cls c where c.cls_id = p.department_id and c.yr = 2026)", {"<null>", "<null>"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rows("select " + c.expr + " from pupil p order by p.pupil_id"), c.rows) << c.expr;
  EXPECT_EQ(Rows("select max((select c.yr from cls c where c.cls_id = p.department_id)), count(*) from pupil p"),
            (std::vector<std::string>{"2025|2"}));
  EXPECT_EQ(Rows("select d.department_id, (select c.label from cls c where c.cls_id = d.department_id) "
                 "from department d, pupil p where d.department_id = p.department_id(+) and rownum < 3 order by 1"),
            (std::vector<std::string>{"D1|first", "D2|<null>"}));
}

// What differs from row to row is never worked out once: rownum, a sequence's
// next value, stored code.
TEST_F(QueryTest, RowDependentExpressionsStayPerRow) {
  Exec("create sequence seq_row start with 1");
  Exec("create or replace package pck_count is\n  g_calls number := 0;\n  function next_call return number;\nend;");
  Exec(
      "create or replace package body pck_count is\n  function next_call return number is\n  begin\n"
      "    g_calls := g_calls + 1;\n    return g_calls;\n  end;\nend;");
  EXPECT_EQ(Rows("select rownum || chr(46), to_char(rownum) || 'x' from pupil"),
            (std::vector<std::string>{"1.|1x", "2.|2x"}));
  EXPECT_EQ(Rows("select 'n' || seq_row.nextval || chr(46) from pupil"), (std::vector<std::string>{"n1.", "n2."}));
  EXPECT_EQ(Rows("select 'c' || to_char(pck_count.next_call()) || chr(46) from pupil"),
            (std::vector<std::string>{"c1.", "c2."}));
}

}  // namespace

namespace {

TEST_F(QueryTest, MoreNumberTextAndDateFunctions) {
  EXPECT_EQ(Rows("select lpad('7', 3, '0'), rpad('ab', 4, '.'), round(2.5), round(-2.5), round(3.14159, 2), "
                 "mod(7, 3), mod(7, 0), floor(-1.5), ceil(1.2), greatest(3, 1, 2), least('b', 'a'), "
                 "nvl2(null, 'x', 'y'), to_char(add_months(to_date('31.01.2024', 'DD.MM.YYYY'), 1), 'DD.MM.YYYY') "
                 "from dual"),
            (std::vector<std::string>{"007|ab..|3|-3|3.14|1|7|-2|2|3|a|y|29.02.2024"}));
  EXPECT_EQ(Rows("select to_char(last_day(to_date('10.02.2024', 'DD.MM.YYYY')), 'DD.MM.YYYY'), "
                 "months_between(to_date('31.03.2024', 'DD.MM.YYYY'), to_date('29.02.2024', 'DD.MM.YYYY')), "
                 "months_between(to_date('15.03.2024', 'DD.MM.YYYY'), to_date('15.01.2024', 'DD.MM.YYYY')), "
                 "initcap('тарас шевченко-кобзар'), concat('a', null), nullif(1, 1), nullif(2, 1), sign(-3) "
                 "from dual"),
            (std::vector<std::string>{"29.02.2024|1|2|Тарас Шевченко-Кобзар|a|<null>|2|-1"}));
  EXPECT_EQ(Rows("select pupil_id from pupil where pupil_id = 'P1' for update nowait"),
            (std::vector<std::string>{"P1"}));
}

}  // namespace

namespace {

TEST_F(QueryTest, UkrainianSortAndFixedWidthComparison) {
  Exec("create table word (w varchar2(20))");
  for (const char* w : {"Ярема", "Євген", "Іван", "Ґудзь", "Гнат", "Андрій", "ігор", "Їжак", "Zed"})
    Exec(std::string("insert into word values ('") + w + "')");
  EXPECT_EQ(Rows("select w from word order by w"),
            (std::vector<std::string>{"Zed", "Євген", "Іван", "Їжак", "Андрій", "Гнат", "Ярема", "ігор", "Ґудзь"}));
  Exec("alter session set nls_sort=UKRAINIAN");
  EXPECT_EQ(Rows("select w from word order by 1"),
            (std::vector<std::string>{"Zed", "Андрій", "Гнат", "Ґудзь", "Євген", "Іван", "ігор", "Їжак", "Ярема"}));
  EXPECT_EQ(Rows("select case when 'a ' = 'a' then 'padded' end, case when trim('a ') = 'a' then 'trimmed' end "
                 "from dual"),
            (std::vector<std::string>{"padded|trimmed"}));
}

}  // namespace

namespace {

TEST_F(QueryTest, IndexesAndTheUniqueOnesByName) {
  Exec("create index ix_pupil_name on pupil (last_name, first_name)");
  Exec("create unique index uk_department_name on department (department_name)");
  EXPECT_EQ(Error("insert into department values ('D7', '5-А', 5, 2024)"),
            "ORA-00001: unique constraint (MARVA.UK_DEPARTMENT_NAME) violated");
  EXPECT_EQ(Error("create index ix_bad on pupil (nothing)"), "ORA-00904: \"NOTHING\": invalid identifier");
  Exec("drop index uk_department_name");
  Exec("insert into department values ('D7', '5-А', 5, 2024)");
  EXPECT_EQ(Rows("select count(*) from department where department_name = '5-А'"), (std::vector<std::string>{"2"}));
}

// The plan SQLite makes for `sql` on the engine's file, read through a connection of its own.
std::string PlanOf(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  SessionState session;
  RegisterOracleFunctions(db, &session);
  sqlite3_stmt* stmt = nullptr;
  std::string plan;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
  else
    plan = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return plan;
}

TEST_F(QueryTest, FunctionBasedIndexesAnswerTheSameExpression) {
  Exec("create index ix_department_name_key on department (upper(trim(department_name)))");
  Exec("insert into department values ('D3', ' 7-в ', 7, 2024)");
  EXPECT_EQ(Rows("select department_id from department where upper(trim(:name)) = upper(trim(department_name))",
                 {{"name", Variant("7-В")}}),
            (std::vector<std::string>{"D3"}));
  // The key is kept in a column of its own, which the engine reads in the expression's place.
  EXPECT_EQ(PlanOf(path_, "SELECT department_id FROM department WHERE \"ora$ix_department_name_key$1\" = ?"),
            "SEARCH department USING INDEX ix_department_name_key (ora$ix_department_name_key$1=?)");
  EXPECT_EQ(Error("create index ix_bad on department (upper(nothing))"), "ORA-00904: \"NOTHING\": invalid identifier");
  EXPECT_EQ(Error("create index ix_bad on department (upper(:name))"),
            "ORA-01027: bind variables not allowed for data definition operations");
}

TEST_F(QueryTest, TheDictionaryListsTheIndexes) {
  Exec("create index ix_pupil_name on pupil (last_name, first_name)");
  Exec("create unique index uk_department_name on department (department_name)");
  EXPECT_EQ(
      Rows("select index_name, table_owner, table_name, uniqueness from user_indexes order by index_name"),
      (std::vector<std::string>{"IX_PUPIL_NAME|MARVA|PUPIL|NONUNIQUE", "UK_DEPARTMENT_NAME|MARVA|DEPARTMENT|UNIQUE"}));
  Exec("drop index uk_department_name");
  EXPECT_EQ(Rows("select index_name from user_indexes"), (std::vector<std::string>{"IX_PUPIL_NAME"}));
}

}  // namespace

namespace {

TEST_F(QueryTest, WithClauses) {
  EXPECT_EQ(Rows("with big as (select department_id, parallel_id from department where parallel_id > 5),\n"
                 "     named as (select b.department_id from big b)\n"
                 "select n.department_id, (select count(*) from big) from named n"),
            (std::vector<std::string>{"D2|1"}));
  EXPECT_EQ(Error("select * from big"), "ORA-00942: table or view does not exist");
}

}  // namespace

namespace {

// Dates are stored and bound as this text; it must sort and compare as the dates do.
TEST(DateToIsoTest, EveryPartKeepsItsLeadingZeros) {
  struct Case {
    DateParts parts;
    const char* expected;
  };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, "1899-12-30 00:00:00"},  {{2024, 2, 29, 23, 59, 59, 0}, "2024-02-29 23:59:59"},
      {{1, 1, 1, 7, 8, 9, 0}, "0001-01-01 07:08:09"},       {{9999, 12, 31, 12, 0, 1, 0}, "9999-12-31 12:00:01"},
      {{2000, 10, 5, 10, 30, 0, 0}, "2000-10-05 10:30:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToIso(EncodeDateTime(c.parts)), c.expected);
}

}  // namespace
