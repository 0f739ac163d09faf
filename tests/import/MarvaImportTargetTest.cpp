// The whole import on the embedded target: the program's data objects, its flow
// and a real target file, read back with SQLite as any other tool would.
#include "MarvaTargetImport.h"
#include "TargetStatements.h"

#include "core/DateTime.h"
#include "data/dataMain.h"
#include "import/MarvaDataKinds.h"
#include "import/MarvaDepartment.h"
#include "import/MarvaPupil.h"
#include "import/cNeltMarvaRunner.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

Variant Date(int year, int month, int day) { return Variant::FromDateTime(EncodeDate(year, month, day)); }
const Variant kNull = Variant::Null();

const std::string kClassesHeading = "Перевірка даних в навчальних класах\r\n";
const std::string kPupilsHeading = "Перевірка даних учнів\r\n";

// The class 5-А that the target holds already, with a specialization and a study plan.
constexpr const char* kExistingClass =
    "insert into department (department_id, school_id, study_year_id, cabinet_id, parallel_id, alpha, "
    "department_name, department_short_name, educational_language_id, is_under_school, pupil_count, "
    "specialization, study_class_type_id, study_plan_id) values "
    "('DEP000000005', 17, 2, 2, 5, 'А', 'Старий 5-А', '5-А', 1, 1, 10, 'математичний', 3, 7);";
// A pupil of the target with the card number 100.
constexpr const char* kExistingPupil =
    "insert into pupil (pupil_id, country_id, anketa_code, last_name, first_name, middle_name, date_of_birth, "
    "sex_id) values ('PUP000000100', 380, '100', 'Бойко', 'Іван', 'Іванович', '2012-01-01 00:00:00', 1);";

std::string Today() {
  const DateParts today = DecodeDateTime(Now());
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.year, today.month, today.day);
  return text;
}

using MarvaImportTargetTest = MarvaTargetImportTest;

// The texts the target's statements were tried with are the ones the kinds send
// (every line ended by CR LF, as the statement list gives its text).
TEST_F(MarvaImportTargetTest, TheKindsSendTheirStatementsAsWritten) {
  TDefFieldsValRec defaults;
  defaults.Messager = IExpImpMessagerPtr(IExpImpMessagerPtr(), &flow_);
  TMarvaDepartment classes(defaults);
  EXPECT_EQ(classes.SQL().Text(), kDepartmentSelect + "\r\n");
  EXPECT_EQ(classes.SQLInsert.Text(), kDepartmentInsert + "\r\n");
  EXPECT_EQ(classes.SQLUpdate.Text(), kDepartmentUpdate + "\r\n");
  TMarvaPupil pupils(defaults);
  EXPECT_EQ(pupils.SQL().Text(), kPupilSelect + "\r\n");
  EXPECT_EQ(pupils.SQLInsert.Text(), kPupilInsert + "\r\n");
  EXPECT_EQ(pupils.SQLUpdate.Text(), kPupilUpdate + "\r\n");
  EXPECT_EQ(pupils.FieldMap().Count(), 23);
  EXPECT_EQ(classes.GetSourceFieldName("SCHOOL_ID"), "#:#");
  EXPECT_EQ(pupils.GetFieldCaption("POL"), "Стать");
}

TEST_F(MarvaImportTargetTest, ClassesAreUpdatedOrInsertedByTheirRules) {
  Sql(kExistingClass);
  WriteKlask({{5, "5-А", "П'ятий А", 28, 3, "Кабінет фізики"},
              {6, "6-Б", "Шостий Б", kNull, kNull, kNull},
              // The same class again: it updates the row the first one inserted.
              {6, "6-Б", "Шостий Б", kNull, kNull, kNull},
              {7, "7-В  ", "Сьомий В", 20, 3, "Немає такого"},
              {8, "8-Г", "Восьмий Г", 22, 2, "101"}});
  EXPECT_EQ(Import(2), TImportFlow::TRunOutcome::Written);
  EXPECT_EQ(Dialogs(), "");

  EXPECT_THAT(
      Rows("select parallel_id, alpha, department_name, department_short_name, pupil_count, "
           "educational_language_id, cabinet_id, is_under_school, study_class_type_id, "
           "specialization, study_plan_id, school_id, study_year_id from department order by parallel_id"),
      ElementsAre("5|А|П'ятий А|5-А|28|3|1|0|6|математичний|7|17|2", "6|Б|Шостий Б|6-Б|0|1|1|0|6|<null>|<null>|17|2",
                  "7|В|Сьомий В|7-В|20|1|1|0|6|<null>|<null>|17|2", "8|Г|Восьмий Г|8-Г|22|2|2|0|6|<null>|<null>|17|2"));
  // The updated class keeps its key; new ones get theirs from the target.
  EXPECT_THAT(Rows("select department_id from department where parallel_id = 5"), ElementsAre("DEP000000005"));
  EXPECT_THAT(Rows("select count(distinct department_id) from department where length(department_id) = 12"),
              ElementsAre("4"));
  EXPECT_EQ(flow_.Report().Lines(), LinesOf({kClassesHeading, ""}));
  EXPECT_TRUE(flow_.Executed());
}

TEST_F(MarvaImportTargetTest, AWrongClassLetterStopsTheRunBeforeThePupils) {
  // A code of blanks alone has no letter: reported like a wrong one.
  WriteKlask(
      {{5, "5-А", "П'ятий А", 28, 1, kNull}, {6, "6-б", "Шостий Б", 20, 1, kNull}, {7, "   ", "Сьомий", 20, 1, kNull}});
  WriteKadr({FullCard(1, "Коваль Петро Іванович")});
  EXPECT_EQ(Import(1), TImportFlow::TRunOutcome::CheckFailed);

  EXPECT_EQ(flow_.Report().Lines(),
            LinesOf({kClassesHeading,
                     "Помилка! Невідповідність літери навчального класу правилам найменування.\r\n"
                     "   літера \"б\" навчального класу: \"6-б\" не є великою українською.\r\n"
                     "   літера \"\" навчального класу: \"\" не є великою українською.\r\n"
                     "Імпорт даних неможливий.\r\n"
                     "Для подальшого імпорту неохідно виправити некоректну або малу українську літеру на велику "
                     "українську"}));
  EXPECT_THAT(Rows("select * from department"), IsEmpty());
  EXPECT_THAT(Rows("select * from pupil"), IsEmpty());
}

TEST_F(MarvaImportTargetTest, RepeatedPersonnelNumbersImportNothing) {
  WriteKlask({{5, "5-А", "П'ятий А", 28, 1, kNull}});
  WriteKadr({FullCard(5, "Коваль Петро"), FullCard(6, "Гнатюк Орест"), FullCard(5, "Бондар Андрій")});
  Import(1);

  const std::vector<std::string> lines = flow_.Report().Lines();
  ASSERT_THAT(lines, SizeIs(::testing::Ge(5u)));
  EXPECT_EQ(lines[2], "Перевірка даних учнів");
  EXPECT_EQ(lines[4], "Помилка! Співпадання даних по табельним номерам:");
  EXPECT_THAT(lines[5], HasSubstr("таб.номер 5 , ПІБ - "));
  EXPECT_THAT(lines[6], HasSubstr("таб.номер 5 , ПІБ - "));
  EXPECT_THAT(Rows("select * from department"), IsEmpty());
  EXPECT_THAT(Rows("select * from pupil"), IsEmpty());
}

class MarvaPupilTargetTest : public MarvaTargetImportTest {
 protected:
  MarvaPupilTargetTest() {
    Sql(kExistingClass);
    Sql(kExistingPupil);
    WriteKadr({
        FullCard(100, "Бойко Іван"),
        FullCard(101, "Коваленко Олена Петрівна Зайве")
            .Set("KLAS", " 5-а ")
            .Set("POL", 2)
            .Set("BAT", "Коваленко Петро Іванович")
            .Set("TBAT", " 235-11-22 ")
            .Set("MAMA", "Коваленко Марія")
            .Set("TMAMA", "235-33-44")
            .Set("OPIKUN", "\"Ді Капріо\" Орест")
            .Set("REZZAK", 8)
            .Set("ROD", 2)
            .Set("PILG", 5),
        FullCard(102, "Петренко Іван").Set("POL", kNull),
        FullCard(103, "").Set("PIB", kNull).Set("DATR", Date(2000, 9, 1)),
        FullCard(104, "Ткаченко   Оксана")
            .Set("RKLAS", kNull)
            .Set("REZZAK", 7)
            .Set("TBAT", "111")
            .Set("MAMA", "Ткаченко Василина Іванівна")
            .Set("KLAS", "Немає класу"),
        FullCard(105, "Остап").Set("REZZAK", 5),
    });
  }
};

TEST_F(MarvaPupilTargetTest, NewPupilsAreWrittenWithParentsPrivilegesAndStates) {
  Import(3);
  EXPECT_EQ(Dialogs(), "");

  EXPECT_THAT(
      Rows("select anketa_code, last_name, first_name, middle_name, sex_id, department_id, country_id, "
           "place_type_id, date_of_birth, address_of_location, phone from pupil where anketa_code <> '100' "
           "order by anketa_code"),
      ElementsAre("101|Коваленко|Олена|Петрівна|0|DEP000000005|380|1|2013-03-09 00:00:00|вул. Хрещатик, "
                  "1|234-56-78",
                  // No sex code: sex 1.
                  "102|Петренко|Іван|<null>|1|DEP000000005|380|1|2013-03-09 00:00:00|вул. Хрещатик, 1|234-56-78",
                  "104|Ткаченко|Оксана|<null>|1|<null>|380|1|2013-03-09 00:00:00|вул. Хрещатик, 1|234-56-78",
                  "105|Остап|Остап|<null>|1|DEP000000005|380|1|2013-03-09 00:00:00|вул. Хрещатик, 1|234-56-78"));
  // The pupil the target had is left as it was.
  EXPECT_THAT(Rows("select last_name, first_name from pupil where anketa_code = '100'"), ElementsAre("Бойко|Іван"));
  EXPECT_THAT(Rows("select p.anketa_code, pp.parent_type_id, pp.parent_order, pp.last_name, pp.first_name, "
                   "pp.middle_name, pp.work_phone from pupil_parent pp join pupil p on p.pupil_id = pp.pupil_id "
                   "order by p.anketa_code, pp.parent_order"),
              ElementsAre("101|1|0|Коваленко|Петро|Іванович|235-11-22", "101|2|1|Коваленко|Марія|<null>|235-33-44",
                          "101|7|2|Ді Капріо|Орест|<null>|<null>", "104|2|1|Ткаченко|Василина|Іванівна|<null>"));
  EXPECT_THAT(Rows("select p.anketa_code, pr.privilege_id, substr(pr.doc_date, 1, 10) from pupil_privilege pr "
                   "join pupil p on p.pupil_id = pr.pupil_id order by p.anketa_code"),
              ElementsAre("101|8|" + Today(), "104|7|" + Today()));
  EXPECT_THAT(
      Rows("select p.anketa_code, h.pupil_state_id, h.actual_from, h.note from hist_pupil_state h "
           "join pupil p on p.pupil_id = h.pupil_id order by p.anketa_code, h.pupil_state_id"),
      ElementsAre("101|0|2019-08-31 00:00:00|створено автоматично", "101|1|2019-09-01 00:00:00|створено автоматично",
                  "102|0|2019-08-31 00:00:00|створено автоматично", "102|1|2019-09-01 00:00:00|створено автоматично",
                  "104|0|1900-08-31 00:00:00|створено автоматично", "104|1|1900-09-01 00:00:00|створено автоматично",
                  "105|0|2019-08-31 00:00:00|створено автоматично", "105|1|2019-09-01 00:00:00|створено автоматично"));
  // Keys made on the client: twelve characters, none twice.
  EXPECT_THAT(Rows("select count(*), count(distinct pupil_id) from pupil where length(pupil_id) = 12"),
              ElementsAre("5|5"));
  EXPECT_THAT(Rows("select count(*) from pupil_parent p join pupil u on u.pupil_id = p.pupil_id "
                   "where length(p.pupil_parent_id) = 12 and p.pupil_parent_id <> u.pupil_id"),
              ElementsAre("4"));

  const std::vector<std::string> notes = Rows("select note from pupil where anketa_code = '101'");
  ASSERT_THAT(notes, SizeIs(1));
  EXPECT_THAT(notes[0], HasSubstr("\r\nдані про батьків: один з батьків;\r\n"));
  EXPECT_THAT(notes[0], HasSubstr("\r\nпільгова категорія:  потерпілий у наслідок аварії на ЧАЕС;\r\n"));
  EXPECT_THAT(notes[0], HasSubstr("\r\nрік зарахування в 1 клас: 2019;\r\n"));
  EXPECT_THAT(notes[0], HasSubstr("\r\nзакінчив без атестата: 8\r\n"));
}

TEST_F(MarvaPupilTargetTest, TheReportNamesEveryRefusedRecordInOrder) {
  Import(3);

  EXPECT_EQ(flow_.Report().Lines(),
            LinesOf({kPupilsHeading,
                     "Співпадання даних по номеру карточки:\r\n"
                     "   NELT3 - табельний номер 100 , ПІБ Бойко Іван\r\n"
                     "   АС \"Marva\" - код анкети 100 , ПІБ Бойко Іван Іванович\r\n",
                     "Невизначено \"ПІБ\"\r\n для учня: \"табельний номер\" - 103, \"дата народження\" - "
                     "01.09.2000\r\n",
                     "Дата вступу учня таб.ном. - 104, ПІБ - Ткаченко   Оксана до 1 класу не визначена або "
                     "невірна.\r\nАвтоматично встановлена дата 31.08.1900.\r\nВ подальшому встановіть коректну "
                     "дату\r\n",
                     ""}));
  // The report file holds the same lines.
  EXPECT_TRUE(std::filesystem::exists(sourceDir_ / "nelt3_marva.log"));
}

TEST_F(MarvaImportTargetTest, AFailureWhileWritingThePupilsLeavesNoneOfThemButKeepsTheClasses) {
  WriteKlask({{5, "5-А", "П'ятий А", 28, 1, kNull}, {6, "6-Б", "Шостий Б", 20, 1, kNull}});
  std::vector<TKadrCard> cards;
  for (int tabn = 1; tabn <= 5; ++tabn)
    cards.push_back(FullCard(tabn, "Учень" + std::to_string(tabn) + " Тест").Set("MAMA", "Мати Тест").Set("REZZAK", 9));
  WriteKadr(cards);
  Collect(1);
  Sql("insert into pupil (pupil_id, country_id, anketa_code, last_name, first_name, date_of_birth, sex_id) values "
      "('M00000000001', 380, 'X', 'Інший', 'Учень', '2010-01-01 00:00:00', 1);");

  TNeltMarvaRunner runner(flow_.RunParams(), DefaultMarvaDataKinds());
  ASSERT_TRUE(runner.CheckData());
  runner.ImportData();
  // Another program gives its pupil the key of the third new pupil before the pupils
  // are written, once the run's lock has ended (as a commit would end it).
  dmMain->ossnMain.Commit();
  auto* pupils = dynamic_cast<TMarvaPupil*>(runner.Registrator().Pupil());
  ASSERT_NE(pupils, nullptr);
  pupils->SetFiltered(false);
  std::string thirdKey;
  for (pupils->First(); !pupils->Eof(); pupils->Next())
    if (pupils->FieldByName("ANKETA_CODE").AsString() == "3") thirdKey = pupils->FieldByName("PUPIL_ID").AsString();
  ASSERT_EQ(thirdKey.size(), 12u);
  Sql("update pupil set pupil_id = '" + thirdKey + "' where anketa_code = 'X';");
  runner.FinishData();
  EXPECT_TRUE(runner.Registrator().AnyWriteFailed());

  EXPECT_THAT(Rows("select department_short_name from department order by parallel_id"), ElementsAre("5-А", "6-Б"));
  EXPECT_THAT(Rows("select anketa_code from pupil"), ElementsAre("X"));
  EXPECT_THAT(Rows("select * from pupil_parent"), IsEmpty());
  EXPECT_THAT(Rows("select * from pupil_privilege"), IsEmpty());
  EXPECT_THAT(Rows("select * from hist_pupil_state"), IsEmpty());
  ASSERT_FALSE(ui_->shown.empty());
  EXPECT_EQ(ui_->shown.back().what, "error");
  EXPECT_EQ(ui_->shown.back().text, "QRT-0002. Помилка збереження в базу даних.");
  EXPECT_THAT(ui_->shown.back().details, HasSubstr("ORA-00001"));
}

// The run's lock ends with the classes' commit; pupils another run writes after that
// would be matches this run never saw, so it writes none of its own.
TEST_F(MarvaImportTargetTest, PupilsWrittenByAnotherRunSinceTheyWereReadStopThePupilWrite) {
  WriteKlask({{5, "5-А", "П'ятий А", 28, 1, kNull}});
  WriteKadr({FullCard(1, "Учень Тест"), FullCard(2, "Учениця Тест")});
  Collect(1);

  TNeltMarvaRunner runner(flow_.RunParams(), DefaultMarvaDataKinds());
  ASSERT_TRUE(runner.CheckData());
  runner.ImportData();
  dmMain->ossnMain.Commit();
  Sql("insert into pupil (pupil_id, country_id, anketa_code, last_name, first_name, date_of_birth, sex_id) values "
      "('M00000000001', 380, '1', 'Учень', 'Тест', '2010-01-01 00:00:00', 1);");
  runner.FinishData();

  EXPECT_TRUE(runner.Registrator().AnyWriteFailed());
  EXPECT_THAT(Rows("select department_short_name from department"), ElementsAre("5-А"));
  EXPECT_THAT(Rows("select pupil_id from pupil"), ElementsAre("M00000000001"));
  ASSERT_FALSE(ui_->shown.empty());
  EXPECT_EQ(ui_->shown.back().what, "dialog");
  EXPECT_THAT(ui_->shown.back().text, HasSubstr("інший запуск записав у неї рядки"));
}

}  // namespace
