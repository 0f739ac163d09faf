#include "core/Errors.h"
#include "core/StringList.h"

#include <gtest/gtest.h>

TEST(StringList, ValuesAreFoundByNameWithoutRegardToCase) {
  TStringList map{"PARALLEL_ID=KOD", "Стать=POL", "EMPTY="};
  EXPECT_EQ(map.Value("parallel_id"), "KOD");
  EXPECT_EQ(map.Value("СТАТЬ"), "POL");
  EXPECT_EQ(map.Value("EMPTY"), "");
  EXPECT_EQ(map.Value("ABSENT"), "");
  EXPECT_EQ(map.IndexOfName("absent"), -1);
}

TEST(StringList, ValueRunsFromTheFirstEqualsSign) {
  TStringList values{"Driver=C:\\a=b"};
  EXPECT_EQ(values.Name(0), "Driver");
  EXPECT_EQ(values.ValueFromIndex(0), "C:\\a=b");
}

TEST(StringList, SetValueReplacesAppendsAndRemoves) {
  TStringList list;
  list.SetValue("A", "1");
  list.SetValue("B", "2");
  list.SetValue("a", "3");
  EXPECT_EQ(list.Text(), "a=3\r\nB=2\r\n");  // the line takes the name as given
  list.SetValue("B", "");
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, TextSplitsOnEveryLineBreakKind) {
  TStringList list;
  list.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one", "two", "three", "four"}));
  list.SetText("a\r\n\r\nb\r\n");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "", "b"}));
}

TEST(StringList, ObjectsKeepKeys) {
  TStringList list;
  list.AddObject("2024/2025", 17);
  EXPECT_EQ(list.Object(0), 17);
  EXPECT_THROW(list.Object(1), Exception);
}
