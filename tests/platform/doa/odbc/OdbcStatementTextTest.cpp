#include "platform/doa/odbc/OdbcStatementText.h"

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

constexpr SQLSMALLINT kIn = SQL_PARAM_INPUT;
constexpr SQLSMALLINT kInOut = SQL_PARAM_INPUT_OUTPUT;

}  // namespace

TEST(OdbcStatementText, VariablesBecomeMarkersInOrder) {
  const struct {
    const char* text;
    const char* expected;
    std::vector<std::string> markers;
    std::vector<SQLSMALLINT> directions;
  } cases[] = {
      {"select * from t where a = :a and b = :B or a = :a",
       "select * from t where a = ? and b = ? or a = ?",
       {"A", "B", "A"},
       {kIn, kIn, kIn}},
      {"select ':x', \":y\" /* :z */ from t -- :w\nwhere c = :c",
       "select ':x', \":y\" /* :z */ from t -- :w\nwhere c = ?",
       {"C"},
       {kIn}},
      {"begin :r := f(:a); end;", "begin ? := f(?); end;", {"R", "A"}, {kInOut, kInOut}},
      {"-- note\nDECLARE n number; BEGIN :n := 1; END;",
       "-- note\nDECLARE n number; BEGIN ? := 1; END;",
       {"N"},
       {kInOut}},
      {"insert into t (a) values (:a) returning rowid into :doa__rowid",
       "BEGIN insert into t (a) values (?) returning rowid into ?\n; END;",
       {"A", "DOA__ROWID"},
       {kIn, kInOut}},
      {"update t set a = 1 where b = :b -- why\nreturning a into :a;\n",
       "BEGIN update t set a = 1 where b = ? -- why\nreturning a into ?\n; END;",
       {"B", "A"},
       {kIn, kInOut}},
      {"update t set a = :a where b = :b", "update t set a = ? where b = ?", {"A", "B"}, {kIn, kIn}},
      // The words in a literal or a comment are no clause.
      {"insert into t (a, b) values ('returning x into :y', :b) /* returning into :z */",
       "insert into t (a, b) values ('returning x into :y', ?) /* returning into :z */",
       {"B"},
       {kIn}},
      {"select :Шкода from dual", "select ? from dual", {"ШКОДА"}, {kIn}},
  };
  for (const auto& c : cases) {
    const TOdbcStatementText out = ToOdbcMarkers(c.text);
    EXPECT_EQ(out.text, c.expected);
    EXPECT_EQ(out.markers, c.markers) << c.text;
    EXPECT_EQ(out.directions, c.directions) << c.text;
  }
}
