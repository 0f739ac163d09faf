#include "MarvaTargetFixture.h"

#include "TargetStatements.h"
#include "core/DateTime.h"
#include "platform/doa/OracleQuery.h"

namespace {

// The import's statements, bound with values the way the data objects bind their
// fields, run by the school user through its synonyms after the session set-up.
class ClassAndPupilStatementsTest : public MarvaTargetTest {
 protected:
  ClassAndPupilStatementsTest() : admin_(Connect("Admin")) {
    admin_->MessageTable = "dict_messages";
    for (const std::string& text : kSessionSettings) Exec(*admin_, text);
    Exec(*admin_,
         "begin\n"
         "  for r in (select distinct table_name from role_tab_privs where owner = 'MARVA') loop\n"
         "    if substr(r.table_name, 1, 4) = 'UMV_' then\n"
         "      execute immediate 'create synonym ' || substr(r.table_name, 5) || ' for MARVA.' || r.table_name;\n"
         "    else\n"
         "      execute immediate 'create synonym ' || r.table_name || ' for MARVA.' || r.table_name;\n"
         "    end if;\n"
         "  end loop;\n"
         "end;");
  }

  std::map<std::string, Variant> NewClass(const std::string& name, const std::string& shortName,
                                          const std::string& alpha) const {
    return {{"STUDY_YEAR_ID", int64_t{2}},    {"CABINET_ID", int64_t{2}},
            {"PARALLEL_ID", int64_t{5}},      {"EDUCATIONAL_LANGUAGE_ID", int64_t{3}},
            {"DEPARTMENT_NAME", name},        {"DEPARTMENT_SHORT_NAME", shortName},
            {"PUPIL_COUNT", Variant::Null()}, {"ALPHA", alpha}};
  }

  // A new pupil as the import fills it: client keys, the class by name, the
  // first-class date, the notes.
  std::map<std::string, Variant> NewPupil(const std::string& key) const {
    return {{"PUPIL_ID", key},
            {"DEPARTMENT_NAME", " 5-а "},
            {"STUDY_YEAR_ID", int64_t{2}},
            {"ANKETA_CODE", "1001"},
            {"LAST_NAME", "Коваленко"},
            {"FIRST_NAME", "Олена"},
            {"MIDDLE_NAME", "Петрівна"},
            {"DATE_OF_BIRTH", Variant::FromDateTime(EncodeDate(2014, 5, 17))},
            {"SEX_ID", int64_t{2}},
            {"ADDRESS_OF_LOCATION", "Київ, вул. Садова, 3"},
            {"PHONE", "2234455"},
            {"FOR_FIRST_TIME", "31.08.2020"},
            {"NOTE", "місце народження: Київ;"},
            {"F_PUPIL_PARENT_ID", "F" + key.substr(1)},
            {"M_PUPIL_PARENT_ID", "M" + key.substr(1)},
            {"O_PUPIL_PARENT_ID", "O" + key.substr(1)}};
  }

  std::unique_ptr<TOracleSession> admin_;
};

TEST_F(ClassAndPupilStatementsTest, AClassIsInsertedForTheSchoolOfTheSettingsAndUpdated) {
  auto out = Exec(*admin_, kDepartmentInsert, NewClass("5-А клас", "5-А", "А"));
  admin_->Commit();
  ASSERT_FALSE(out["DOA__ROWID"].IsEmpty());
  const std::string columns =
      "select department_id, school_id, study_year_id, cabinet_id, parallel_id, educational_language_id, "
      "is_under_school, department_name, department_short_name, pupil_count, specialization, study_class_type_id, "
      "study_plan_id, alpha, lesson_session_id from department ";
  EXPECT_EQ(Rows(*admin_, columns + "where rowid = :r", {{"R", out["DOA__ROWID"]}}),
            (std::vector<std::string>{"M00000000001|17|2|2|5|1|0|5-А клас|5-А|0|<null>|6|<null>|А|<null>"}));

  auto update = NewClass("5-А (фізмат)", "5-А", "А");
  update["DEPARTMENT_ID"] = "M00000000001";
  update["IS_UNDER_SCHOOL"] = int64_t{0};
  update["SPECIALIZATION"] = "фізика";
  update["STUDY_CLASS_TYPE_ID"] = int64_t{6};
  update["PUPIL_COUNT"] = int64_t{28};
  Exec(*admin_, kDepartmentUpdate, update);
  admin_->Commit();
  EXPECT_EQ(Rows(*admin_, columns),
            (std::vector<std::string>{"M00000000001|17|2|2|5|3|0|5-А (фізмат)|5-А|28|фізика|6|<null>|А|<null>"}));

  // The class select gives the row id first, then the table's columns with their required marks.
  TOracleQuery select(admin_.get());
  select.SetText(kDepartmentSelect);
  select.Execute();
  ASSERT_EQ(select.FieldCount(), 16);
  EXPECT_EQ(select.FieldName(0), "ROWID");
  EXPECT_EQ(select.FieldName(1), "DEPARTMENT_ID");
  EXPECT_EQ(select.FieldName(2), "SCHOOL_ID");
  for (const TColumnInfo& column : select.Columns()) {
    const bool required = column.name == "DEPARTMENT_ID" || column.name == "SCHOOL_ID" ||
                          column.name == "STUDY_YEAR_ID" || column.name == "PARALLEL_ID" || column.name == "ALPHA" ||
                          column.name == "DEPARTMENT_NAME" || column.name == "EDUCATIONAL_LANGUAGE_ID" ||
                          column.name == "IS_UNDER_SCHOOL";
    EXPECT_EQ(column.nullable, !required) << column.name;
  }
}

TEST_F(ClassAndPupilStatementsTest, ASecondClassOfTheSameParallelAndLetterIsRefusedWithItsMessage) {
  Exec(*admin_, kDepartmentInsert, NewClass("5-А", "5-А", "А"));
  EXPECT_EQ(Error(*admin_, kDepartmentInsert, NewClass("5-А другий", "5-А", "А")),
            "ORA-00001: unique constraint (MARVA.UK_DEPARTMENT) violated\n"
            "ORA-06512: at \"MARVA.PCK_DEPARTMENT\", line 22\nORA-06512: at line 2\r\n"
            "У школі вже є клас цієї паралелі з такою літерою в цьому навчальному році.");
  EXPECT_EQ(Rows(*admin_, "select count(*) from department"), (std::vector<std::string>{"1"}));
}

TEST_F(ClassAndPupilStatementsTest, ANewPupilIsWrittenWithParentsPrivilegeAndTwoStates) {
  Exec(*admin_, kDepartmentInsert, NewClass("5-А", "5-а", "А"));
  admin_->Commit();
  auto pupil = NewPupil("P00000000001");
  pupil["F_LAST_NAME"] = "Коваленко";
  pupil["F_FIRST_NAME"] = "Петро";
  pupil["F_WORK_PHONE"] = "501";
  pupil["M_LAST_NAME"] = "Коваленко";
  pupil["M_FIRST_NAME"] = "Ірина";
  pupil["O_FIRST_NAME"] = "Марія";
  pupil["PRIVILEGE_ID"] = int64_t{8};
  auto out = Exec(*admin_, kPupilInsert, pupil);
  admin_->Commit();
  EXPECT_EQ(Rows(*admin_, "select 1 from hist_pupil_state where rowid = :r", {{"R", out["DOA__ROWID"]}}),
            (std::vector<std::string>{"1"}));

  EXPECT_EQ(Rows(*admin_,
                 "select pupil_id, country_id, department_id, anketa_code, last_name, first_name, middle_name, "
                 "to_char(date_of_birth, 'DD.MM.YYYY'), sex_id, address_of_location, postal_code, phone, note, "
                 "place_type_id, passport_number from pupil"),
            (std::vector<std::string>{"P00000000001|380|M00000000001|1001|Коваленко|Олена|Петрівна|17.05.2014|0|"
                                      "Київ, вул. Садова, 3|<null>|2234455|місце народження: Київ;|1|<null>"}));
  EXPECT_EQ(Rows(*admin_,
                 "select pupil_parent_id, pupil_id, parent_type_id, parent_order, last_name, first_name, middle_name, "
                 "work_phone from pupil_parent order by parent_order"),
            (std::vector<std::string>{"F00000000001|P00000000001|1|0|Коваленко|Петро|<null>|501",
                                      "M00000000001|P00000000001|2|1|Коваленко|Ірина|<null>|<null>",
                                      "O00000000001|P00000000001|7|2|<null>|Марія|<null>|<null>"}));
  EXPECT_EQ(Rows(*admin_,
                 "select pupil_id, privilege_id, doc_series, doc_number, to_char(doc_date, 'DD.MM.YYYY'), doc_name "
                 "from pupil_privilege"),
            (std::vector<std::string>{"P00000000001|8|<null>|<null>|" + FormatShortDate(Now()) + "|<null>"}));
  EXPECT_EQ(Rows(*admin_,
                 "select pupil_id, pupil_state_id, to_char(actual_from, 'DD.MM.YYYY HH24:MI'), note "
                 "from hist_pupil_state order by actual_from"),
            (std::vector<std::string>{"P00000000001|0|31.08.2020 00:00|створено автоматично",
                                      "P00000000001|1|01.09.2020 00:00|створено автоматично"}));
}

TEST_F(ClassAndPupilStatementsTest, APupilsClassIsFoundByEitherNameWithinItsStudyYear) {
  for (int64_t year : {1, 2, 3}) {
    auto fifth = NewClass("Клас 5-А", "5-А", "А");
    fifth["STUDY_YEAR_ID"] = year;
    Exec(*admin_, kDepartmentInsert, fifth);
  }
  admin_->Commit();
  const std::pair<const char*, int64_t> pupils[] = {{" клас 5-а ", 2}, {"5-а", 1}, {"5-А ", 3}, {"Клас 5-А", 4}};
  for (size_t i = 0; i < std::size(pupils); ++i) {
    auto pupil = NewPupil("P0000000000" + std::to_string(i));
    pupil["DEPARTMENT_NAME"] = pupils[i].first;
    pupil["STUDY_YEAR_ID"] = pupils[i].second;
    pupil["ANKETA_CODE"] = std::to_string(i);
    Exec(*admin_, kPupilInsert, pupil);
  }
  admin_->Commit();
  EXPECT_EQ(Rows(*admin_,
                 "select p.anketa_code, d.study_year_id from pupil p left join department d "
                 "on d.department_id = p.department_id order by p.anketa_code"),
            (std::vector<std::string>{"0|2", "1|1", "2|3", "3|<null>"}));
}

TEST_F(ClassAndPupilStatementsTest, OnlyNamedParentsAndCertificatePrivilegesAreWritten) {
  auto pupil = NewPupil("P00000000002");
  pupil["DEPARTMENT_NAME"] = "9-Я";  // no such class: the pupil has none
  pupil["F_WORK_PHONE"] = "777";     // a phone alone makes no parent
  pupil["M_MIDDLE_NAME"] = "Іванівна";
  pupil["PRIVILEGE_ID"] = int64_t{3};
  Exec(*admin_, kPupilInsert, pupil);
  admin_->Commit();
  EXPECT_EQ(Rows(*admin_, "select department_id from pupil"), (std::vector<std::string>{"<null>"}));
  EXPECT_EQ(Rows(*admin_, "select pupil_parent_id, parent_type_id, parent_order from pupil_parent"),
            (std::vector<std::string>{"M00000000002|2|1"}));
  EXPECT_EQ(Rows(*admin_, "select count(*) from pupil_privilege"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Rows(*admin_, "select count(*) from hist_pupil_state"), (std::vector<std::string>{"2"}));
}

TEST_F(ClassAndPupilStatementsTest, ThePupilSelectGivesEachPupilWithItsParentsAndRequiredColumns) {
  auto first = NewPupil("P00000000003");
  first["F_LAST_NAME"] = "Батько";
  first["M_LAST_NAME"] = "Мати";
  first["PRIVILEGE_ID"] = int64_t{9};
  Exec(*admin_, kPupilInsert, first);
  Exec(*admin_, kPupilInsert, NewPupil("P00000000004"));
  admin_->Commit();

  TOracleQuery select(admin_.get());
  select.SetText(kPupilSelect);
  select.Execute();
  ASSERT_EQ(select.RowCount(), 2);
  ASSERT_EQ(select.FieldCount(), 34);
  EXPECT_EQ(select.FieldName(13), "ADDRESS_OF_LOCATION");
  for (const TColumnInfo& column : select.Columns()) {
    // A card without a sex code is written (as sex 1): the sex is not mandatory.
    const bool required = column.name == "PUPIL_ID" || column.name == "COUNTRY_ID" || column.name == "LAST_NAME" ||
                          column.name == "FIRST_NAME" || column.name == "DATE_OF_BIRTH";
    EXPECT_EQ(column.nullable, !required) << column.name;
  }
  for (; !select.Eof(); select.Next()) {
    const bool isFirst = select.FieldAsString("PUPIL_ID") == "P00000000003";
    EXPECT_EQ(select.FieldAsString("F_LAST_NAME"), isFirst ? "Батько" : "");
    EXPECT_EQ(select.FieldAsString("M_LAST_NAME"), isFirst ? "Мати" : "");
    EXPECT_TRUE(select.FieldIsNull("O_PUPIL_PARENT_ID"));
    EXPECT_EQ(select.FieldAsString("PRIVILEGE_ID"), isFirst ? "9" : "");
    EXPECT_EQ(select.FieldAsString("STUDY_YEAR_ID"), "2");
    EXPECT_EQ(select.FieldAsString("FOR_FIRST_TIME"), FormatShortDate(Now()));
  }
}

TEST_F(ClassAndPupilStatementsTest, AnEditedPupilIsUpdatedWithItsParentsAndPrivilege) {
  auto pupil = NewPupil("P00000000005");
  pupil["F_LAST_NAME"] = "Батько";
  pupil["PRIVILEGE_ID"] = int64_t{8};
  Exec(*admin_, kPupilInsert, pupil);
  admin_->Commit();

  pupil["DEPARTMENT_ID"] = Variant::Null();
  pupil["COUNTRY_ID"] = Variant::Null();
  pupil["LAST_NAME"] = "Коваль";
  pupil["F_WORK_PHONE"] = "909";
  pupil["M_PUPIL_PARENT_ID"] = Variant::Null();  // the select gives no key for a slot the pupil lacks
  pupil["M_FIRST_NAME"] = "Ганна";
  pupil["PRIVILEGE_ID"] = int64_t{9};
  Exec(*admin_, kPupilUpdate, pupil);
  admin_->Commit();
  EXPECT_EQ(Rows(*admin_, "select last_name, country_id from pupil"), (std::vector<std::string>{"Коваль|380"}));
  EXPECT_EQ(Rows(*admin_,
                 "select parent_type_id, last_name, first_name, work_phone from pupil_parent "
                 "order by parent_type_id"),
            (std::vector<std::string>{"1|Батько|<null>|909", "2|<null>|Ганна|<null>"}));
  EXPECT_EQ(Rows(*admin_, "select privilege_id from pupil_privilege"), (std::vector<std::string>{"9"}));
}

TEST_F(ClassAndPupilStatementsTest, TwoFathersOrTwoMothersAreRefusedAndNothingOfTheCallStays) {
  auto pupil = NewPupil("P00000000006");
  pupil["F_LAST_NAME"] = "Перший";
  pupil["M_LAST_NAME"] = "Перша";
  Exec(*admin_, kPupilInsert, pupil);
  admin_->Commit();
  const std::string secondParent =
      "begin\n"
      "  pck_pupil.pupil_parent_insert(o_doa__rowid => :r, i_pupil_parent_id => :id, i_pupil_id => 'P00000000006',\n"
      "                                i_first_name => null, i_last_name => 'Другий', i_middle_name => null,\n"
      "                                i_date_of_birth => null, i_work_place => null, i_work_phone => null,\n"
      "                                i_work_address => null, i_position_job_id => null,\n"
      "                                i_parent_type_id => :type, i_parent_order => 0);\n"
      "  pck_pupil.check_only_1_parents(:pupil_id);\n"
      "end;";
  EXPECT_EQ(Error(*admin_, secondParent, {{"ID", "X1"}, {"TYPE", int64_t{1}}, {"PUPIL_ID", "P00000000006"}}),
            "ORA-20030: Учень P00000000006 не може мати більше одного батька\n"
            "ORA-06512: at \"MARVA.PCK_PUPIL\", line 242\nORA-06512: at line 7");
  EXPECT_EQ(Error(*admin_, secondParent, {{"ID", "X2"}, {"TYPE", int64_t{2}}, {"PUPIL_ID", "P00000000006"}}),
            "ORA-20031: Учень P00000000006 не може мати більше однієї матері\n"
            "ORA-06512: at \"MARVA.PCK_PUPIL\", line 245\nORA-06512: at line 7");
  EXPECT_EQ(Error(*admin_, secondParent, {{"ID", "X3"}, {"TYPE", int64_t{7}}, {"PUPIL_ID", "P00000000006"}}), "");
  EXPECT_EQ(Rows(*admin_, "select pupil_parent_id from pupil_parent order by pupil_parent_id"),
            (std::vector<std::string>{"F00000000006", "M00000000006", "X3"}));
}

TEST_F(ClassAndPupilStatementsTest, ASecondPupilWithTheSameKeyLeavesNoParentsBehind) {
  auto pupil = NewPupil("P00000000007");
  Exec(*admin_, kPupilInsert, pupil);
  pupil["F_PUPIL_PARENT_ID"] = "OTHERF";
  pupil["F_LAST_NAME"] = "Батько";
  EXPECT_EQ(Error(*admin_, kPupilInsert, pupil),
            "ORA-00001: unique constraint (MARVA.PK_PUPIL) violated\n"
            "ORA-06512: at \"MARVA.PCK_PUPIL\", line 40\nORA-06512: at line 22\r\n"
            "Учень з таким ідентифікатором вже існує.");
  admin_->Commit();
  EXPECT_EQ(Rows(*admin_, "select count(*) from pupil_parent"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Rows(*admin_, "select count(*) from hist_pupil_state"), (std::vector<std::string>{"2"}));
}

}  // namespace
