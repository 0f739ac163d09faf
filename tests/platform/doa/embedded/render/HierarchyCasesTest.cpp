#include "../EngineFixture.h"

#include <string>
#include <vector>

// Hierarchical queries as the server answers them (SQL Language Reference,
// Hierarchical Queries; Database Error Messages), case by case.

namespace {

using HierarchyCase = StatementCase;

// A tree of six: the root, two children whose names sort against their ids, and
// a branch two deep below each.
const std::vector<std::string> kTree = {"create table o (id number primary key, pid number, n varchar2(10))",
                                        "insert into o values (1, null, 'root')",
                                        "insert into o values (2, 1, 'b')",
                                        "insert into o values (3, 1, 'a')",
                                        "insert into o values (4, 2, 'c')",
                                        "insert into o values (5, 3, 'd')",
                                        "insert into o values (6, 4, 'e')"};

// The same tree with its root made the child of its deepest row.
std::vector<std::string> Looped() {
  std::vector<std::string> rows = kTree;
  rows.push_back("update o set pid = 6 where id = 1");
  return rows;
}

const HierarchyCase kCases[] = {
    {"DepthFirstWithSiblingsOrdered", kTree,
     "select id, level from o start with pid is null connect by prior id = pid order siblings by n",
     "1|1\n3|2\n5|3\n2|2\n4|3\n6|4"},
    {"PathFromTheRoot", kTree,
     "select sys_connect_by_path(n, '/') from o start with id = 1 connect by prior id = pid order siblings by n desc",
     "/root\n/root/b\n/root/b/c\n/root/b/c/e\n/root/a\n/root/a/d"},
    {"RootOfEachRow", kTree,
     "select id, connect_by_root n from o where level = 2 start with id in (2, 3) connect by prior id = pid "
     "order by id",
     "4|b\n5|a"},
    {"PriorInTheSelectList", kTree, "select n, prior n from o start with id = 2 connect by prior id = pid",
     "b|<null>\nc|b\ne|c"},
    {"WhereFiltersTheConnectedRows", kTree,
     "select id from o where n <> 'c' start with id = 2 connect by prior id = pid", "2\n6"},
    {"LevelInConnectBy", kTree,
     "select id from o start with id = 1 connect by prior id = pid and level <= 2 order by id", "1\n2\n3"},
    {"EveryRowARootWithoutStartWith", kTree, "select count(*) from o connect by prior id = pid", "15"},
    {"ConnectByBeforeStartWith", kTree, "select count(*) from o connect by prior id = pid start with id = 3", "2"},
    {"LoopInTheData", Looped(), "select id from o start with id = 1 connect by prior id = pid",
     "ORA-01436: CONNECT BY loop in user data"},
    {"LoopLeftOutUnderNocycle", Looped(),
     "select id from o start with id = 1 connect by nocycle prior id = pid order by id", "1\n2\n3\n4\n5\n6"},
    {"StartWithWithoutConnectBy", kTree, "select id from o start with id = 1",
     "ORA-01788: CONNECT BY clause required in this query block"},
    // Over dual, whose one row has no rowid: without prior the condition alone ends
    // the rows (the row generator); with prior the one row is its own parent.
    {"RowsMadeFromDual",
     {},
     "select level, sys_connect_by_path(level, '/') from dual connect by level <= 3",
     "1|/1\n2|/1/2\n3|/1/2/3"},
    {"ManyRowsMadeFromDual", {}, "select count(*), max(level) from dual connect by level <= 500", "500|500"},
    {"DualAsItsOwnParent",
     {},
     "select level from dual connect by prior dummy = dummy",
     "ORA-01436: CONNECT BY loop in user data"},
    {"DualAsItsOwnParentUnderNocycle", {}, "select level from dual connect by nocycle prior dummy = dummy", "1"},
    {"ConditionWithoutPriorOverATable", kTree, "select count(*) from o where level = 2 connect by level <= 2", "36"},
    // Over a query of the from clause: its rows are made first (here without d, or
    // without c and so the e below it), then connected.
    {"InlineView", kTree,
     "select id, level from (select id, pid, n from o where id <> 5) start with pid is null "
     "connect by prior id = pid order siblings by n",
     "1|1\n3|2\n2|2\n4|3\n6|4"},
    {"InlineViewOfExpressionsByItsAlias", kTree,
     "select v.x, prior v.x from (select id * 10 x, pid * 10 px from o) v start with v.px is null "
     "connect by prior v.x = v.px and level <= 2 order by v.x",
     "10|<null>\n20|10\n30|10"},
    {"WithQueryName", kTree,
     "with t as (select id, pid, n from o where n <> 'c') select sys_connect_by_path(n, '/') from t "
     "start with id = 1 connect by prior id = pid order siblings by n",
     "/root\n/root/a\n/root/a/d\n/root/b"},
    {"RowsMadeFromAQueryOfDual", {}, "select level from (select 'x' v from dual) connect by level <= 3", "1\n2\n3"},
};

class HierarchyCasesTest : public StatementCasesTest {};

TEST_P(HierarchyCasesTest, AnswersAsTheServer) { ExpectTheServersAnswer(); }

INSTANTIATE_TEST_SUITE_P(Hierarchy, HierarchyCasesTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
