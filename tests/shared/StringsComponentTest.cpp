#include "core/Errors.h"
#include "shared/cStringsComponent.h"

#include <gtest/gtest.h>

namespace {

TStringsComponent Prepared(const std::string& text) {
  TStringsComponent component;
  TStringList lines;
  lines.SetText(text);
  component.SetStrings(lines);
  component.PrepareParams();
  return component;
}

std::string FinalText(const TStringsComponent& component) {
  std::string text;
  component.GetFinalText(text);
  return text;
}

}  // namespace

TEST(StringsComponent, AssignmentIsNoParameter) {
  TStringsComponent c = Prepared("begin\r\n  v := :x;\r\nend;");
  ASSERT_EQ(c.ParamCount(), 1);
  EXPECT_EQ(c.ParamName(0), "X");
  EXPECT_EQ(c.ParamByName("x").Positions, std::vector<int>{15});
}

TEST(StringsComponent, CommaIsNoDelimiterSoTheFirstNameSwallowsIt) {
  TStringsComponent c = Prepared("select :a,:b from dual");
  ASSERT_EQ(c.ParamCount(), 2);
  EXPECT_EQ(c.ParamName(0), "A,");
  EXPECT_EQ(c.ParamName(1), "B");
  c.ParamByName("a,").Value = "1";
  c.ParamByName("B").Value = "2";
  EXPECT_EQ(FinalText(c), "select 12 from dual\r\n");
}

TEST(StringsComponent, OneNameInAnyCaseIsOneParameter) {
  TStringsComponent c = Prepared(":Name = :NAME");
  ASSERT_EQ(c.ParamCount(), 1);
  EXPECT_EQ(c.ParamByName("name").Positions, (std::vector<int>{1, 9}));
}

TEST(StringsComponent, ReplacementsShiftLaterPlaceholders) {
  TStringsComponent c = Prepared("x :long y :s z :long\r\nкінець :s");
  c.ParamByName("LONG").Value = "1";
  c.ParamByName("s").Value = "a:b-дуже довге";
  EXPECT_EQ(FinalText(c), "x 1 y a:b-дуже довге z 1\r\nкінець a:b-дуже довге\r\n");
}

TEST(StringsComponent, PositionsCountCharactersOfCyrillicText) {
  TStringsComponent c = Prepared("-- коментар :x");
  EXPECT_EQ(c.ParamByName("X").Positions, std::vector<int>{13});
}

TEST(StringsComponent, EmptyValuesLeavePlaceholdersAndUnpreparedTextIsUnchanged) {
  TStringsComponent c = Prepared("a :p b :q");
  c.ParamByName("q").Value = "Q";
  EXPECT_EQ(FinalText(c), "a :p b Q\r\n");

  TStringsComponent unprepared;
  TStringList lines;
  lines.SetText("v := :x");
  unprepared.SetStrings(lines);
  EXPECT_EQ(FinalText(unprepared), "v := :x\r\n");
}

TEST(StringsComponent, UnknownParameterIsAnError) {
  TStringsComponent c = Prepared("select 1 from dual");
  EXPECT_EQ(c.ParamCount(), 0);
  try {
    c.ParamByName("absent");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Param [absent] not found.");
  }
}
