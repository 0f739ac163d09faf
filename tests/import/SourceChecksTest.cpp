#include "import/SourceChecks.h"

#include "DbfWriter.h"
#include "ReportRecorder.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "import/MarvaFieldMap.h"
#include "import/cNeltMarvaRunner.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TLines = std::vector<std::string>;

struct TClass {
  std::string code;
  std::string name;
  int count;
};

const std::string kLetterErrorHead = "Помилка! Невідповідність літери навчального класу правилам найменування.\r\n";
const std::string kLetterErrorTail =
    "Імпорт даних неможливий.\r\n"
    "Для подальшого імпорту неохідно виправити некоректну або малу українську літеру на велику українську";
const std::string kCodesErrorHead = "Помилка! Співпадання найменувань навчальних класів:\r\n";
const std::string kCodesErrorTail =
    "\r\nІмпорт даних неможливий.\r\n"
    "Для подальшого імпорту неохідно з двох однакових за назвою класів залишити тільки один";

std::string LetterLine(const std::string& letter, const std::string& code) {
  return "   літера \"" + letter + "\" навчального класу: \"" + code + "\" не є великою українською.\r\n";
}

std::string CodeLine(const std::string& code, const std::string& count) {
  return "   код класу: " + code + " , кількість учнів: " + count + "\r\n";
}

// Checks over real DBF tables in a fresh folder, read by the data object's own
// field map: ALPHA is KODKL, as the class kind maps it.
class SourceChecksTest : public ::testing::Test {
 protected:
  SourceChecksTest() {
    fieldMap_.FieldMap().Add("ALPHA=KODKL");
    fieldMap_.FieldMap().Add("DEPARTMENT_NAME=NAIMKL");
  }

  std::unique_ptr<TTable> WriteKlask(const std::vector<TClass>& classes) {
    DbfWriter klask;
    klask.Field("KOD", 'N', 2).Field("KODKL", 'C', 8).Field("NAIMKL", 'C', 20).Field("KOLVO", 'N', 3);
    for (const TClass& c : classes)
      klask.Record({Variant(1), c.code.empty() ? Variant::Null() : Variant(c.code), Variant(c.name), Variant(c.count)});
    klask.Write(dir_ / "klask.DBF");
    return OpenSourceTable((dir_ / "klask.DBF").string());
  }

  TSourceValueReader Reader() {
    return [this](TDataSet& source, const std::string& targetField) {
      return fieldMap_.GetSourceValue(&source, targetField, [](const std::string&, Variant&) {});
    };
  }

  TempDir dir_;
  TMarvaFieldMap fieldMap_;
  TSourceTableCheck check_;
  TReportRecorder messager_;
};

TEST_F(SourceChecksTest, OnlyThirtyCyrillicCapitalsPassAsClassLetters) {
  std::unique_ptr<TTable> klask = WriteKlask({
      {"5-а", "5-а", 20},     // Cyrillic small letter
      {"5-A", "5-A", 20},     // Latin capital A
      {"6-Ґ", "6-Ґ", 20},     // not among the allowed letters
      {"6-И", "6-И", 20},     // neither
      {"7-Б   ", "7-Б", 20},  // trailing blanks: the letter is taken after trimming
      {"10-Ї", "10-Ї", 20},
      {"11-Я", "11-Я", 20},
      {"", "без коду", 20},  // no code at all: no letter
  });
  EXPECT_FALSE(klask->Active());

  EXPECT_FALSE(CheckClassLetters(check_, *klask, messager_, Reader()));

  EXPECT_EQ(messager_.entries,
            TLines({kLetterErrorHead + LetterLine("а", "5-а") + LetterLine("A", "5-A") + LetterLine("Ґ", "6-Ґ") +
                    LetterLine("И", "6-И") + LetterLine("", "") + kLetterErrorTail}));
  EXPECT_TRUE(klask->Active());
  EXPECT_FALSE(check_.SourceQuery().Active());
}

TEST_F(SourceChecksTest, TheAllowedLettersAreExactlyTheThirty) {
  int allowed = 0;
  for (const char* letter : {"А", "Б", "В", "Г", "Ґ", "Д", "Е", "Є", "Ж", "З", "И", "І", "Ї", "Й", "К", "Л", "М", "Н",
                             "О", "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ь", "Ю", "Я", "Ё", "Ы", "Э"})
    allowed += IsAllowedClassLetter(letter) ? 1 : 0;
  EXPECT_EQ(allowed, 30);
  EXPECT_FALSE(IsAllowedClassLetter(""));
  EXPECT_FALSE(IsAllowedClassLetter("АБ"));
  EXPECT_FALSE(IsAllowedClassLetter("а"));
}

TEST_F(SourceChecksTest, DuplicateCodesWithDifferentNamesOrCountsAreListedBothWays) {
  std::unique_ptr<TTable> klask = WriteKlask({
      {"5-А", "5-А клас", 25},
      {"5-А", "5-А гімназія", 25},  // same code, other name
      {"6-Б", "6-Б", 30},
      {"6-Б", "6-Б", 30},  // a true copy: no conflict
      {"7-В", "7-В", 22},
      {"7-в", "7-В", 23},  // letter case aside the same code, other count
  });

  EXPECT_FALSE(CheckDuplicateCodes(check_, *klask, messager_));

  ASSERT_EQ(messager_.entries.size(), 1u);
  const std::string& message = messager_.entries[0];
  EXPECT_EQ(message, kCodesErrorHead + CodeLine("5-А", "25") + CodeLine("5-А", "25") + CodeLine("7-В", "22") +
                         CodeLine("7-в", "23") + kCodesErrorTail);
}

TEST_F(SourceChecksTest, TheClassCheckStopsAtALetterError) {
  std::unique_ptr<TTable> klask = WriteKlask({{"5-а", "5-а", 25}, {"5-а", "другий", 26}});

  EXPECT_FALSE(CheckDepartmentSource(check_, *klask, messager_, Reader()));

  // The conflicting pair would be listed too if the duplicate check ran.
  EXPECT_EQ(messager_.entries,
            TLines({"Перевірка даних в навчальних класах\r\n",
                    kLetterErrorHead + LetterLine("а", "5-а") + LetterLine("а", "5-а") + kLetterErrorTail}));
}

TEST_F(SourceChecksTest, AClassTableInOrderGivesOnlyTheHeading) {
  std::unique_ptr<TTable> klask = WriteKlask({{"5-А", "5-А", 25}, {"5-Б", "5-Б", 26}, {"5-Б", "5-Б", 26}});

  EXPECT_TRUE(CheckDepartmentSource(check_, *klask, messager_, Reader()));

  EXPECT_EQ(messager_.entries, TLines({"Перевірка даних в навчальних класах\r\n"}));
}

TEST_F(SourceChecksTest, EachKindLeavesTheOtherKindsTableAlone) {
  std::unique_ptr<TTable> klask = WriteKlask({{"5-а", "5-а", 25}});

  EXPECT_TRUE(CheckPupilSource(check_, *klask, messager_));
  EXPECT_TRUE(messager_.entries.empty());
  EXPECT_FALSE(klask->Active());
}

TEST_F(SourceChecksTest, RepeatedPersonnelNumbersAreListedInNumberOrder) {
  DbfWriter kadr;
  kadr.Field("TABN", 'N', 6).Field("PIB", 'C', 40).Field("KLAS", 'C', 12).Field("DATR", 'D', 8);
  kadr.Record(
          {Variant(7), Variant("Коваль Петро Іванович"), Variant("5-А"), Variant::FromDateTime(EncodeDate(2010, 3, 4))})
      .Record(
          {Variant(5), Variant("Шевчук Анна Петрівна"), Variant("6-Б"), Variant::FromDateTime(EncodeDate(2009, 9, 1))})
      .Record({Variant(3), Variant("Бондар Ольга"), Variant("7-В"), Variant::Null()})
      .Record({Variant(7), Variant("Мельник Іван"), Variant("5-А"), Variant::FromDateTime(EncodeDate(2010, 12, 31))})
      .Record({Variant(12), Variant("Лисенко Марко"), Variant("8-А"), Variant::FromDateTime(EncodeDate(2008, 1, 2))})
      .Record({Variant(3), Variant("Бондар Олег"), Variant("7-В"), Variant::FromDateTime(EncodeDate(2007, 5, 6))});
  kadr.Write(dir_ / "kadr.DBF");
  std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "kadr.DBF").string());

  EXPECT_FALSE(CheckPupilSource(check_, *table, messager_));

  EXPECT_EQ(messager_.entries,
            TLines({"Перевірка даних учнів\r\n",
                    "Помилка! Співпадання даних по табельним номерам:\r\n"
                    "   таб.номер 3 , ПІБ - Бондар Ольга, клас - 7-В, дата народження - \r\n"
                    "   таб.номер 3 , ПІБ - Бондар Олег, клас - 7-В, дата народження - 06.05.2007\r\n"
                    "   таб.номер 7 , ПІБ - Коваль Петро Іванович, клас - 5-А, дата народження - 04.03.2010\r\n"
                    "   таб.номер 7 , ПІБ - Мельник Іван, клас - 5-А, дата народження - 31.12.2010\r\n"
                    "\r\nІмпорт даних неможливий.\r\n"
                    "Для подальшого імпорту неохідно змінити один з двох однакових таб.номерів"}));
  EXPECT_FALSE(check_.SourceQuery().Active());
}

TEST_F(SourceChecksTest, PersonnelNumbersWithoutRepeatsPass) {
  DbfWriter kadr;
  kadr.Field("TABN", 'N', 6).Field("PIB", 'C', 40).Field("KLAS", 'C', 12).Field("DATR", 'D', 8);
  kadr.Record({Variant(1), Variant("Коваль Петро"), Variant("5-А"), Variant::Null()})
      .Record({Variant(2), Variant("Шевчук Анна"), Variant("6-Б"), Variant::Null()});
  kadr.Write(dir_ / "kadr.DBF");
  std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "kadr.DBF").string());

  EXPECT_TRUE(CheckPupilSource(check_, *table, messager_));
  EXPECT_EQ(messager_.entries, TLines({"Перевірка даних учнів\r\n"}));
}

TEST_F(SourceChecksTest, TheQueryIsClosedWhenWalkingItFails) {
  std::unique_ptr<TTable> klask = WriteKlask({{"5-А", "5-А", 25}, {"5-Б", "5-Б", 26}});
  int rows = 0;
  const auto failOnSecondRow = [&rows](TQuery&) -> std::string {
    if (++rows == 2) throw EConvertError("unreadable row");
    return "line\r\n";
  };

  EXPECT_THROW(check_.Run(*klask, "select kodkl from klask", failOnSecondRow, "%s", messager_), EConvertError);

  EXPECT_FALSE(check_.SourceQuery().Active());
  EXPECT_TRUE(messager_.entries.empty());
  EXPECT_EQ(check_.SourceLink().DataSet(), klask.get());
  EXPECT_EQ(check_.SourceQuery().DataSource(), &check_.SourceLink());
}

TEST_F(SourceChecksTest, AnUnreadableTableEndsTheCheckWithTheEnginesError) {
  // A class table without NAIMKL: the check's statement names a column it lacks.
  DbfWriter klask;
  klask.Field("KODKL", 'C', 8).Record({Variant("5-А")});
  klask.Write(dir_ / "klask.DBF");
  std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "klask.DBF").string());

  EXPECT_THROW(CheckClassLetters(check_, *table, messager_, Reader()), EDBEngineError);
  EXPECT_FALSE(check_.SourceQuery().Active());
}

}  // namespace
