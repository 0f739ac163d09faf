#include "platform/doa/SqlVariables.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlVariables, NamesAreFoundOutsideQuotesAndComments) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"alter session set nls_sort=UKRAINIAN", {}},
      {"begin dbms_random.initialize(:Seed); end;", {"SEED"}},
      {"select * from t where a = :a and b = :B and c = :a", {"A", "B"}},
      {"select ':x' from dual where y = :y", {"Y"}},
      {"select \"a:b\" from t -- :comment\r\n where z = :z", {"Z"}},
      {"select 1 /* :hidden\r\n :more */ from t where k = :k", {"K"}},
      {"begin :result := 5; x := 1; end;", {"RESULT"}},
      {"select :ім_я, :a$b#c1 from dual", {"ІМ_Я", "A$B#C1"}},
      {"select 'it''s :no' from t where v = :v", {"V"}},
      {"select a from t :order_by", {"ORDER_BY"}},
      {"select 1 from t where a = : b", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SqlVariableNames(c.text), c.names) << c.text;
}

TEST(SqlVariables, OccurrencesKeepTheirPlace) {
  const auto refs = ScanSqlVariables("x = :ab or y = :ab");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].position, 4u);
  EXPECT_EQ(refs[0].length, 3u);
  EXPECT_EQ(refs[1].position, 15u);
}

TEST(SqlVariables, NormalName) {
  EXPECT_EQ(NormalVariableName(":doa__rowid"), "DOA__ROWID");
  EXPECT_EQ(NormalVariableName("Order_By"), "ORDER_BY");
}

}  // namespace
