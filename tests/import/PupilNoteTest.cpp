#include "import/PupilNote.h"

#include "DbfWriter.h"
#include "MemoryDataSet.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "import/cNeltMarvaRunner.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PupilNoteCodes, FamilyStatusAndPrivilegeTables) {
  const char* const family[] = {"", "є батькі", "один з батьків", "без батьків", "позбавл. батьківського піклування",
                                ""};
  for (int code = 0; code <= 5; ++code) EXPECT_EQ(GetFamilyStatusText(code), family[code]) << code;
  const char* const privilege[] = {"",
                                   " інвалід",
                                   " багатодітна сім'я",
                                   " малозабезпечена сім'я",
                                   " мати одиночка",
                                   " потерпілий у наслідок аварії на ЧАЕС",
                                   " користується безплатним харчуванням",
                                   ""};
  for (int code = 0; code <= 7; ++code) EXPECT_EQ(GetPrivilegeText(code), privilege[code]) << code;
  EXPECT_EQ(GetFamilyStatusText(-1), "");
}

TEST(PupilNoteCodes, TheTemplateHasNineteenLines) {
  const std::string& note = PupilNoteTemplate();
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 18);
  EXPECT_TRUE(note.ends_with("дата заповнення картки: %s;"));
  EXPECT_NE(note.find("закінчив без атестата: %s\r\n"), std::string::npos);
}

// A kadr table with every field the notes read, in a fresh folder.
class PupilNoteTest : public ::testing::Test {
 protected:
  std::unique_ptr<TTable> WriteKadr(const std::vector<Variant>& record, char rodType = 'N') {
    return WriteKadrRecords({record}, rodType);
  }

  std::unique_ptr<TTable> WriteKadrRecords(const std::vector<std::vector<Variant>>& records, char rodType = 'N') {
    DbfWriter kadr;
    kadr.Field("MROJD", 'C', 30).Field("ROD", rodType, 1).Field("PILG", 'N', 1).Field("RKLAS", 'N', 4);
    kadr.Field("KODZ", 'N', 4).Field("OBL", 'C', 20).Field("RAN", 'C', 20).Field("NSKOL", 'C', 20);
    kadr.Field("INOZD", 'C', 20).Field("ZAHVOR", 'C', 20).Field("KODZV", 'N', 2).Field("DATZAK", 'N', 4);
    kadr.Field("KUDA", 'C', 20).Field("OLIMP", 'C', 10).Field("UCHAST", 'C', 10).Field("PREDM", 'C', 20);
    kadr.Field("OBLIK", 'C', 10).Field("REZZAK", 'N', 1).Field("DATZP", 'D', 8);
    for (const std::vector<Variant>& record : records) kadr.Record(record);
    kadr.Write(dir_ / "kadr.DBF");
    std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "kadr.DBF").string());
    table->Open();
    return table;
  }

  TempDir dir_;
};

TEST_F(PupilNoteTest, AFullCardFillsEveryLineWithBothCodeTables) {
  std::unique_ptr<TTable> kadr =
      WriteKadr({Variant("м. Київ, 100% рідне"), Variant(2), Variant(5), Variant(2003), Variant(2005),
                 Variant("Київська"), Variant("Бориспільський"), Variant("ЗОШ №3"), Variant("Польща"), Variant("астма"),
                 Variant(4), Variant(2014), Variant("ліцей"), Variant("обласна"), Variant("II місце"),
                 Variant("фізика"), Variant("так"), Variant(7), Variant::FromDateTime(EncodeDate(2004, 9, 15))});

  EXPECT_EQ(BuildNoteText(*kadr, ""),
            "місце народження: м. Київ, 100% рідне;\r\n"
            "дані про батьків: один з батьків;\r\n"
            "пільгова категорія:  потерпілий у наслідок аварії на ЧАЕС;\r\n"
            "рік зарахування в 1 клас: 2003;\r\n"
            "рік зарахування в дану школу: 2005;\r\n"
            "область в котрій раніше вчився учень: Київська;\r\n"
            "назва району, в якому раніше вчився учень: Бориспільський;\r\n"
            "школа, в якій раніше вчився учень: ЗОШ №3;\r\n"
            "назва іншої держави, в якій раніше вчився учень: Польща;\r\n"
            "назва хронічного захворювання учня: астма;\r\n"
            "код відрахування: 4;\r\n"
            "рік закінчення школи: 2014;\r\n"
            "куди пішов після школи: ліцей;\r\n"
            "участь в олімпіадах, тип: обласна;\r\n"
            "участь в олімпіадах, результат: II місце;\r\n"
            "участь в олімпіадах, предмет: фізика;\r\n"
            "стоїть на обліку: так;\r\n"
            "закінчив без атестата: 7\r\n"
            "дата заповнення картки: 15.09.2004;");
}

TEST_F(PupilNoteTest, AnEmptyCardLeavesEveryPlaceholderEmpty) {
  std::unique_ptr<TTable> kadr = WriteKadr(std::vector<Variant>(19, Variant::Null()));
  std::string expected = PupilNoteTemplate();
  for (size_t at; (at = expected.find("%s")) != std::string::npos;) expected.erase(at, 2);

  EXPECT_EQ(BuildNoteText(*kadr, ""), expected);
}

// Cards whose values are hard on the note: empty fields, codes outside the
// tables, texts that fill their field, a percent sign or a directive in a value.
TEST_F(PupilNoteTest, AwkwardCardsGiveTheTemplateFilledAsAFormatWouldFillIt) {
  const Variant null = Variant::Null();
  const std::string wide = "ЇжакҐудзьЄвгенійЩука";  // 20 characters, the width of OBL
  std::vector<std::vector<Variant>> cards(4, std::vector<Variant>(19, null));
  cards[1] = {Variant("  з пробілами %s %d %%"),
              Variant(9),
              Variant(0),
              Variant(-5),
              null,
              Variant(wide),
              Variant("'лапки' \"подвійні\""),
              null,
              null,
              null,
              Variant(0),
              null,
              null,
              null,
              null,
              null,
              null,
              Variant(0),
              Variant::FromDateTime(EncodeDate(1999, 12, 31))};
  cards[2][1] = Variant(4);
  cards[2][2] = Variant(6);
  cards[2][12] = Variant(wide);
  cards[3][0] = Variant(std::string(30, 'x'));
  cards[3][1] = Variant(1);
  cards[3][2] = Variant(1);
  std::unique_ptr<TTable> kadr = WriteKadrRecords(cards);

  // One set of fields for the whole table, as the import keeps it.
  const TPupilNoteFields fields(*kadr);
  std::vector<std::string> notes;
  for (kadr->First(); !kadr->Eof(); kadr->Next()) {
    notes.push_back(fields.Text(""));
    // The template given as the note's own text takes the way of any format.
    EXPECT_EQ(notes.back(), fields.Text(PupilNoteTemplate())) << kadr->RecNo();
    EXPECT_EQ(notes.back(), BuildNoteText(*kadr, "")) << kadr->RecNo();
  }
  ASSERT_EQ(notes.size(), cards.size());
  EXPECT_EQ(notes[1],
            "місце народження:   з пробілами %s %d %%;\r\n"
            "дані про батьків: ;\r\n"
            "пільгова категорія: ;\r\n"
            "рік зарахування в 1 клас: -5;\r\n"
            "рік зарахування в дану школу: ;\r\n"
            "область в котрій раніше вчився учень: ЇжакҐудзьЄвгенійЩука;\r\n"
            "назва району, в якому раніше вчився учень: 'лапки' \"подвійні\";\r\n"
            "школа, в якій раніше вчився учень: ;\r\n"
            "назва іншої держави, в якій раніше вчився учень: ;\r\n"
            "назва хронічного захворювання учня: ;\r\n"
            "код відрахування: 0;\r\n"
            "рік закінчення школи: ;\r\n"
            "куди пішов після школи: ;\r\n"
            "участь в олімпіадах, тип: ;\r\n"
            "участь в олімпіадах, результат: ;\r\n"
            "участь в олімпіадах, предмет: ;\r\n"
            "стоїть на обліку: ;\r\n"
            "закінчив без атестата: 0\r\n"
            "дата заповнення картки: 31.12.1999;");
  EXPECT_NE(notes[2].find("дані про батьків: позбавл. батьківського піклування;\r\n"
                          "пільгова категорія:  користується безплатним харчуванням;\r\n"),
            std::string::npos);
  EXPECT_NE(notes[2].find("куди пішов після школи: " + wide + ";\r\n"), std::string::npos);
  EXPECT_TRUE(notes[3].starts_with("місце народження: " + std::string(30, 'x') +
                                   ";\r\nдані про батьків: є батькі;\r\nпільгова категорія:  інвалід;\r\n"));
}

TEST_F(PupilNoteTest, TheNoteFieldIsFilledFromItsOwnTextAndCutToItsWidth) {
  std::vector<Variant> record(19, Variant::Null());
  record[1] = Variant(3);
  std::unique_ptr<TTable> kadr = WriteKadr(record);
  TMemoryDataSet target({{"NOTE", TFieldType::ftString, 60}}, {});
  target.Open();
  target.Insert();

  EXPECT_TRUE(BuildNote(*kadr, target.FieldByName("NOTE")));  // something was cut off
  EXPECT_EQ(target.FieldByName("NOTE").AsString(), "місце народження: ;\r\nдані про батьків: без батьків;\r\nпільгов");

  // A text already there is the format.
  target.FieldByName("NOTE").SetAsString("%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s");
  EXPECT_FALSE(BuildNote(*kadr, target.FieldByName("NOTE")));
  EXPECT_EQ(target.FieldByName("NOTE").AsString(), "|без батьків|||||||||||||||||");
}

TEST_F(PupilNoteTest, ACardThatCannotBeReadEndsTheNote) {
  std::vector<Variant> record(19, Variant::Null());
  record[1] = Variant("x");
  std::unique_ptr<TTable> kadr = WriteKadr(record, 'C');
  EXPECT_THROW(BuildNoteText(*kadr, ""), EConvertError);

  DbfWriter withoutNotes;
  withoutNotes.Field("TABN", 'N', 6).Record({Variant(1)});
  withoutNotes.Write(dir_ / "kadr.DBF");
  std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "kadr.DBF").string());
  table->Open();
  try {
    BuildNoteText(*table, "");
    FAIL() << "no error";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), "Field 'MROJD' not found");
  }
}

}  // namespace
