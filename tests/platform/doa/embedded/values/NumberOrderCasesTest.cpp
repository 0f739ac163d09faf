#include "../EngineFixture.h"

#include <string>
#include <vector>

// Numbers of every size in one order, and number texts read with the session's
// decimal separator, case by case: each answer is what the SQL Language Reference
// says of ORDER BY, GREATEST, LEAST, MIN and MAX over NUMBER values and of the
// implicit conversion of a text where a number is expected (Globalization Support
// Guide: NLS_NUMERIC_CHARACTERS).

namespace {

using OrderCase = StatementCase;

// Whole numbers within 64 bits and beyond, fractions of few digits and of forty, a
// null: every form a number takes.
const std::vector<std::string> kMixed = {"create table v (x number)",
                                         "insert into v values (12345678901234567891)",
                                         "insert into v values (2)",
                                         "insert into v values (-12345678901234567890.5)",
                                         "insert into v values (0.5)",
                                         "insert into v values (null)",
                                         "insert into v values (12345678901234567890)",
                                         "insert into v values (1/3)",
                                         "insert into v values (-1)",
                                         "insert into v values (-99999999999999999999)"};

const std::string kAscending =
    "-99999999999999999999\n-12345678901234567890.5\n-1\n.3333333333333333333333333333333333333333\n.5\n2\n"
    "12345678901234567890\n12345678901234567891\n<null>";
const std::string kDescending =
    "<null>\n12345678901234567891\n12345678901234567890\n2\n.5\n.3333333333333333333333333333333333333333\n-1\n"
    "-12345678901234567890.5\n-99999999999999999999";

std::vector<std::string> Ukraine(std::vector<std::string> setup) {
  setup.insert(setup.begin(), "alter session set NLS_TERRITORY = UKRAINE");
  return setup;
}

const OrderCase kCases[] = {
    {"OrderByAColumn", kMixed, "select to_char(x) from v order by x", kAscending},
    {"OrderByAColumnDescending", kMixed, "select to_char(x) from v order by x desc", kDescending},
    // The top-N form of the ROWNUM pseudocolumn: an ordered query of the from clause.
    {"OrderByPosition", kMixed, "select to_char(n) from (select x n from v order by 1) where rownum <= 9", kAscending},
    {"OrderByAlias", kMixed, "select to_char(n) from (select x n from v order by n) where rownum <= 9", kAscending},
    {"OrderByAnExpression", kMixed, "select to_char(x) from v order by -x desc",
     "<null>\n" + kAscending.substr(0, kAscending.size() - 7)},
    {"OrderByNullsFirst", kMixed, "select to_char(x) from v where x < 1 order by x nulls first",
     "-99999999999999999999\n-12345678901234567890.5\n-1\n.3333333333333333333333333333333333333333\n.5"},
    {"OrderWithRownumLimit", kMixed, "select to_char(x) from v where rownum <= 3 order by x",
     "-12345678901234567890.5\n2\n12345678901234567891"},
    {"OrderOfACompound", kMixed,
     "select x, to_char(x) from v where x > 1 union all select 3, '3' from dual order by 1 desc",
     "12345678901234567891|12345678901234567891\n12345678901234567890|12345678901234567890\n3|3\n2|2"},
    {"ZeroAmongFractions",
     {"create table z (x number)", "insert into z values (0.00001)", "insert into z values (0)",
      "insert into z values (-0.00001)"},
     "select to_char(x) from z order by x",
     "-.00001\n0\n.00001"},
    {"GreatestOfLongNumbers",
     {},
     "select to_char(greatest(2, 12345678901234567890, 0.5)) from dual",
     "12345678901234567890"},
    {"LeastOfLongNumbers",
     {},
     "select to_char(least(-2, -12345678901234567890.25, 7)) from dual",
     "-12345678901234567890.25"},
    {"GreatestOfANull", {}, "select greatest(1, null, 12345678901234567890) from dual", "<null>"},
    {"GreatestConvertsToTheFirstType",
     {},
     "select to_char(greatest(1, '12345678901234567890')) from dual",
     "12345678901234567890"},
    {"MinAndMaxOfEveryForm", kMixed, "select to_char(min(x)), to_char(max(x)) from v",
     "-99999999999999999999|12345678901234567891"},
    {"MaxOfAnExpression", kMixed, "select to_char(max(x * 10)) from v", "123456789012345678910"},
    // Texts read as numbers with the session's decimal separator.
    {"NvlGivesANumberOfAText", Ukraine({"create table n (x number)", "insert into n values (null)"}),
     "select nvl(x, '2,5') from n", "2.5"},
    {"NvlTextWithThePointIsNoNumber", Ukraine({"create table n (x number)", "insert into n values (null)"}),
     "select nvl(x, '2.5') from n", "ORA-01722: invalid number"},
    {"PlsqlNvlOfAText", Ukraine({}),
     "declare n number; begin n := nvl(to_number(null), '2,5'); dbms_output.put_line(n * 2); end;", "5"},
    {"SimpleCaseComparesATextAsANumber", Ukraine({}),
     "begin case 2.5 when '2,5' then dbms_output.put_line('yes'); else dbms_output.put_line('no'); end case; end;",
     "yes"},
};

class NumberOrderCasesTest : public StatementCasesTest {};

TEST_P(NumberOrderCasesTest, AnswersAsTheServer) { ExpectTheServersAnswer(); }

INSTANTIATE_TEST_SUITE_P(NumberOrder, NumberOrderCasesTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
