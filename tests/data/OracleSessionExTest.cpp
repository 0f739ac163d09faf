#include "TargetFixture.h"
#include "core/Errors.h"
#include "data/StatementDisplay.h"

namespace {

using OracleSessionExTest = TargetTest;

std::vector<std::string> ParamsOf(const TOracleSessionEx& session) {
  std::vector<std::string> out;
  for (int i = 0; i < session.Params.Count(); ++i)
    out.push_back(session.Params[i].Name + "=" + session.Params[i].Value.AsTextOr("<null>"));
  return out;
}

TEST_F(OracleSessionExTest, StatementWithoutVariables) {
  Variant result = "untouched";
  session_.ExecSQL("alter session set nls_sort=UKRAINIAN", {}, result);
  EXPECT_EQ(session_.Params.Count(), 0);
  EXPECT_TRUE(result.IsNull());
}

TEST_F(OracleSessionExTest, ValuesByPositionOrAsNamePairs) {
  struct Case {
    std::string text;
    std::vector<Variant> values;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      // As many values as variables: by position, in the order of first appearance.
      {"begin :Seed := :Seed + 1; end;", {Variant(41)}, {"SEED=42"}},
      {"begin :b := :a || '-' || :b; end;", {Variant("first"), Variant("second")}, {"B=second-first", "A=second"}},
      // One variable and two values: a name/value pair.
      {"begin :STORAGE_SCHEMA := lower(:STORAGE_SCHEMA); end;",
       {Variant("STORAGE_SCHEMA"), Variant("MARVA")},
       {"STORAGE_SCHEMA=marva"}},
      // Three variables and two values: the named one gets its value, the others stay null.
      {"begin :r := nvl(:a, 'no-a') || nvl(:b, 'no-b'); end;",
       {Variant("b"), Variant("given")},
       {"R=no-agiven", "A=<null>", "B=given"}},
      // Names that are no variable of the text are passed over; a last odd value is no name.
      {"begin :x := nvl(:x, 'none'); end;",
       {Variant("nothing"), Variant(1), Variant("x"), Variant("y"), Variant("x")},
       {"X=y"}},
      // A variable met twice is declared and given once; quotes, comments and := hide nothing else.
      {"begin\r\n  :v := ':q' || :v; -- :c\r\n  /* :d */ null;\r\nend;", {Variant("v1")}, {"V=:qv1"}},
  };
  for (const Case& c : cases) {
    session_.ExecSQL(c.text, c.values);
    EXPECT_EQ(ParamsOf(session_), c.params) << c.text;
  }
}

TEST_F(OracleSessionExTest, ResultIsTheVariableResultAsText) {
  Variant result;
  session_.ExecSQL("begin :result := 5; end;", {}, result);
  EXPECT_EQ(result, Variant("5"));
  EXPECT_EQ(ParamsOf(session_), (std::vector<std::string>{"RESULT=5"}));
  session_.ExecSQL("begin :Result := :n * 2; end;", {Variant("n"), Variant(21.5)}, result);
  EXPECT_EQ(result, Variant("43"));
}

TEST_F(OracleSessionExTest, DatabaseErrorsPassUnchangedAndParamsKeepTheNames) {
  try {
    session_.ExecSQL("begin raise_application_error(-20001, 'Відмова'); :x := 1; end;", {Variant(7)});
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 20001);
    EXPECT_STREQ(error.what(), "ORA-20001: Відмова\nORA-06512: at line 1");
  }
  EXPECT_EQ(ParamsOf(session_), (std::vector<std::string>{"X=7"}));
}

TEST_F(OracleSessionExTest, DebugShowsEachStatementBeforeItRuns) {
  std::vector<TDebugStatement> shown;
  SetStatementDisplay([&](const TDebugStatement* statement, bool clearPrevious) {
    EXPECT_FALSE(clearPrevious);
    shown.push_back(*statement);
  });
  session_.ExecSQL("begin :a := 1; end;", {Variant(0)});
  EXPECT_TRUE(shown.empty());
  session_.Debug = true;
  session_.ExecSQL("begin :a := :a + 1; end;", {Variant(5)});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "begin :a := :a + 1; end;\r\n");
  ASSERT_EQ(shown[0].Variables.size(), 1u);
  EXPECT_EQ(shown[0].Variables[0].Name, "A");
  EXPECT_EQ(shown[0].Variables[0].Value, Variant(5));  // the value before execution
  EXPECT_EQ(shown[0].Variables[0].TypeCode, 5);
  EXPECT_EQ(shown[0].UserName, "marva");
  EXPECT_EQ(shown[0].Database, ConnectString());
}

TEST_F(OracleSessionExTest, HeadlessDisplayShowsTheTextAndKeepsThePreviousStatement) {
  session_.Debug = true;
  session_.ExecSQL("begin :first := 1; end;", {Variant(0)});
  session_.ExecSQL("begin :second := 2; end;", {Variant(0)});
  ASSERT_EQ(ui_->shown.size(), 2u);
  EXPECT_EQ(ui_->shown[1].what, "memo");
  EXPECT_EQ(ui_->shown[1].text, "begin :second := 2; end;\r\n\rSECOND = 0");
  ASSERT_NE(HeadlessPreviousQuery(), nullptr);
  EXPECT_EQ(HeadlessPreviousQuery()->Text, "begin :first := 1; end;\r\n\rFIRST = 0");
  EXPECT_EQ(HeadlessLastQuery()->Text, ui_->shown[1].text);
  // The password never reaches the display.
  EXPECT_EQ(HeadlessLastQuery()->Packet.find("secret"), std::string::npos);
}

}  // namespace
