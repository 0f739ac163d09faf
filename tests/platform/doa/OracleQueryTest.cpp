#include "DoaFixture.h"

#include "RecordingUi.h"
#include "core/DateTime.h"
#include "core/Errors.h"

namespace {

class OracleQuery : public DoaFixture {
 protected:
  void SetUp() override {
    DoaFixture::SetUp();
    Exec("insert into department values ('D1', 7, 2024, 5, 'А', '5-А', 1.25, '2024-09-01 00:00:00')");
    Exec("insert into department values ('D2', 7, 2024, 6, 'Б', '6-Б', null, null)");
    Exec("insert into department values ('D3', 8, 2024, 5, 'А', '5-А', 2.5, null)");
  }
};

TEST_F(OracleQuery, VariablesByNameAndPosition) {
  TOracleQuery query(&session);
  query.DeclareVariable(":School_Id", TOracleVarType::otInteger);
  query.DeclareVariable("alpha", TOracleVarType::otString);
  EXPECT_EQ(query.VariableCount(), 2);
  EXPECT_EQ(query.VariableIndex("SCHOOL_ID"), 0);
  EXPECT_EQ(query.VariableIndex(":alpha"), 1);
  EXPECT_EQ(query.VariableIndex("other"), -1);
  EXPECT_EQ(query.VariableName(0), "SCHOOL_ID");
  EXPECT_EQ(query.VariableType(0), TOracleVarType::otInteger);
  EXPECT_EQ(static_cast<int>(query.VariableType(1)), 5);
  query.SetVariable("school_id", Variant("7"));
  query.SetVariable(1, Variant("А"));
  EXPECT_EQ(query.GetVariable(":SCHOOL_ID"), Variant("7"));
  EXPECT_EQ(query.GetVariable(1), Variant("А"));
  EXPECT_THROW(query.SetVariable("nothere", Variant(1)), EDatabaseError);
  EXPECT_THROW(query.GetVariable(2), EDatabaseError);

  query.SetText("select department_id from department where school_id = :school_id and alpha = :alpha");
  query.Execute();
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.Field("DEPARTMENT_ID"), Variant("D1"));
  EXPECT_EQ(query.RowCount(), 1);
}

TEST_F(OracleQuery, SelectRowsScrollWithTypedColumns) {
  TOracleQuery query(&session);
  query.SetText("select department_id, school_id, rate, opened, alpha from department order by department_id");
  query.Execute();
  ASSERT_EQ(query.FieldCount(), 5);
  EXPECT_EQ(query.FieldName(1), "SCHOOL_ID");
  EXPECT_EQ(query.Columns()[0].kind, TColumnKind::ckVarchar);
  EXPECT_EQ(query.Columns()[0].width, 12);
  EXPECT_FALSE(query.Columns()[0].nullable);
  EXPECT_EQ(query.Columns()[2].precision, 5);
  EXPECT_EQ(query.Columns()[2].scale, 2);
  EXPECT_EQ(query.FieldType(0), TOracleVarType::otString);
  EXPECT_EQ(query.FieldType(1), TOracleVarType::otInteger);
  EXPECT_EQ(query.FieldType(2), TOracleVarType::otFloat);
  EXPECT_EQ(query.FieldType(3), TOracleVarType::otDate);
  EXPECT_EQ(query.Field("school_id"), Variant(int64_t{7}));
  EXPECT_EQ(query.Field("RATE"), Variant(1.25));
  EXPECT_EQ(query.Field("OPENED"), Variant::FromDateTime(EncodeDate(2024, 9, 1)));
  EXPECT_THROW(query.Field("missing"), EDatabaseError);
  query.Next();
  EXPECT_TRUE(query.FieldIsNull("RATE"));
  query.Last();
  EXPECT_EQ(query.FieldAsString("DEPARTMENT_ID"), "D3");
  query.Next();
  EXPECT_TRUE(query.Eof());
  EXPECT_TRUE(query.Field("ALPHA").IsNull()) << "past the end there is no value";
  query.Prior();
  query.Prior();
  EXPECT_EQ(query.FieldAsString("DEPARTMENT_ID"), "D2");
  query.First();
  EXPECT_EQ(query.FieldAsString("DEPARTMENT_ID"), "D1");
}

TEST_F(OracleQuery, ASelectWithoutRowsIsAtItsEnd) {
  TOracleQuery query(&session);
  query.SetText("select * from department where school_id = :s");
  query.DeclareVariable("s", TOracleVarType::otInteger);
  query.SetVariable("s", Variant(int64_t{99}));
  query.Execute();
  EXPECT_TRUE(query.Eof());
  EXPECT_EQ(query.RowCount(), 0);
}

TEST_F(OracleQuery, ValuesAreBoundInTheirDeclaredType) {
  TOracleQuery query(&session);
  query.SetText(
      "insert into department (department_id, school_id, department_name, rate, opened, alpha)"
      " values (:id, :school, :name, :rate, :opened, :alpha)");
  query.DeclareVariable("id", TOracleVarType::otString);
  query.DeclareVariable("school", TOracleVarType::otInteger);
  query.DeclareVariable("name", TOracleVarType::otString);
  query.DeclareVariable("rate", TOracleVarType::otFloat);
  query.DeclareVariable("opened", TOracleVarType::otDate);
  query.DeclareVariable("alpha", TOracleVarType::otString);
  query.SetVariable("id", Variant(int64_t{44}));
  query.SetVariable("school", Variant(" 9 "));
  query.SetVariable("name", Variant("7-В"));
  query.SetVariable("rate", Variant("3.75"));
  query.SetVariable("opened", Variant("02.01.2025"));
  query.SetVariable("alpha", Variant(""));
  query.Execute();
  EXPECT_EQ(query.RowsProcessed(), 1);
  EXPECT_EQ(Scalar("select typeof(school_id) || typeof(rate) from department where department_id = '44'"),
            Variant("integerreal"));
  EXPECT_EQ(Scalar("select substr(opened, 1, 19) from department where department_id = '44'"),
            Variant("2025-01-02 00:00:00"));
  EXPECT_EQ(Scalar("select count(*) from department where department_id = '44' and alpha is null"), Variant(int64_t{1}))
      << "an empty text is bound as null";

  query.SetVariable("id", Variant("45"));
  query.SetVariable("school", Variant("nine"));
  EXPECT_THROW(query.Execute(), EConvertError);
}

TEST_F(OracleQuery, OutValuesComeBackInTheVariables) {
  TOracleQuery query(&session);
  query.SetText(
      "insert into department (department_id, school_id, department_name) values ('N', 1, 'n') "
      "returning rowid into :doa__rowid");
  query.DeclareVariable("doa__rowid", TOracleVarType::otString);
  query.Execute();
  const Variant rowId = query.GetVariable("DOA__ROWID");
  EXPECT_EQ(rowId.GetType(), Variant::Type::Text);
  EXPECT_EQ(Scalar("select department_id from department where rowid = " + rowId.AsText()), Variant("N"));
}

TEST_F(OracleQuery, SubstitutionVariablesChangeTheText) {
  TOracleQuery query(&session);
  query.SetText("select department_id from department :order_by");
  query.DeclareVariable("order_by", TOracleVarType::otSubst);
  query.SetVariable("order_by", Variant("order by department_id desc"));
  query.Execute();
  EXPECT_EQ(query.FieldAsString("DEPARTMENT_ID"), "D3");
  EXPECT_EQ(query.ExpandedText(), "select department_id from department order by department_id desc\r\n");
  query.SetVariable("order_by", Variant("order by department_id"));
  query.Execute();
  EXPECT_EQ(query.FieldAsString("DEPARTMENT_ID"), "D1");
}

TEST_F(OracleQuery, RepeatedExecutionPreparesOnce) {
  TOracleQuery query(&session);
  query.SetText("insert into pupil (pupil_id, last_name) values (:id, 'x')");
  query.DeclareVariable("id", TOracleVarType::otString);
  const long long before = SqliteTestDriverPrepareCount();
  for (int i = 0; i < 20; ++i) {
    query.SetVariable("id", Variant(int64_t{i}));
    query.Execute();
  }
  EXPECT_EQ(SqliteTestDriverPrepareCount() - before, 1);
  EXPECT_EQ(Scalar("select count(*) from pupil"), Variant(int64_t{20}));
}

// The binds are kept between executions; a variable declared, retyped or deleted
// after one must show in the next.
TEST_F(OracleQuery, VariablesChangedAfterAnExecutionBindAsChanged) {
  TOracleQuery query(&session);
  query.SetText("select count(*) c from department where school_id = :school");
  query.DeclareVariable("school", TOracleVarType::otString);
  query.SetVariable("school", Variant("7"));
  query.Execute();
  EXPECT_EQ(query.Field("C"), Variant(int64_t{2}));

  query.DeleteVariable("school");
  EXPECT_THROW(query.Execute(), EOracleError) << "a variable deleted is no longer bound";

  query.SetText("select count(*) c from department where school_id = :school and parallel_id = :parallel");
  query.DeclareVariable("parallel", TOracleVarType::otInteger);
  query.DeclareVariable("school", TOracleVarType::otInteger);
  query.SetVariable("school", Variant("8"));
  query.SetVariable("parallel", Variant("5"));
  query.Execute();
  EXPECT_EQ(query.Field("C"), Variant(int64_t{1}));

  query.DeclareVariable("parallel", TOracleVarType::otSubst);
  query.SetVariable("parallel", Variant("6"));
  query.Execute();
  EXPECT_EQ(query.Field("C"), Variant(int64_t{0})) << "a substituted variable is put into the text, not bound";
}

// A query's text is compared with the prepared one only when its lines have changed:
// lines changed in place after an execution run as changed.
TEST_F(OracleQuery, LinesChangedInPlaceRunAsChanged) {
  TOracleQuery query(&session);
  query.SetText("select count(*) c from department\nwhere school_id = 7");
  query.Execute();
  EXPECT_EQ(query.Field("C"), Variant(int64_t{2}));
  query.SQL().Set(1, "where school_id = 8");
  query.Execute();
  EXPECT_EQ(query.Field("C"), Variant(int64_t{1}));
  query.Execute();
  EXPECT_EQ(query.Field("C"), Variant(int64_t{1}));
}

// A value already in the form its variable binds goes to the driver and back as it
// is; every other is converted: either way the variable holds what the conversion gives.
TEST_F(OracleQuery, VariablesHoldTheirConvertedValuesAfterExecution) {
  const std::vector<Variant> values{Variant(),     Variant::Null(),     Variant(""),
                                    Variant("12"), Variant(int64_t{5}), Variant(int64_t{9'000'000'000'000'001}),
                                    Variant(2.5),  Variant(3.0),        Variant::FromDateTime(EncodeDate(2024, 9, 1)),
                                    Variant(true)};
  for (TOracleVarType type : {TOracleVarType::otInteger, TOracleVarType::otFloat, TOracleVarType::otString,
                              TOracleVarType::otDate, TOracleVarType::otCLOB}) {
    for (const Variant& value : values) {
      Variant expected;
      try {
        expected = ConvertForVariable(value, type);
      } catch (const EConvertError&) {
        continue;
      }
      SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " " + value.AsText());
      TOracleQuery query(&session);
      query.SetText("select count(*) c from department where :v is null or 1 = 1");
      query.DeclareVariable("v", type);
      query.SetVariable("v", value);
      query.Execute();
      const Variant after = query.GetVariable("v");
      EXPECT_EQ(after.GetType(), expected.GetType());
      EXPECT_EQ(after, expected);
    }
  }
}

TEST_F(OracleQuery, DebugShowsTheStatementBeforeItRuns) {
  TOracleQuery query(&session);
  query.SetName("oqryInsert");
  query.SetText("insert into pupil (pupil_id, last_name) values (:id, 'x')");
  query.DeclareVariable("id", TOracleVarType::otString);
  query.SetVariable("id", Variant("P1"));
  query.Debug = true;
  std::vector<std::string> shown;
  SetDebugQueryDisplay([&](TOracleQuery& q) {
    shown.push_back(DebugQueryText(q) + " rows=" + Scalar("select count(*) from pupil").AsText());
  });
  query.Execute();
  SetDebugQueryDisplay(nullptr);
  EXPECT_EQ(shown,
            std::vector<std::string>{"insert into pupil (pupil_id, last_name) values (:id, 'x')\r\n\rID = P1 rows=0"});

  ScopedRecordingUi ui;
  query.SetVariable("id", Variant("P2"));
  query.Execute();
  ASSERT_EQ(ui->shown.size(), 1u) << "without a display the statement goes to the memo message";
  EXPECT_EQ(ui->shown[0].what, "memo");
  EXPECT_EQ(ui->shown[0].caption, "oqryInsert");
  EXPECT_EQ(ui->shown[0].text, "insert into pupil (pupil_id, last_name) values (:id, 'x')\r\n\rID = P2");
  query.Debug = false;
  query.SetVariable("id", Variant("P3"));
  query.Execute();
  EXPECT_EQ(ui->shown.size(), 1u);
}

TEST_F(OracleQuery, TrailingBlanksStayUnlessTrimmingIsOn) {
  Exec("create table coded (code char(6), name varchar2(10))");
  Exec("insert into coded values ('5-А   ', 'a  ')");
  for (const bool trim : {false, true}) {
    session.Preferences.TrimStringFields = trim;
    TOracleQuery query(&session);
    query.SetText("select code, name from coded");
    query.Execute();
    EXPECT_EQ(query.FieldAsString("CODE"), trim ? "5-А" : "5-А   ");
    EXPECT_EQ(query.FieldAsString("NAME"), trim ? "a" : "a  ");
  }
}

TEST_F(OracleQuery, ServerErrorsComeThroughUnchanged) {
  TOracleQuery query(&session);
  query.SetText("select nothere from department");
  try {
    query.Execute();
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 904);
    EXPECT_STREQ(e.what(), "ORA-00904: \"NOTHERE\": invalid identifier");
  }
  query.SetText("select department_id from department where school_id = :undeclared");
  try {
    query.Execute();
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 1008);
  }
}

}  // namespace
