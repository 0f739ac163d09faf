#include "SqliteTestDriver.h"
#include "TargetFixture.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "data/OracleDataSetEx.h"

namespace {

class OracleDataSetExTest : public TargetTest {
 protected:
  OracleDataSetExTest() {
    Run(
        {"create table department (department_id varchar2(12) not null, department_name varchar2(10) not null, "
         "pupil_count number(3), constraint pk_department primary key (department_id))",
         "insert into department values ('D1', '5-а', 20)"});
    dataSet_.SetName("odsDepartment");
    dataSet_.CachedUpdates = true;
    dataSet_.SQL().SetText("select rowid, d.* from department d order by d.department_id");
  }

  static TStringList Lines(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    return lines;
  }

  void InsertRow(const std::string& id, const std::string& name) {
    dataSet_.Insert();
    dataSet_.FieldByName("DEPARTMENT_ID").SetAsString(id);
    dataSet_.FieldByName("DEPARTMENT_NAME").SetAsString(name);
    dataSet_.Post();
  }

  void Apply() { session_.ApplyUpdates({&dataSet_}, true); }

  const std::string insertText_ =
      "begin\n"
      "  insert into department (department_id, department_name, pupil_count)\n"
      "  values (:department_id, :department_name, :pupil_count)\n"
      "  returning rowid into :doa__rowid;\n"
      "end;";
  TOracleDataSetEx dataSet_{&session_};
};

TEST_F(OracleDataSetExTest, InsertAndUpdateTextsWriteTheCacheWithFieldValuesAndHandBackRowIds) {
  dataSet_.SQLInsert = Lines(insertText_);
  dataSet_.SQLUpdate = Lines(
      "update department set department_name = :department_name, pupil_count = :pupil_count\n"
      " where rowid = :doa__rowid and :old_pupil_count is null");
  dataSet_.Open();
  dataSet_.Edit();
  dataSet_.FieldByName("PUPIL_COUNT").SetAsInteger(25);
  dataSet_.Post();
  InsertRow("D2", "6-б");
  InsertRow("D3", "7-в");
  Apply();
  EXPECT_EQ(Rows("select department_id, department_name, pupil_count from department order by 1"),
            (std::vector<std::string>{"D1|5-а|25", "D2|6-б|<null>", "D3|7-в|<null>"}));
  dataSet_.Last();
  EXPECT_EQ(Rows("select rowid from department where department_id = 'D3'"),
            (std::vector<std::string>{dataSet_.RowId()}));

  // Variables are typed after the fields; OLD_ takes the type of the field it names.
  const TOracleQuery& update = dataSet_.UpdateQuery();
  std::vector<std::string> declared;
  for (int i = 0; i < update.VariableCount(); ++i)
    declared.push_back(update.VariableName(i) + ":" + std::to_string(static_cast<int>(update.VariableType(i))));
  EXPECT_EQ(declared,
            (std::vector<std::string>{"DEPARTMENT_NAME:5", "PUPIL_COUNT:3", "DOA__ROWID:5", "OLD_PUPIL_COUNT:3"}));
  // The OLD_ variable is declared but not given a value.
  EXPECT_TRUE(update.GetVariable("OLD_PUPIL_COUNT").IsNull());
}

// Which field a variable takes is remembered from the records before: fields
// opened anew in another order still give each variable its own field's value.
TEST_F(OracleDataSetExTest, VariablesFollowTheFieldsWhenTheyAreOpenedAnew) {
  dataSet_.SQLInsert = Lines(insertText_);
  dataSet_.Open();
  InsertRow("D2", "6-б");
  Apply();
  dataSet_.Close();
  dataSet_.SQL().SetText("select rowid, d.pupil_count, d.department_name, d.department_id from department d");
  dataSet_.Open();
  dataSet_.Insert();
  dataSet_.FieldByName("PUPIL_COUNT").SetAsInteger(31);
  dataSet_.FieldByName("DEPARTMENT_NAME").SetAsString("8-г");
  dataSet_.FieldByName("DEPARTMENT_ID").SetAsString("D3");
  dataSet_.Post();
  Apply();
  EXPECT_EQ(Rows("select department_id, department_name, pupil_count from department order by 1"),
            (std::vector<std::string>{"D1|5-а|20", "D2|6-б|<null>", "D3|8-г|31"}));
}

// A statement known to have the same text as its lines is not compared again
// until one of them changes: lines changed in place write the next record.
TEST_F(OracleDataSetExTest, AStatementTextChangedInPlaceWritesTheNextRecord) {
  dataSet_.SQLInsert = Lines(insertText_);
  dataSet_.Open();
  InsertRow("D2", "6-б");
  Apply();
  dataSet_.SQLInsert.Set(2, "  values (:department_id, :department_name, 7)");
  InsertRow("D3", "7-в");
  Apply();
  dataSet_.SQLInsert.SetText(dataSet_.SQLInsert.Text());  // the same text under new lines
  InsertRow("D4", "8-г");
  Apply();
  EXPECT_EQ(Rows("select department_id, department_name, pupil_count from department order by 1"),
            (std::vector<std::string>{"D1|5-а|20", "D2|6-б|<null>", "D3|7-в|7", "D4|8-г|7"}));
  EXPECT_EQ(dataSet_.InsertQuery().VariableIndex("PUPIL_COUNT"), -1);
}

TEST_F(OracleDataSetExTest, DeleteAndRowIdVariables) {
  dataSet_.SQLDelete = Lines("delete from department where rowid = :rowid and department_id = :department_id");
  dataSet_.Open();
  dataSet_.Delete();
  Apply();
  EXPECT_TRUE(Rows("select * from department").empty());
  EXPECT_EQ(dataSet_.DeleteQuery().VariableType(0), TOracleVarType::otString);
}

TEST_F(OracleDataSetExTest, AVariableWithoutAFieldIsNotDeclared) {
  dataSet_.SQLInsert = Lines("begin :nothing := :department_id; end;");
  dataSet_.Open();
  InsertRow("D2", "6-б");
  try {
    Apply();
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 1008);  // not all variables bound
  }
  EXPECT_EQ(dataSet_.InsertQuery().VariableCount(), 1);
  EXPECT_TRUE(dataSet_.UpdatesPending());
}

TEST_F(OracleDataSetExTest, ChangedValuesGoBackIntoTheRowOnlyWhenAsked) {
  for (bool returnValues : {false, true}) {
    TOracleDataSetEx dataSet(&session_);
    dataSet.CachedUpdates = true;
    dataSet.SQL().SetText("select rowid, d.* from department d where d.department_id = 'D1'");
    dataSet.ReturnOutParamIntoField = returnValues;
    dataSet.SQLUpdate = Lines(
        "begin\n  :department_name := upper(:department_name);\n  :pupil_count := :pupil_count + 1;\n"
        "  update department set department_name = :department_name, pupil_count = :pupil_count\n"
        "   where rowid = :doa__rowid;\nend;");
    dataSet.Open();
    dataSet.Edit();
    dataSet.FieldByName("DEPARTMENT_NAME").SetAsString(returnValues ? "9-я" : "8-ж");
    dataSet.Post();
    session_.ApplyUpdates({&dataSet}, true);
    EXPECT_EQ(dataSet.FieldByName("DEPARTMENT_NAME").AsString(), returnValues ? "9-Я" : "8-ж");
    EXPECT_EQ(dataSet.FieldByName("PUPIL_COUNT").AsInteger(), returnValues ? 22 : 20);
  }
  EXPECT_EQ(Rows("select department_name, pupil_count from department"), (std::vector<std::string>{"9-Я|22"}));
}

TEST_F(OracleDataSetExTest, RowIdComesFromDoaRowIdBeforeORowId) {
  struct Case {
    std::string text;
    std::string rowId;
  };
  const Case cases[] = {
      {"begin :o_row_id := 'from-o'; :doa__rowid := 'from-doa'; end;", "from-doa"},
      {"begin :o_row_id := 'from-o'; end;", "from-o"},
  };
  for (const Case& c : cases) {
    TOracleDataSetEx dataSet(&session_);
    dataSet.CachedUpdates = true;
    // o_row_id is a variable of the statement only when the row has a field of that name.
    dataSet.SQL().SetText("select rowid, d.department_id, d.department_name o_row_id from department d");
    dataSet.SQLInsert = Lines(c.text);
    dataSet.Open();
    dataSet.Insert();
    dataSet.FieldByName("DEPARTMENT_ID").SetAsString("X");
    dataSet.FieldByName("O_ROW_ID").SetAsString("given");
    dataSet.Post();
    session_.ApplyUpdates({&dataSet}, false);
    dataSet.Last();
    EXPECT_EQ(dataSet.RowId(), c.rowId) << c.text;
  }
}

TEST_F(OracleDataSetExTest, ATextOfTenCharactersIsAbsent) {
  // The text counts with its line break: eight characters and CR LF make ten.
  dataSet_.SQLInsert = Lines("12345678");
  dataSet_.Open();
  InsertRow("D2", "6-б");
  Apply();  // the layer's own insert on the select's table
  EXPECT_EQ(Rows("select department_name from department where department_id = 'D2'"),
            (std::vector<std::string>{"6-б"}));

  dataSet_.SQLInsert = Lines("123456789");
  InsertRow("D3", "7-в");
  try {
    Apply();
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_TRUE(StartsWith(error.what(), "ORA-00900")) << error.what();
  }
}

// A data set with a long-text field, which the target's columns do not give.
class TNotesDataSet : public TOracleDataSetEx {
 public:
  using TOracleDataSetEx::TOracleDataSetEx;

 protected:
  void InternalOpen() override {
    Fields().Add({"ID", TFieldType::ftString, 12});
    Fields().Add({"NOTE", TFieldType::ftMemo});
  }
};

TEST_F(OracleDataSetExTest, LargeObjectsAreBoundFromTheirFields) {
  Run({"create table notes (id varchar2(12), note varchar2(4000))"});
  TNotesDataSet dataSet(&session_);
  dataSet.CachedUpdates = true;
  dataSet.SQLInsert = Lines("insert into notes (id, note) values (:id, :note)");
  dataSet.Open();
  const std::string longText(3000, 'z');
  dataSet.Insert();
  dataSet.FieldByName("ID").SetAsString("N1");
  dataSet.FieldByName("NOTE").SetAsString(longText);
  dataSet.Post();
  session_.ApplyUpdates({&dataSet}, true);
  EXPECT_EQ(dataSet.InsertQuery().VariableType(1), TOracleVarType::otCLOB);
  EXPECT_EQ(Rows("select length(note) from notes"), (std::vector<std::string>{"3000"}));

  dataSet.SQLInsert = Lines("insert into notes (id, note) values (:id, :old_note)");
  dataSet.Insert();
  dataSet.FieldByName("ID").SetAsString("N2");
  dataSet.Post();
  try {
    session_.ApplyUpdates({&dataSet}, true);
    FAIL();
  } catch (const EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "Can not find the LOB field 'OLD_NOTE'");
  }
}

TEST_F(OracleDataSetExTest, ForbiddenEditsAreCancelledSilently) {
  dataSet_.AllowOperations = {TODSOperation::opInsert};
  dataSet_.Open();
  EXPECT_THROW(dataSet_.Delete(), EAbort);
  EXPECT_THROW(dataSet_.Edit(), EAbort);
  EXPECT_EQ(dataSet_.RecordCount(), 1);
  EXPECT_EQ(dataSet_.State(), TDataSetState::dsBrowse);
  InsertRow("D2", "6-б");
  EXPECT_EQ(dataSet_.RecordCount(), 2);
  dataSet_.AllowOperations = {};
  EXPECT_THROW(dataSet_.Insert(), EAbort);
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(OracleDataSetExTest, ModifiedFlagRaisesItsEventOnlyWhenItChanges) {
  std::vector<bool> events;
  dataSet_.OnIsModifiedChange = [&](TOracleDataSetEx& sender) { events.push_back(sender.IsModified()); };
  dataSet_.Open();
  EXPECT_TRUE(events.empty());
  InsertRow("D2", "6-б");
  InsertRow("D3", "7-в");
  dataSet_.Edit();
  dataSet_.Post();
  EXPECT_EQ(events, (std::vector<bool>{true}));
  dataSet_.Close();
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  dataSet_.SetIsModified(false);
  dataSet_.SetIsModified(true);
  dataSet_.SetIsModified(true);
  EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
}

TEST_F(OracleDataSetExTest, CanModifyWithOwnTextsWhereTheLayerCannotWriteItself) {
  TOracleDataSetEx dataSet(&session_);
  dataSet.SQL().SetText("select department_id, department_name from department");  // no row ids
  dataSet.Open();
  EXPECT_FALSE(dataSet.CanModify());
  dataSet.SQLDelete = Lines("delete from department where department_id = :department_id");
  EXPECT_TRUE(dataSet.CanModify());
  dataSet.ReadOnly = true;
  EXPECT_FALSE(dataSet.CanModify());
  dataSet.ReadOnly = false;
  dataSet.Close();
  EXPECT_FALSE(dataSet.CanModify());
}

TEST_F(OracleDataSetExTest, SessionAndDebugReachTheFiveStatements) {
  TOracleSessionEx other;
  dataSet_.SetSession(&other);
  dataSet_.SetDebug(true);
  for (TOracleQuery* query : {&dataSet_.InsertQuery(), &dataSet_.UpdateQuery(), &dataSet_.DeleteQuery(),
                              &dataSet_.LockQuery(), &dataSet_.RefreshQuery()}) {
    EXPECT_EQ(query->Session(), &other);
    EXPECT_TRUE(query->Debug);
  }
}

}  // namespace

namespace {

// Counted on the test backend, which reports how many statements it prepared.
TEST(OracleDataSetExPreparing, ManyRowsOfOneActionPrepareItsStatementOnce) {
  RegisterSqliteTestDriver();
  TempDir dir;
  TOracleSessionEx session;
  session.LogonDatabase = "sqlite:" + (dir / "t.db").string();
  session.Connect();
  session.ExecSQL("create table pupil (pupil_id varchar2(12) not null, last_name varchar2(30))");
  TOracleDataSetEx dataSet(&session);
  dataSet.CachedUpdates = true;
  dataSet.SQL().SetText("select rowid, p.* from pupil p");
  TStringList insert;
  insert.SetText("insert into pupil (pupil_id, last_name) values (:pupil_id, :last_name)");
  dataSet.SQLInsert = insert;
  dataSet.Open();
  for (int i = 0; i < 50; ++i) {
    dataSet.Insert();
    dataSet.FieldByName("PUPIL_ID").SetAsString("P" + std::to_string(i));
    dataSet.Post();
  }
  const long long before = SqliteTestDriverPrepareCount();
  session.ApplyUpdates({&dataSet}, true);
  EXPECT_EQ(SqliteTestDriverPrepareCount() - before, 1);
  EXPECT_EQ(RowsOf(session, "select count(*) from pupil"), std::vector<std::string>{"50"});
}

}  // namespace
