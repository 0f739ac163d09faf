#include "core/Errors.h"
#include "core/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The joined text is kept between reads; every change must show in the next one.
TEST(StringList, TextFollowsEveryChangeAfterBeingRead) {
  TStringList list{"a", "b"};
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
  list.Set(0, "A");
  EXPECT_EQ(list.Text(), "A\r\nb\r\n");
  list.Add("c");
  EXPECT_EQ(list.Text(), "A\r\nb\r\nc\r\n");
  list.Delete(1);
  EXPECT_EQ(list.Text(), "A\r\nc\r\n");
  list.SetValue("n", "1");
  EXPECT_EQ(list.Text(), "A\r\nc\r\nn=1\r\n");
  list.SetText("x\ny");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
  TStringList copy = list;
  copy.Set(1, "z");
  EXPECT_EQ(copy.Text(), "x\r\nz\r\n");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
  list.Clear();
  EXPECT_EQ(list.Text(), "");
}

// The stamp tells lines unchanged without comparing them: every change makes a new
// one, a copy keeps it, lists that differ never share it.
TEST(StringList, EveryChangeMakesANewStampAndACopyKeepsIt) {
  TStringList list{"a"};
  std::vector<uint64_t> stamps{list.Stamp()};
  list.Add("b");
  stamps.push_back(list.Stamp());
  list.Set(0, "c");
  stamps.push_back(list.Stamp());
  list.Delete(1);
  stamps.push_back(list.Stamp());
  list.SetText("x");
  stamps.push_back(list.Stamp());
  list.Clear();
  stamps.push_back(list.Stamp());
  std::sort(stamps.begin(), stamps.end());
  EXPECT_EQ(std::adjacent_find(stamps.begin(), stamps.end()), stamps.end());

  list.SetText("one\ntwo");
  TStringList copy = list;
  EXPECT_EQ(copy.Stamp(), list.Stamp());
  copy.Add("three");
  list.Add("four");
  EXPECT_NE(copy.Stamp(), list.Stamp());
  TStringList same{"one", "two", "four"};
  EXPECT_NE(same.Stamp(), list.Stamp()) << "equal lines made apart have stamps of their own";
}

TEST(StringList, TextSplitsOnEveryLineBreakKind) {
  TStringList list;
  list.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one", "two", "three", "four"}));
  list.SetText("a\r\n\r\nb\r\n");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "", "b"}));
}

// Text() is the list's own joined text: setting a list from it must not read it after clearing.
TEST(StringList, SetTextTakesTheListsOwnText) {
  TStringList list{"one", "two"};
  list.SetText(list.Text());
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\n");
}

TEST(StringList, ObjectsKeepKeys) {
  TStringList list;
  list.AddObject("2024/2025", 17);
  EXPECT_EQ(list.Object(0), 17);
  EXPECT_THROW(list.Object(1), Exception);
}
