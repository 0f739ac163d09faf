// The query helpers of src/shared, run as the program runs them: on the
// extended session and data set, against the embedded target.
#include "TargetFixture.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "data/OracleDataSetEx.h"
#include "shared/libDOA.h"
#include "shared/uDB.h"

namespace {

TStringList Lines(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  return lines;
}

std::vector<std::string> NameKeys(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i] + "#" + std::to_string(list.Object(i)));
  return out;
}

TEST(QueryHelpers, VariableTypesOfValues) {
  struct Case {
    Variant value;
    TOracleVarType type;
  };
  const Case cases[] = {
      {Variant(7), TOracleVarType::otInteger},
      {Variant(int64_t{4294967295}), TOracleVarType::otInteger},
      {Variant(int64_t{-2147483648LL}), TOracleVarType::otInteger},
      {Variant(int64_t{4294967296}), TOracleVarType::otString},
      {Variant(2.5), TOracleVarType::otFloat},
      {Variant::FromDateTime(45000.5), TOracleVarType::otDate},
      {Variant("text"), TOracleVarType::otString},
      {Variant(true), TOracleVarType::otString},
      {Variant::Null(), TOracleVarType::otString},
      {Variant(), TOracleVarType::otString},
  };
  for (const Case& c : cases) EXPECT_EQ(VarTypeToOracleType(c.value), c.type) << c.value.AsText();
}

TEST(QueryHelpers, OraErrorsAreRecognisedByTheirExactPrefix) {
  EXPECT_TRUE(IsOraError("ORA-00001: unique constraint"));
  EXPECT_FALSE(IsOraError("ora-00001: unique constraint"));
  EXPECT_FALSE(IsOraError(" ORA-00001"));
  EXPECT_FALSE(IsOraError("ORA"));
  EXPECT_FALSE(IsOraError(""));
}

TEST(QueryHelpers, ComboListsFromANameKeyList) {
  TStringList items{"stale"};
  TStringList keyItems{"stale", "more"};
  TStringList nameKeys;
  nameKeys.AddObject("2023/2024", 3);
  nameKeys.AddObject("2024/2025", -1);
  FillComboKeyItems(items, keyItems, nameKeys);
  EXPECT_EQ(items.Lines(), (std::vector<std::string>{"2023/2024", "2024/2025"}));
  EXPECT_EQ(keyItems.Lines(), (std::vector<std::string>{"3", "-1"}));
}

class QueryHelpersTest : public TargetTest {
 protected:
  QueryHelpersTest() {
    Run({"create table dict_study_year (study_year_id number(9) primary key, study_year_name varchar2(9) not null)",
         "insert into dict_study_year values (1, '2024/2025')", "insert into dict_study_year values (2, '2022/2023')",
         "insert into dict_study_year values (3, '2023/2024')",
         "create table department (department_id varchar2(12) not null, department_name varchar2(10) not null, "
         "study_year_id number(9), constraint pk_department primary key (department_id), "
         "constraint fk_department_year foreign key (study_year_id) references dict_study_year (study_year_id))",
         "create table dict_messages (constraint_name varchar2(30) not null, error_message varchar2(400))",
         "insert into dict_messages values ('PK_DEPARTMENT', 'Такий клас уже є')",
         "insert into dict_messages values ('FK_DEPARTMENT_YEAR', 'Немає такого навчального року')",
         "insert into department values ('D1', '5-А', 1)"});
    session_.MessageTable = "dict_messages";
    years_.SetName("odsYears");
    years_.SQL().SetText("select study_year_id, study_year_name from dict_study_year :order_by");
    years_.DeclareVariable("order_by", TOracleVarType::otSubst);
    years_.SetVariable("order_by", "order by study_year_id desc");
  }

  // A data set that writes new classes through its insert text.
  std::unique_ptr<TOracleDataSetEx> Departments() {
    auto dataSet = std::make_unique<TOracleDataSetEx>(&session_);
    dataSet->CachedUpdates = true;
    dataSet->SQL().SetText("select rowid, d.* from department d");
    dataSet->SQLInsert = Lines(
        "insert into department (department_id, department_name, study_year_id)\n"
        "values (:department_id, :department_name, :study_year_id)");
    dataSet->Open();
    return dataSet;
  }

  static void AddClass(TOracleDataSetEx& dataSet, const std::string& id, int year) {
    dataSet.Insert();
    dataSet.FieldByName("DEPARTMENT_ID").SetAsString(id);
    dataSet.FieldByName("DEPARTMENT_NAME").SetAsString("клас " + id);
    dataSet.FieldByName("STUDY_YEAR_ID").SetAsInteger(year);
    dataSet.Post();
  }

  TOracleDataSetEx years_{&session_};
};

TEST_F(QueryHelpersTest, OpenQueryStandsOnTheFirstRowWithTypedVariables) {
  auto query = OpenQuery("select study_year_name from dict_study_year where study_year_id >= :id order by 1", {":id"},
                         session_, {Variant(2)});
  EXPECT_EQ(query->VariableType(0), TOracleVarType::otInteger);
  ASSERT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldAsString("study_year_name"), "2022/2023");
  EXPECT_FALSE(query->Debug);

  auto none = OpenQuery("select 1 from dict_study_year where study_year_name = :name", {"name"}, session_,
                        {Variant("1999/2000")});
  EXPECT_TRUE(none->Eof());

  session_.Debug = true;
  auto debugged = OpenQuery("select 1 from dual", {}, session_, {});
  EXPECT_TRUE(debugged->Debug);
  EXPECT_EQ(ui_->shown.size(), 1u);
}

TEST_F(QueryHelpersTest, OpenQueryWithAnEmptyFirstNameDeclaresNothing) {
  auto query = OpenQuery("select count(*) from dict_study_year", {""}, session_, {});
  EXPECT_EQ(query->VariableCount(), 0);
  EXPECT_EQ(query->Field(0).AsInteger(), 3);
  try {
    OpenQuery("select 1 from dual where 1 = :x", {"", "x"}, session_, {Variant(), Variant(1)});
    FAIL();
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 1008);
  }
  EXPECT_THROW(OpenQuery("select :a, :b from dual", {"a", "b"}, session_, {Variant(1)}), EAssertionFailed);
}

TEST_F(QueryHelpersTest, SetOrderByReopensOnlyAnOpenDataSetWithTheVariable) {
  SetOrderBy(years_, "study_year_name");
  EXPECT_FALSE(years_.Active());
  EXPECT_EQ(years_.GetVariable("order_by"), Variant("order by study_year_id desc"));

  years_.Open();
  SetOrderBy(years_, "");
  EXPECT_EQ(years_.GetVariable("order_by"), Variant("order by study_year_id desc"));
  SetOrderBy(years_, "study_year_name");
  EXPECT_EQ(years_.GetVariable("order_by"), Variant("order by study_year_name"));
  EXPECT_EQ(years_.FieldByName("STUDY_YEAR_ID").AsInteger(), 2);
  EXPECT_FALSE(years_.ControlsDisabled());
  SetOrderBy(years_, "where study_year_id > 1 order by 2");
  EXPECT_EQ(years_.GetVariable("order_by"), Variant("where study_year_id > 1 order by 2"));
  // Capitals do not count as the words: the prefix goes in front and the select fails.
  EXPECT_THROW(SetOrderBy(years_, "ORDER BY study_year_name"), EOracleError);
  EXPECT_EQ(years_.GetVariable("order_by"), Variant("order by ORDER BY study_year_name"));
  EXPECT_FALSE(years_.ControlsDisabled());

  // Without the variable the data set is not reopened: its cache keeps an unsaved row.
  TOracleDataSetEx plain(&session_);
  plain.CachedUpdates = true;
  plain.SQL().SetText("select rowid, y.* from dict_study_year y");
  plain.Open();
  plain.Insert();
  plain.FieldByName("STUDY_YEAR_ID").SetAsInteger(9);
  plain.FieldByName("STUDY_YEAR_NAME").SetAsString("2025/2026");
  plain.Post();
  SetOrderBy(plain, "study_year_name");
  EXPECT_EQ(plain.RecordCount(), 4);
}

TEST_F(QueryHelpersTest, LoadDictionaryOrdersByTheNameFieldOnlyWhenItCan) {
  TStringList years{"stale"};
  // Closed: the order of the select stays.
  LoadDictionary(years_, years, "study_year_name", "", "study_year_id");
  EXPECT_EQ(NameKeys(years), (std::vector<std::string>{"2023/2024#3", "2022/2023#2", "2024/2025#1"}));
  EXPECT_FALSE(years_.Active());

  years_.Open();
  LoadDictionary(years_, years, "study_year_name", "", "study_year_id");
  EXPECT_EQ(NameKeys(years), (std::vector<std::string>{"2022/2023#2", "2023/2024#3", "2024/2025#1"}));
  EXPECT_FALSE(years_.Active());
}

TEST_F(QueryHelpersTest, LoadDictionaryFailureNamesTheDataSet) {
  TStringList years;
  try {
    LoadDictionary(years_, years, "study_year_name", "", "no_such_key");
    FAIL();
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Помилка при ініціалізації довідника odsYears\rField 'no_such_key' not found");
  }
  years_.Open();
  try {
    LoadDictionary(years_, years, "study_year_name", "ORDER BY 1", "study_year_id");
    FAIL();
  } catch (const Exception& error) {
    EXPECT_TRUE(StartsWith(error.what(), "Помилка при ініціалізації довідника odsYears\rORA-")) << error.what();
  }
}

TEST_F(QueryHelpersTest, RefreshKeepPositionReadsAgainAndStaysOnTheRecord) {
  years_.Open();
  years_.Next();
  Run({"update dict_study_year set study_year_name = '2021/2022' where study_year_id = 2"});
  RefreshKeepPosition(years_);
  EXPECT_EQ(years_.RecNo(), 2);
  EXPECT_EQ(years_.FieldByName("STUDY_YEAR_NAME").AsString(), "2021/2022");
  EXPECT_FALSE(years_.ControlsDisabled());
  years_.Close();
  RefreshKeepPosition(years_);
  EXPECT_TRUE(years_.Active());
  EXPECT_EQ(years_.RecNo(), 1);
}

TEST_F(QueryHelpersTest, ApplyDataSetsWritesEveryDataSetInOneTransaction) {
  EXPECT_FALSE(ApplyDataSets({}, true, true));
  auto first = Departments();
  auto second = Departments();
  AddClass(*first, "D2", 2);
  AddClass(*second, "D3", 3);
  int events = 0;
  second->OnIsModifiedChange = [&](TOracleDataSetEx&) { ++events; };
  EXPECT_TRUE(ApplyDataSets({first.get(), second.get()}, true, true));
  EXPECT_FALSE(first->IsModified());
  EXPECT_FALSE(second->IsModified());
  EXPECT_EQ(events, 1);
  TOracleSessionEx other;
  LogOn(other, "marva", "secret");
  EXPECT_EQ(RowsOf(other, "select count(*) from department"), (std::vector<std::string>{"3"}));
}

TEST_F(QueryHelpersTest, ADatabaseErrorIsExplainedFromTheMessageTableAndRolledBack) {
  struct Case {
    std::string id;
    int year;
    std::string details;
  };
  const Case cases[] = {
      {"D1", 1, "ORA-00001: unique constraint (MARVA.PK_DEPARTMENT) violated\r\nТакий клас уже є"},
      {"D9", 7,
       "ORA-02291: integrity constraint (MARVA.FK_DEPARTMENT_YEAR) violated - parent key not found\r\n"
       "Немає такого навчального року"},
  };
  for (const Case& c : cases) {
    ui_->shown.clear();
    auto dataSet = Departments();
    AddClass(*dataSet, "D5", 1);  // written first, then undone
    AddClass(*dataSet, c.id, c.year);
    EXPECT_FALSE(SaveDataSets({dataSet.get()}, true, true));
    ASSERT_EQ(ui_->shown.size(), 1u);
    EXPECT_EQ(ui_->shown[0].what, "error");
    EXPECT_EQ(ui_->shown[0].caption, "Помилка");
    EXPECT_EQ(ui_->shown[0].text, "QRT-0002. Помилка збереження в базу даних.");
    EXPECT_EQ(ui_->shown[0].details, c.details);
    EXPECT_TRUE(dataSet->IsModified());
    EXPECT_TRUE(dataSet->UpdatesPending());
    EXPECT_EQ(Rows("select department_id from department"), (std::vector<std::string>{"D1"}));
  }
}

TEST_F(QueryHelpersTest, OtherFailuresGoToTheMessageDialogAndAnAbortPassesOn) {
  auto dataSet = Departments();
  AddClass(*dataSet, "D2", 2);
  dataSet->OnApplyRecord = [](TOracleDataSet&, char, bool&, std::string&) {
    throw EDatabaseError("ora-like text, but not the database's");
  };
  EXPECT_FALSE(SaveDataSets({dataSet.get()}, true, true));
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].what, "dialog");
  EXPECT_EQ(ui_->shown[0].kind, mkError);
  EXPECT_EQ(ui_->shown[0].buttons, 4);  // OK only
  EXPECT_EQ(ui_->shown[0].text, "ora-like text, but not the database's.");

  dataSet->OnApplyRecord = [](TOracleDataSet&, char, bool&, std::string&) { throw EAbort(); };
  EXPECT_THROW(SaveDataSets({dataSet.get()}, true, true), EAbort);
  EXPECT_EQ(ui_->shown.size(), 1u);
}

TEST_F(QueryHelpersTest, ResetModifiedPassesOverPlainDataSets) {
  auto extended = Departments();
  TOracleDataSet plain(&session_);
  std::vector<bool> events;
  extended->OnIsModifiedChange = [&](TOracleDataSetEx& sender) { events.push_back(sender.IsModified()); };
  ResetModified({&plain, extended.get()}, true);
  ResetModified({&plain, extended.get()}, true);
  ResetModified({extended.get(), &plain}, false);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

}  // namespace
