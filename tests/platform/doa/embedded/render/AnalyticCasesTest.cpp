#include "../EngineFixture.h"

#include <string>
#include <vector>

// Analytic functions as the server answers them (SQL Language Reference, Analytic
// Functions; Database Error Messages), case by case.

namespace {

using AnalyticCase = StatementCase;

// Two departments and one without: exact decimal salaries with a tie and a null,
// small whole keys with a tie and a null, names with a null.
const std::vector<std::string> kStaff = {
    "create table e (id number primary key, d number, sal number, k number(3), n varchar2(10))",
    "insert into e values (1, 10, 100.1, 1, 'a')",
    "insert into e values (2, 10, 200.2, 2, 'b')",
    "insert into e values (3, 10, 200.2, 2, 'c')",
    "insert into e values (4, 20, 0.1, 5, 'd')",
    "insert into e values (5, 20, null, 6, 'e')",
    "insert into e values (6, null, 0.2, null, null)"};

const AnalyticCase kCases[] = {
    // Ranking.
    {"RowNumberByPartition", kStaff, "select id, row_number() over (partition by d order by id) from e order by id",
     "1|1\n2|2\n3|3\n4|1\n5|2\n6|1"},
    {"RankAndDenseRankWithTiesAndNullFirstDescending", kStaff,
     "select id, rank() over (order by sal desc), dense_rank() over (order by sal desc) from e order by id",
     "1|4|3\n2|2|2\n3|2|2\n4|6|5\n5|1|1\n6|5|4"},
    {"NullsLastAscendingInOver", kStaff, "select id, row_number() over (order by d, id) from e order by id",
     "1|1\n2|2\n3|3\n4|4\n5|5\n6|6"},
    {"NullsFirstDescendingInOver", kStaff, "select id, row_number() over (order by d desc, id) from e order by id",
     "1|4\n2|5\n3|6\n4|2\n5|3\n6|1"},
    {"NullsLastAskedInOver", kStaff, "select id, row_number() over (order by d desc nulls last, id) from e order by id",
     "1|3\n2|4\n3|5\n4|1\n5|2\n6|6"},
    // Aggregates over windows: exact decimals, the default window with its peers.
    {"RunningSumDefaultWindowTakesPeers", kStaff, "select id, sum(sal) over (order by sal) from e order by id",
     "1|100.4\n2|500.8\n3|500.8\n4|0.1\n5|500.8\n6|0.3"},
    {"SumOverRowsWindow", kStaff,
     "select id, sum(sal) over (order by id rows between 1 preceding and current row) from e order by id",
     "1|100.1\n2|300.3\n3|400.4\n4|200.3\n5|0.1\n6|0.2"},
    {"PartitionWithoutOrderIsWholePartition", kStaff,
     "select id, count(*) over (partition by d), count(sal) over (partition by d), max(sal) over (partition by d), "
     "min(sal) over (partition by d), avg(id) over (partition by d) from e order by id",
     "1|3|3|200.2|100.1|2\n2|3|3|200.2|100.1|2\n3|3|3|200.2|100.1|2\n4|2|1|0.1|0.1|4.5\n5|2|1|0.1|0.1|4.5\n"
     "6|1|1|0.2|0.2|6"},
    {"SlidingMinAndMax", kStaff,
     "select id, min(sal) over (order by id rows between 1 preceding and 1 following), max(sal) over (order by id "
     "rows between 1 preceding and 1 following) from e order by id",
     "1|100.1|200.2\n2|100.1|200.2\n3|0.1|200.2\n4|0.1|200.2\n5|0.1|0.2\n6|0.2|0.2"},
    {"RangeOffsetOverValues", kStaff,
     "select id, count(*) over (order by k range between 1 preceding and current row) from e order by id",
     "1|1\n2|3\n3|3\n4|1\n5|2\n6|1"},
    {"RowsWindowOfOneBound", kStaff, "select id, count(*) over (order by k rows 1 preceding) from e order by id",
     "1|1\n2|2\n3|2\n4|2\n5|2\n6|2"},
    {"CountOverAllRowsIsNoGroup", kStaff, "select count(*) over (), id from e where id < 3 order by id", "2|1\n2|2"},
    {"RankOfGroups", kStaff, "select d, sum(sal), rank() over (order by sum(sal) desc) from e group by d order by d",
     "10|500.5|1\n20|0.1|3\n<null>|0.2|2"},
    // Offsets and values of the window.
    {"LagAndLeadWithDefault", kStaff,
     "select id, lag(n) over (order by id), lead(n, 2, 'z') over (order by id) from e order by id",
     "1|<null>|c\n2|a|d\n3|b|e\n4|c|<null>\n5|d|z\n6|e|z"},
    {"FirstAndLastValueOfTheDefaultWindow", kStaff,
     "select id, first_value(n) over (partition by d order by id), last_value(n) over (partition by d order by id) "
     "from e order by id",
     "1|a|a\n2|a|b\n3|a|c\n4|d|d\n5|d|e\n6|<null>|<null>"},
    {"LastValueOfTheWholePartition", kStaff,
     "select id, last_value(n) over (partition by d order by id rows between unbounded preceding and unbounded "
     "following) from e order by id",
     "1|c\n2|c\n3|c\n4|e\n5|e\n6|<null>"},
    // Where analytic functions go.
    {"InTheOrderByClause", kStaff, "select id from e order by row_number() over (order by id desc)",
     "6\n5\n4\n3\n2\n1"},
    {"FilteredAroundAnInlineView", kStaff,
     "select id from (select id, row_number() over (partition by d order by sal desc, id) r from e) where r = 1 "
     "order by id",
     "2\n5\n6"},
    {"RownumBeforeTheWindow", kStaff,
     "select id, row_number() over (order by id desc), count(*) over () from e where rownum <= 2 order by id",
     "1|2|2\n2|1|2"},
    {"RownumOfAJoinBeforeTheWindow", kStaff,
     "select a.id, count(*) over () from e a, e b where a.id = b.id and rownum <= 3 order by a.id", "1|3\n2|3\n3|3"},
    {"InWhere", kStaff, "select id from e where row_number() over (order by id) = 1",
     "ORA-30483: window functions are not allowed here"},
    {"InsideAnAggregate", kStaff, "select sum(row_number() over (order by id)) from e",
     "ORA-30483: window functions are not allowed here"},
    {"InsideAnother", kStaff, "select max(row_number() over (order by id)) over () from e",
     "ORA-30483: window functions are not allowed here"},
    {"InAnUpdate", kStaff, "update e set sal = sum(sal) over ()", "ORA-30483: window functions are not allowed here"},
    {"RankingWithoutOver", kStaff, "select row_number() from e",
     "ORA-30484: missing window specification for this function"},
    {"LagWithoutOver", kStaff, "select lag(n) from e", "ORA-30484: missing window specification for this function"},
    {"RankWithoutOrder", kStaff, "select rank() over (partition by d) from e",
     "ORA-30485: missing ORDER BY expression in the window specification"},
    {"WindowEndingBeforeItStarts", kStaff,
     "select sum(sal) over (order by id rows between current row and 1 preceding) from e",
     "ORA-30486: invalid window aggregation group in the window specification"},
    {"RangeOffsetOverTwoKeys", kStaff,
     "select count(*) over (order by k, id range between 1 preceding and current row) from e",
     "ORA-30486: invalid window aggregation group in the window specification"},
    {"RangeOffsetOverText", kStaff,
     "select count(*) over (order by n range between 1 preceding and current row) from e",
     "ORA-00902: invalid datatype"},
    {"DistinctWithAnOrder", kStaff, "select count(distinct d) over (order by id) from e",
     "ORA-30487: ORDER BY not allowed here"},
    // listagg: the values of a group or of a partition in the order it is given.
    {"ListaggOfGroups", kStaff, "select d, listagg(n, ',') within group (order by n desc) from e group by d order by d",
     "10|c,b,a\n20|e,d\n<null>|<null>"},
    {"ListaggWithoutSeparatorByTwoKeysNullFirstDescending", kStaff,
     "select listagg(id) within group (order by sal desc, id) from e", "523164"},
    {"ListaggOfNumbersAsTheSessionWritesThem", kStaff,
     "select listagg(sal, '; ') within group (order by sal) from e where d = 20 or d is null", ".1; .2"},
    {"ListaggOverAPartition", kStaff,
     "select id, listagg(n, '-') within group (order by id) over (partition by d) from e order by id",
     "1|a-b-c\n2|a-b-c\n3|a-b-c\n4|d-e\n5|d-e\n6|<null>"},
    {"ListaggLongerThanAText", kStaff,
     "select listagg(rpad('x', 3000, 'x'), ',') within group (order by id) from e where id < 3",
     "ORA-01489: result of string concatenation is too long"},
    {"ListaggWithoutWithinGroup", kStaff, "select listagg(n, ',') from e", "ORA-02000: missing WITHIN keyword"},
    {"ListaggWithAnOrderInOver", kStaff, "select listagg(n) within group (order by n) over (order by id) from e",
     "ORA-30487: ORDER BY not allowed here"},
    {"ListaggIsAnAggregate", kStaff, "select d, listagg(n) within group (order by n) from e",
     "ORA-00937: not a single-group group function"},
    {"ListaggSeparatorIsAConstant", kStaff, "select listagg(n, n) within group (order by n) from e",
     "ORA-30496: Argument should be a constant."},
};

class AnalyticCasesTest : public StatementCasesTest {};

TEST_P(AnalyticCasesTest, AnswersAsTheServer) { ExpectTheServersAnswer(); }

INSTANTIATE_TEST_SUITE_P(Analytic, AnalyticCasesTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
