#include "import/PupilMapping.h"

#include "DbfWriter.h"
#include "MemoryDataSet.h"
#include "ReportRecorder.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "import/cNeltMarvaRunner.h"
#include "platform/bde/Table.h"
#include "shared/KeySupply.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using TLines = std::vector<std::string>;

TEST(SplitFullName, EachNameFieldTakesItsWord) {
  const struct {
    std::string fullName;
    std::string field;
    Variant value;
  } cases[] = {
      {"Коваль Петро Іванович Старший", "LAST_NAME", "Коваль"},
      {"Коваль Петро Іванович Старший", "FIRST_NAME", "Петро"},
      {"Коваль Петро Іванович Старший", "MIDDLE_NAME", "Іванович"},
      // One word: the last name, the whole value as first name, no middle name.
      {" Коваль ", "LAST_NAME", "Коваль"},
      {" Коваль ", "FIRST_NAME", " Коваль "},
      {" Коваль ", "MIDDLE_NAME", ""},
      {"Коваль   Петро", "FIRST_NAME", "Петро"},
      {"Коваль   Петро", "MIDDLE_NAME", ""},
      // The parents' fields and names in any case.
      {"Коваль Петро Іванович", "F_LAST_NAME", "Коваль"},
      {"Коваль Петро Іванович", "m_first_name", "Петро"},
      {"Коваль Петро Іванович", "O_MIDDLE_NAME", "Іванович"},
      // Quoted words count as one, the words before the one taken too.
      {"\"Де Ла\" Круз Марія", "FIRST_NAME", "Круз"},
      {"\"О\"\"Коннор\" \"Шон Пат\" Рой", "MIDDLE_NAME", "Рой"},
      {"\"\" Іван", "LAST_NAME", ""},
      {"\"\" Іван", "FIRST_NAME", "Іван"},
      {"Шевчук \"Анна Марія", "FIRST_NAME", "Анна Марія"},
      {"Шевчук \"Анна Марія", "MIDDLE_NAME", ""},
      {" \t ", "LAST_NAME", " \t "},
      {" \t ", "FIRST_NAME", " \t "},
      {" \t ", "MIDDLE_NAME", ""},
      // Words are separated by runs of blanks and control characters.
      {"  Петренко   Іван\t\r\n Іванович  ", "LAST_NAME", "Петренко"},
      {"  Петренко   Іван\t\r\n Іванович  ", "FIRST_NAME", "Іван"},
      {"  Петренко   Іван\t\r\n Іванович  ", "MIDDLE_NAME", "Іванович"},
      {" \x01\x1f ", "LAST_NAME", " \x01\x1f "},
      {" \x01\x1f ", "MIDDLE_NAME", ""},
      // A quoted word is taken without its quotes, a doubled quote standing for one.
      {"\"Де Ла\" Круз Марія", "LAST_NAME", "Де Ла"},
      {"\"Де Ла\" Круз Марія", "MIDDLE_NAME", "Марія"},
      {"\"О\"\"Коннор\" Шон", "LAST_NAME", "О\"Коннор"},
      {"\"О\"\"Коннор\" Шон", "FIRST_NAME", "Шон"},
      {"", "LAST_NAME", ""},
      // Any other field keeps the value.
      {"Коваль Петро Іванович", "ADDRESS_OF_LOCATION", "Коваль Петро Іванович"},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFullName(c.field, Variant(c.fullName)), c.value) << c.field;
  EXPECT_EQ(SplitFullName("LAST_NAME", Variant::Null()), Variant::Null());
  EXPECT_EQ(SplitFullName("PHONE", Variant(5)), Variant(5));
  // A value that is not a text is split as its text; a missing word keeps the value.
  EXPECT_EQ(SplitFullName("LAST_NAME", Variant(42)), Variant("42"));
  EXPECT_EQ(SplitFullName("FIRST_NAME", Variant(42)), Variant(42));
  EXPECT_EQ(SplitFullName("MIDDLE_NAME", Variant(42)), Variant(""));
}

const std::string kAbsentYear =
    "Дата вступу учня таб.ном. - 41, ПІБ - Коваль Петро до 1 класу не визначена або невірна.\r\n"
    "Автоматично встановлена дата 31.08.1900.\r\nВ подальшому встановіть коректну дату\r\n";

// A kadr table whose records each give RKLAS one way.
class PupilSourceTest : public ::testing::Test {
 protected:
  std::unique_ptr<TTable> WriteKadr(const std::vector<std::vector<Variant>>& records, char rklasType = 'N') {
    DbfWriter kadr;
    kadr.Field("TABN", 'N', 6).Field("PIB", 'C', 40).Field("DATR", 'D', 8).Field("RKLAS", rklasType, 4);
    for (const auto& record : records) kadr.Record(record);
    kadr.Write(dir_ / "kadr.DBF");
    std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "kadr.DBF").string());
    table->Open();
    return table;
  }

  TempDir dir_;
  TReportRecorder messager_;
};

TEST_F(PupilSourceTest, TheFirstClassDateIsTheLastOfAugustOfTheYear) {
  const struct {
    Variant rklas;
    std::string date;
    bool warned;
  } cases[] = {
      {Variant(2003), "31.08.2003", false},
      {Variant(1900), "31.08.1900", false},
      {Variant(1899), "31.08.1900", true},
      {Variant::Null(), "31.08.1900", true},
  };
  for (const auto& c : cases) {
    messager_.entries.clear();
    std::unique_ptr<TTable> kadr = WriteKadr({{Variant(41), Variant("Коваль Петро"), Variant::Null(), c.rklas}});
    EXPECT_EQ(FirstClassDate(kadr->FieldByName("RKLAS"), messager_), c.date) << c.rklas.AsText();
    EXPECT_EQ(messager_.entries, c.warned ? TLines{kAbsentYear} : TLines{}) << c.rklas.AsText();
  }
}

TEST_F(PupilSourceTest, AYearThatIsNoWholeNumberIsTakenAsAbsent) {
  std::unique_ptr<TTable> kadr =
      WriteKadr({{Variant(41), Variant("Коваль Петро"), Variant::Null(), Variant("2ooЗ")}}, 'C');
  TMemoryDataSet target({{"FOR_FIRST_TIME", TFieldType::ftString, 10}}, {});
  target.Open();
  target.Insert();

  SetFirstClassDate(target.FieldByName("FOR_FIRST_TIME"), kadr->FieldByName("RKLAS"), messager_);

  EXPECT_EQ(target.FieldByName("FOR_FIRST_TIME").AsString(), "31.08.1900");
  EXPECT_EQ(messager_.entries, TLines{kAbsentYear});
}

TEST_F(PupilSourceTest, ARecordWithoutAKeyFieldIsReportedAndSkipped) {
  const Variant birth = Variant::FromDateTime(EncodeDate(2000, 9, 1));
  const struct {
    std::vector<Variant> record;
    std::string message;  // "" for a record that is imported
  } cases[] = {
      {{Variant(5), Variant::Null(), birth, Variant::Null()},
       "Невизначено \"ПІБ\"\r\n для учня: \"табельний номер\" - 5, \"дата народження\" - 01.09.2000\r\n"},
      {{Variant(123), Variant::Null(), Variant::Null(), Variant::Null()},
       "Невизначено \"ПІБ\", \"дата народження\"\r\n для учня: \"табельний номер\" - 123\r\n"},
      {{Variant::Null(), Variant("Коваль Петро"), Variant::Null(), Variant::Null()},
       "Невизначено \"табельний номер\", \"дата народження\"\r\n для учня:  \"ПІБ\" - Коваль Петро\r\n"},
      {{Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()},
       "Невизначено \"табельний номер\", \"ПІБ\", \"дата народження\""},
      {{Variant(5), Variant("Коваль Петро"), birth, Variant::Null()}, ""},
  };
  for (const auto& c : cases) {
    messager_.entries.clear();
    std::unique_ptr<TTable> kadr = WriteKadr({c.record});
    EXPECT_EQ(SkipSource(*kadr, messager_), !c.message.empty()) << c.message;
    EXPECT_EQ(messager_.entries, c.message.empty() ? TLines{} : TLines{c.message});
  }
}

TEST_F(PupilSourceTest, AMatchNamesTheSourceRecordAndTheTargetPupil) {
  std::unique_ptr<TTable> kadr = WriteKadr({{Variant(41), Variant("Коваль Петро"), Variant::Null(), Variant::Null()}});
  TMemoryDataSet target({{"ANKETA_CODE", TFieldType::ftString, 20},
                         {"LAST_NAME", TFieldType::ftString, 30},
                         {"FIRST_NAME", TFieldType::ftString, 30},
                         {"MIDDLE_NAME", TFieldType::ftString, 30}},
                        {{Variant("41"), Variant("Коваль"), Variant("Петро"), Variant::Null()}});

  EXPECT_THROW(MakeMatchMessage(*kadr, target), EAssertionFailed);
  target.Open();
  EXPECT_EQ(MakeMatchMessage(*kadr, target),
            "Співпадання даних по номеру карточки:\r\n   NELT3 - табельний номер 41 , ПІБ Коваль Петро\r\n"
            "   АС \"Marva\" - код анкети 41 , ПІБ Коваль Петро \r\n");
}

}  // namespace

namespace {

TEST(AssignNewKeys, FourFreshKeysOfTwelveCharacters) {
  TMemoryDataSet pupil({{"PUPIL_ID", TFieldType::ftString, 12},
                        {"F_PUPIL_PARENT_ID", TFieldType::ftString, 12},
                        {"M_PUPIL_PARENT_ID", TFieldType::ftString, 12},
                        {"O_PUPIL_PARENT_ID", TFieldType::ftString, 12}},
                       {});
  pupil.Open();
  pupil.Insert();

  TKeySupply supply;
  AssignNewKeys(pupil, supply);

  std::set<std::string> keys;
  for (const TField* field : {&pupil.Fields()[0], &pupil.Fields()[1], &pupil.Fields()[2], &pupil.Fields()[3]}) {
    const std::string key = field->AsString();
    EXPECT_EQ(key.size(), 12u) << field->FieldName();
    EXPECT_EQ(key.find_first_not_of("0123456789QWERTYUIOPASDFGHJKLZXCVBNM"), std::string::npos) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 4u);
}

}  // namespace
