#include "RecordingUi.h"
#include "RowText.h"
#include "TargetStatements.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "data/OracleDataSetEx.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "platform/doa/OracleQuery.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"
#include "shared/libDOA.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> RowsOf(TOracleSession& session, const std::string& text,
                                const std::vector<std::pair<std::string, Variant>>& values = {}) {
  TOracleQuery query(&session);
  query.SetText(text);
  for (const auto& [name, value] : values) {
    query.DeclareVariable(name, TOracleVarType::otString);
    query.SetVariable(name, value);
  }
  query.Execute();
  return JoinedRows(query.Rows());
}

// A target made as `target init` makes it, used the way the wizard uses it: the
// program's session module logs on as the school user, the synonym script runs,
// the wizard's queries answer through the synonyms, and the class and pupil
// statements write through extended data sets.
class MarvaTargetAcceptanceTest : public ::testing::Test {
 protected:
  MarvaTargetAcceptanceTest() {
    RegisterEmbeddedDriver();
    settings_.path = (dir_ / "target.db").string();
    settings_.user = "Admin";
    settings_.password = "Pass-3";
    settings_.schoolId = 12;
    settings_.schoolName = "Школа № 12";
    settings_.studyYear = "2025/2026";
    settings_.cabinets = {"101", "Кабінет хімії"};
    CreateMarvaTarget(settings_);
  }

  void LogOn(TdmMain& dm, const std::string& user, const std::string& password) {
    dm.ossnMain.LogonUsername = user;
    dm.ossnMain.LogonPassword = password;
    dm.ossnMain.LogonDatabase = "embedded:" + settings_.path;
    dm.ossnMain.Connect();
    dm.ossnMain.ExecSQL(SynonymScript(), {"STORAGE_SCHEMA", "MARVA"});
  }

  // What the dialogs showed, for a failed save.
  std::string Shown() {
    std::string out;
    for (const auto& shown : ui_->shown) out += shown.text + " " + shown.details + "\n";
    return out;
  }

  ScopedRecordingUi ui_;
  TempDir dir_;
  TMarvaTargetSettings settings_;
};

TEST_F(MarvaTargetAcceptanceTest, TheSchoolUserGetsItsSynonymsAndTheWizardsQueriesAnswer) {
  TdmMain dm;
  LogOn(dm, "Admin", "Pass-3");
  TOracleSession& s = dm.ossnMain;
  EXPECT_EQ(RowsOf(s, "select synonym_name, table_owner, table_name from user_synonyms order by synonym_name"),
            (std::vector<std::string>{"CABINET|MARVA|CABINET", "DEPARTMENT|MARVA|DEPARTMENT",
                                      "DICT_COUNTRY|MARVA|DICT_COUNTRY", "DICT_MESSAGES|MARVA|DICT_MESSAGES",
                                      "DICT_STUDY_YEAR|MARVA|DICT_STUDY_YEAR", "GET_UNIQUE_12|MARVA|GET_UNIQUE_12",
                                      "HIST_PUPIL_STATE|MARVA|HIST_PUPIL_STATE", "PCK_DEPARTMENT|MARVA|PCK_DEPARTMENT",
                                      "PCK_PUPIL|MARVA|PCK_PUPIL", "PCK_SETTING|MARVA|PCK_SETTING", "PUPIL|MARVA|PUPIL",
                                      "PUPIL_PARENT|MARVA|PUPIL_PARENT", "PUPIL_PRIVILEGE|MARVA|PUPIL_PRIVILEGE",
                                      "SCHOOL|MARVA|UMV_SCHOOL"}));
  EXPECT_EQ(RowsOf(s, kSchemaInstalled, {{"SCHEM", "MARVA"}}), (std::vector<std::string>{"1"}));
  EXPECT_EQ(RowsOf(s, kSchool), (std::vector<std::string>{"12|Школа № 12"}));
  EXPECT_EQ(RowsOf(s, kCurrentStudyYear), (std::vector<std::string>{"2"}));
  EXPECT_EQ(RowsOf(s, kStudyYears), (std::vector<std::string>{"1|2024/2025", "2|2025/2026"}));
  EXPECT_EQ(RowsOf(s, kDefaultCabinet), (std::vector<std::string>{"1|101"}));
  EXPECT_EQ(RowsOf(s, "select school_name from school"), (std::vector<std::string>{"Школа № 12"}));
}

TEST_F(MarvaTargetAcceptanceTest, AUserWithoutTheRoleSeesNoneOfMarvasTables) {
  {
    TdmMain dm;
    LogOn(dm, "MARVA", "Pass-3");
    dm.ossnMain.ExecSQL("create user guest identified by \"Guest-9\"");
    dm.ossnMain.ExecSQL("grant create synonym to guest");
    dm.ossnMain.ExecSQL("grant create session to guest");
    dm.ossnMain.Commit();
  }
  TdmMain dm;
  LogOn(dm, "guest", "Guest-9");
  EXPECT_TRUE(RowsOf(dm.ossnMain, "select synonym_name from user_synonyms").empty());
  for (const std::string& text : {kDefaultCabinet, kCurrentStudyYear, kStudyYears}) {
    try {
      RowsOf(dm.ossnMain, text);
      ADD_FAILURE() << text;
    } catch (const EOracleError& e) {
      EXPECT_TRUE(e.ErrorCode() == 942 || e.ErrorCode() == 904) << e.what();
    }
  }
}

TEST_F(MarvaTargetAcceptanceTest, ClassesAndPupilsAreWrittenThroughExtendedDataSets) {
  TdmMain dm;
  LogOn(dm, "Admin", "Pass-3");
  TOracleSessionEx& s = dm.ossnMain;

  TOracleDataSetEx classes(&s);
  classes.SQL().SetText(kDepartmentSelect);
  classes.SQLInsert.SetText(kDepartmentInsert);
  classes.SQLUpdate.SetText(kDepartmentUpdate);
  classes.CachedUpdates = true;
  classes.Open();
  classes.Insert();
  classes.FieldByName("DEPARTMENT_ID").SetAsString("TEMPKEY00001");
  classes.FieldByName("SCHOOL_ID").SetAsInteger(12);
  classes.FieldByName("STUDY_YEAR_ID").SetAsInteger(2);
  classes.FieldByName("PARALLEL_ID").SetAsInteger(5);
  classes.FieldByName("ALPHA").SetAsString("Б");
  classes.FieldByName("DEPARTMENT_NAME").SetAsString("5-Б клас");
  classes.FieldByName("DEPARTMENT_SHORT_NAME").SetAsString("5-Б");
  classes.FieldByName("EDUCATIONAL_LANGUAGE_ID").SetAsInteger(2);
  classes.FieldByName("IS_UNDER_SCHOOL").SetAsInteger(0);
  classes.FieldByName("STUDY_CLASS_TYPE_ID").SetAsInteger(6);
  classes.FieldByName("CABINET_ID").SetAsString("2");
  classes.Post();
  ASSERT_TRUE(SaveDataSets({&classes}, true, true)) << Shown();

  TOracleDataSetEx pupils(&s);
  pupils.SQL().SetText(kPupilSelect);
  pupils.SQLInsert.SetText(kPupilInsert);
  pupils.SQLUpdate.SetText(kPupilUpdate);
  pupils.CachedUpdates = true;
  pupils.Open();
  pupils.FieldByName("COUNTRY_ID").SetRequired(false);
  pupils.Insert();
  const std::vector<std::pair<std::string, Variant>> values = {
      {"PUPIL_ID", "P00000000001"},
      {"F_PUPIL_PARENT_ID", "F00000000001"},
      {"M_PUPIL_PARENT_ID", "M00000000001"},
      {"O_PUPIL_PARENT_ID", "O00000000001"},
      {"DEPARTMENT_NAME", "5-б"},
      {"ANKETA_CODE", "77"},
      {"LAST_NAME", "Бондар"},
      {"FIRST_NAME", "Іван"},
      {"DATE_OF_BIRTH", Variant::FromDateTime(EncodeDate(2014, 1, 2))},
      {"SEX_ID", 1},
      {"FOR_FIRST_TIME", "31.08.2021"},
      {"F_LAST_NAME", "Бондар"},
      {"F_FIRST_NAME", "Петро"},
      {"M_LAST_NAME", "Бондар"},
      {"O_LAST_NAME", "Опікун"},
      {"PRIVILEGE_ID", 7},
      {"STUDY_YEAR_ID", 2},
      {"NOTE", "місце народження: Львів;"}};
  for (const auto& [name, value] : values) pupils.FieldByName(name).SetValue(value);
  pupils.Post();
  ASSERT_TRUE(SaveDataSets({&pupils}, true, true)) << Shown();

  TdmMain check;
  LogOn(check, "MARVA", "Pass-3");
  TOracleSession& m = check.ossnMain;
  EXPECT_EQ(RowsOf(m,
                   "select department_id, school_id, educational_language_id, cabinet_id, department_name "
                   "from department"),
            (std::vector<std::string>{"M00000000001|12|2|2|5-Б клас"}));
  EXPECT_EQ(RowsOf(m,
                   "select pupil_id, department_id, country_id, sex_id, last_name, to_char(date_of_birth, "
                   "'DD.MM.YYYY') from pupil"),
            (std::vector<std::string>{"P00000000001|M00000000001|380|1|Бондар|02.01.2014"}));
  EXPECT_EQ(
      RowsOf(m,
             "select pupil_parent_id, parent_type_id, parent_order, last_name from pupil_parent "
             "order by parent_order"),
      (std::vector<std::string>{"F00000000001|1|0|Бондар", "M00000000001|2|1|Бондар", "O00000000001|7|2|Опікун"}));
  EXPECT_EQ(RowsOf(m, "select privilege_id from pupil_privilege"), (std::vector<std::string>{"7"}));
  EXPECT_EQ(RowsOf(m,
                   "select pupil_state_id, to_char(actual_from, 'DD.MM.YYYY') from hist_pupil_state "
                   "order by actual_from"),
            (std::vector<std::string>{"0|31.08.2021", "1|01.09.2021"}));
}

}  // namespace
