#include "../EngineFixture.h"

#include <string>
#include <vector>

// SQL as the server answers it, case by case: each answer (a query's rows, one a
// line, cells joined by "|"; or the error) is the one the SQL Language Reference
// and the Database Error Messages give.

namespace {

using SqlCase = StatementCase;

// Four rows: a group of two, a group of one, a null group; texts with a null and
// both cases of a Cyrillic letter.
const std::vector<std::string> kRows = {"create table t (id number primary key, g number, s varchar2(10))",
                                        "insert into t values (1, 1, 'a')", "insert into t values (2, 1, null)",
                                        "insert into t values (3, 2, 'Б')", "insert into t values (4, null, 'б')"};

// "1, 2, ... n": an in list of n numbers.
std::string InList(int n) {
  std::string list;
  for (int i = 1; i <= n; ++i) list += (i > 1 ? ", " : "") + std::to_string(i);
  return list;
}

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
    {"CountOfAJoinWithRownum", kRows, "select count(*) from t a, t b where a.id = b.id and rownum <= 3", "3"},
    {"GroupsOfAJoinWithRownum", kRows,
     "select a.g, count(*) from t a, t b where b.id = a.id and rownum <= 3 group by a.g order by a.g", "1|2\n2|1"},
    {"MaxOfRownumOfAJoin", kRows, "select max(rownum) from t a join t b on b.id = a.id", "4"},
    {"DistinctOfAJoinWithRownum", kRows, "select count(*) from (select distinct a.g from t a, t b where rownum <= 2)",
     "1"},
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
    // Character functions.
    {"TranslateReplacesAndDrops",
     {},
     "select translate('SQL*Plus User''s Guide', ' */''', '___') from dual",
     "SQL_Plus_Users_Guide"},
    {"TranslateByClasses",
     {},
     "select translate('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX') "
     "from dual",
     "9XXX999"},
    {"TranslateCyrillic", {}, "select translate('абвг', 'аг', 'я') from dual", "ябв"},
    {"TranslateToNull", {}, "select translate('abc', 'a', '') from dual", "<null>"},
    {"TrimLeadingFrom", {}, "select trim(leading '0' from '0009872348900') from dual", "9872348900"},
    {"TrimTrailingFrom", {}, "select trim(trailing '0' from '0009872348900') from dual", "00098723489"},
    {"TrimBothFrom", {}, "select trim(both '0' from '0009872348900') from dual", "98723489"},
    {"TrimCharacterFrom", {}, "select trim('x' from 'xxaxx') from dual", "a"},
    {"TrimLeadingBlanks", {}, "select trim(leading from '  a  ') || '|' from dual", "a  |"},
    {"TrimFromAColumn", kRows, "select trim(both 'a' from s) from t where id = 1", "<null>"},
    {"TrimSetOfTwoCharacters",
     {},
     "select trim('xy' from 'xya') from dual",
     "ORA-30001: trim set should have only one character"},
    {"TrimSetNull", {}, "select trim(both null from 'a') from dual", "<null>"},
    // Regular expressions.
    {"RegexpSubstrBetweenCommas",
     {},
     "select regexp_substr('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,') from dual",
     ", Redwood Shores,"},
    {"RegexpSubstrRepeatedGroup",
     {},
     "select regexp_substr('http://www.example.com/products', 'http://([[:alnum:]]+\\.?){3,4}/?') from dual",
     "http://www.example.com/"},
    {"RegexpSubstrSubexpression",
     {},
     "select regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4) from dual",
     "78"},
    {"RegexpSubstrNoMatch", {}, "select regexp_substr('abc', 'x') from dual", "<null>"},
    {"RegexpInstrSixthWord",
     {},
     "select regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6) from dual",
     "37"},
    {"RegexpInstrAfterTheMatch",
     {},
     "select regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, 1, 'i') from dual",
     "28"},
    {"RegexpInstrSubexpressions",
     {},
     "select regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 1), regexp_instr('1234567890', "
     "'(123)(4(56)(78))', 1, 1, 0, 'i', 2), regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4) from dual",
     "1|4|7"},
    {"RegexpReplaceRunsOfBlanks",
     {},
     "select regexp_replace('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ') from dual",
     "500 Oracle Parkway, Redwood Shores, CA"},
    {"RegexpReplaceBackReferences",
     {},
     "select regexp_replace('515.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3') "
     "from dual",
     "(515) 123-4567"},
    {"RegexpReplaceOneOccurrence", {}, "select regexp_replace('a1b2c3', '[0-9]', '#', 1, 2) from dual", "a1b#c3"},
    {"RegexpReplaceFromAPosition", {}, "select regexp_replace('aaaa', 'a', 'b', 3) from dual", "aabb"},
    {"RegexpReplaceToNothing", {}, "select regexp_replace('aaa', 'a') from dual", "<null>"},
    {"RegexpCountGroups", {}, "select regexp_count('123123123123123', '(12)3', 1, 'i') from dual", "5"},
    {"RegexpCountFromAPosition", {}, "select regexp_count('123123123123', '123', 3, 'i') from dual", "3"},
    {"RegexpLikeCyrillicIgnoringCase", kRows, "select id from t where regexp_like(s, '^б$', 'i') order by id", "3\n4"},
    {"RegexpLikeCaseSensitive", kRows, "select id from t where regexp_like(s, '^[[:upper:]]') order by id", "3"},
    {"RegexpLastCaseParameterWins", {}, "select count(*) from dual where regexp_like('A', 'a', 'ic')", "0"},
    {"RegexpDotAndNewline",
     {},
     "select regexp_count('a' || chr(10) || 'b', 'a.b'), regexp_count('a' || chr(10) || 'b', 'a.b', 1, 'n') from dual",
     "0|1"},
    {"RegexpLinesByM",
     {},
     "select regexp_count('a' || chr(10) || 'a', '^a$'), regexp_count('a' || chr(10) || 'a', '^a$', 1, 'm') from dual",
     "0|2"},
    {"RegexpNullPattern", {}, "select regexp_count('a', null), regexp_instr('a', null) from dual", "<null>|<null>"},
    {"RegexpBadMatchParameter",
     {},
     "select regexp_count('a', 'a', 1, 'z') from dual",
     "ORA-01760: illegal argument for function"},
    {"RegexpUnmatchedParenthesis",
     {},
     "select 1 from dual where regexp_like('a', '(a')",
     "ORA-12725: unmatched parentheses in regular expression"},
    {"RegexpUnmatchedBracket",
     {},
     "select 1 from dual where regexp_like('a', '[a')",
     "ORA-12726: unmatched bracket in regular expression"},
    {"RegexpPositionZero", {}, "select regexp_instr('a', 'a', 0) from dual", "ORA-01428: argument '0' is out of range"},
    // The session's context.
    {"SysContextUser",
     {},
     "select sys_context('USERENV', 'SESSION_USER'), sys_context('userenv', 'current_schema') from dual",
     "MARVA|MARVA"},
    {"SysContextDatabaseName", {}, "select sys_context('USERENV', 'DB_NAME') from dual", "target"},
    {"SysContextNlsTerritory", {}, "select sys_context('USERENV', 'NLS_TERRITORY') from dual", "AMERICA"},
    {"SysContextUnknownParameter",
     {},
     "select sys_context('USERENV', 'NO_SUCH') from dual",
     "ORA-02003: invalid USERENV parameter"},
    // Comparisons with any, some and all.
    {"EqualsAnyOfAList", kRows, "select id from t where id = any (1, 3) order by id", "1\n3"},
    {"GreaterThanAllOfAList", kRows, "select id from t where id > all (1, 2) order by id", "3\n4"},
    {"EqualsSomeOfAQuery", kRows, "select id from t where id = some (select g from t) order by id", "1\n2"},
    {"GreaterThanAllOfAQuery", kRows,
     "select id from t where id > all (select g from t where g is not null) order by id", "3\n4"},
    {"AllOverANullIsNotTrue", kRows, "select id from t where id > all (select g from t)", ""},
    {"NotAnyOverANullIsNotTrue", kRows, "select id from t where not (id = any (select g from t))", ""},
    {"AllOfNoRowsIsTrue", kRows, "select count(*) from t where id > all (select g from t where 1 = 0)", "4"},
    {"AnyOfNoRowsIsFalse", kRows, "select count(*) from t where id < any (select g from t where 1 = 0)", "0"},
    {"AnyOfTwoColumns", kRows, "select 1 from dual where 1 = any (select id, g from t)", "ORA-00913: too many values"},
    // Rows of values compared with in.
    {"RowInAListOfRows", kRows, "select id from t where (id, g) in ((1, 1), (3, 2), (4, 4)) order by id", "1\n3"},
    {"RowNotInAListOfRows", kRows, "select id from t where (id, g) not in ((1, 1), (3, 2)) order by id", "2\n4"},
    {"RowInAQuery", kRows, "select id from t where (id, g) in (select id, g from t where s is not null) order by id",
     "1\n3"},
    {"RowInAQueryOfMoreColumns", kRows, "select id from t where (id, g) in (select id, g, s from t)",
     "ORA-00913: too many values"},
    {"RowInAListOfShorterRows", kRows, "select id from t where (id, g) in ((1), (2))",
     "ORA-00920: invalid relational operator"},
    // Refused as the server refuses them.
    {"TrailingSemicolon", {}, "select 1 from dual;", "ORA-00911: invalid character"},
    {"InListOfMoreThanAThousand",
     {},
     "select 1 from dual where 1 in (" + InList(1001) + ")",
     "ORA-01795: maximum number of expressions in a list is 1000"},
    {"InListOfAThousand", {}, "select 1 from dual where 1 in (" + InList(1000) + ")", "1"},
    {"Varchar2LongerThanAColumnAllows",
     {},
     "create table w (v varchar2(4001))",
     "ORA-00910: specified length too long for its datatype"},
    {"CharLongerThanAColumnAllows",
     {},
     "create table w (v char(2001))",
     "ORA-00910: specified length too long for its datatype"},
    {"Varchar2ColumnWithoutLength", {}, "create table w (v varchar2)", "ORA-00906: missing left parenthesis"},
    {"NumberPrecisionOver38",
     {},
     "create table w (n number(39))",
     "ORA-01727: numeric precision specifier is out of range (1 to 38)"},
    {"StarWithMoreItems", {}, "select *, 1 from dual", "ORA-00923: FROM keyword not found where expected"},
    {"StarAfterAnItem", {}, "select 1, * from dual", "ORA-00936: missing expression"},
    {"OuterJoinInsideOr", kRows, "select 1 from t a, t b where a.id = b.g(+) or a.id = 1",
     "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
    {"OuterJoinInsideIn", kRows, "select 1 from t a, t b where a.id = b.g(+) and b.g(+) in (1, 2)",
     "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
    {"CaseOfMixedTypes",
     {},
     "select case when 1 = 1 then 1 else 'a' end from dual",
     "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    {"CoalesceOfMixedTypes",
     {},
     "select coalesce('a', 1) from dual",
     "ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"},
    {"NvlConvertsItsSecondArgument", {}, "select nvl('a', 1) from dual", "a"},
    {"CaseWithNullBranch", {}, "select case when 1 = 2 then 1 else null end from dual", "<null>"},
    {"DistinctOrderedByAColumnNotSelected", kRows, "select distinct g from t order by id",
     "ORA-01791: not a SELECTed expression"},
    {"DistinctOrderedBySelectedColumns", kRows, "select distinct t.g from t where g is not null order by t.g desc",
     "2\n1"},
    {"AmbiguousColumnOfAQueryInFrom",
     {},
     "select a from (select 1 a, 2 a from dual)",
     "ORA-00918: column ambiguously defined"},
    {"AmbiguousStarOfAQueryInFrom",
     {},
     "select * from (select 1 a, 2 a from dual)",
     "ORA-00918: column ambiguously defined"},
    {"AmbiguousColumnOfAJoin", kRows, "select id from t a, t b", "ORA-00918: column ambiguously defined"},
    {"ReservedWordAsTableName", {}, "create table select (x number)", "ORA-00903: invalid table name"},
    {"ReservedWordAsColumnName", {}, "create table w (date date)", "ORA-00904: : invalid identifier"},
    {"QuotedReservedWordAsColumnName", {"create table w (\"DATE\" date)"}, "select count(*) from w", "0"},
    {"ReservedWordAsViewName", {}, "create view table as select 1 x from dual", "ORA-00903: invalid table name"},
    // A sequence advances once per row, however often the row names it.
    {"NextvalTwiceInARow", {"create sequence s start with 5"}, "select s.nextval, s.nextval + 1 from dual", "5|6"},
    {"NextvalOncePerRowOfAQuery",
     {kRows[0], kRows[1], kRows[2], "create sequence s start with 10"},
     "select id, s.nextval, s.nextval from t order by id",
     "1|10|10\n2|11|11"},
    {"NextvalTwiceInAnInsert",
     {"create table w (a number, b number)", "create sequence s start with 3",
      "insert into w (b, a) values (s.nextval, s.nextval)"},
     "select a, b from w",
     "3|3"},
    {"SequencePastItsMaxvalue",
     {kRows[0], kRows[1], kRows[2], kRows[3], "create sequence s maxvalue 2 nocycle"},
     "select s.nextval from t",
     "ORA-08004: sequence S.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
    {"SequenceUpToItsMaxvalue",
     {kRows[0], kRows[1], kRows[2], "create sequence s maxvalue 2"},
     "select s.nextval from t order by id",
     "1\n2"},
    {"DescendingSequenceBelowItsMinvalue",
     {kRows[0], kRows[1], kRows[2], kRows[3], "create sequence s start with 2 increment by -1 minvalue 1"},
     "select s.nextval from t",
     "ORA-08004: sequence S.NEXTVAL goes below MINVALUE and cannot be instantiated"},
    // Long statements SQLite's parser takes only when rendered flat.
    {"FifteenUnionAllBranches",
     {},
     "select count(*) from (select 0 from dual union all select 1 from dual union all select 2 from dual union all "
     "select 3 from dual union all select 4 from dual union all select 5 from dual union all select 6 from dual union "
     "all select 7 from dual union all select 8 from dual union all select 9 from dual union all select 10 from dual "
     "union all select 11 from dual union all select 12 from dual union all select 13 from dual union all select 14 "
     "from dual)",
     "15"},
    {"SixteenNestedInlineViews",
     {},
     "select x from (select x from (select x from (select x from (select x from (select x from (select x from (select "
     "x from (select x from (select x from (select x from (select x from (select x from (select x from (select x from "
     "(select x from (select 1 x from dual))))))))))))))))",
     "1"},
    {"AHundredOrTerms", kRows,
     "select count(*) from t where id = 0 or id = 1 or id = 2 or id = 3 or id = 4 or id = 5 or id = 6 or id = 7 or id "
     "= 8 or id = 9 or id = 10 or id = 11 or id = 12 or id = 13 or id = 14 or id = 15 or id = 16 or id = 17 or id = 18 "
     "or id = 19 or id = 20 or id = 21 or id = 22 or id = 23 or id = 24 or id = 25 or id = 26 or id = 27 or id = 28 or "
     "id = 29 or id = 30 or id = 31 or id = 32 or id = 33 or id = 34 or id = 35 or id = 36 or id = 37 or id = 38 or id "
     "= 39 or id = 40 or id = 41 or id = 42 or id = 43 or id = 44 or id = 45 or id = 46 or id = 47 or id = 48 or id = "
     "49 or id = 50 or id = 51 or id = 52 or id = 53 or id = 54 or id = 55 or id = 56 or id = 57 or id = 58 or id = 59 "
     "or id = 60 or id = 61 or id = 62 or id = 63 or id = 64 or id = 65 or id = 66 or id = 67 or id = 68 or id = 69 or "
     "id = 70 or id = 71 or id = 72 or id = 73 or id = 74 or id = 75 or id = 76 or id = 77 or id = 78 or id = 79 or id "
     "= 80 or id = 81 or id = 82 or id = 83 or id = 84 or id = 85 or id = 86 or id = 87 or id = 88 or id = 89 or id = "
     "90 or id = 91 or id = 92 or id = 93 or id = 94 or id = 95 or id = 96 or id = 97 or id = 98 or id = 99",
     "4"},
};

class SqlCasesTest : public StatementCasesTest {};

TEST_P(SqlCasesTest, AnswersAsTheServer) { ExpectTheServersAnswer(); }

INSTANTIATE_TEST_SUITE_P(Sql, SqlCasesTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
