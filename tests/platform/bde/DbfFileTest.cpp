#include "DbfWriter.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "platform/bde/DbfFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<Variant> VisibleValues(const DbfFile& table, size_t field) {
  std::vector<Variant> values;
  for (uint32_t r = 0; r < table.RecordCount(); ++r)
    if (!table.IsDeleted(r)) values.push_back(table.Value(r, field));
  return values;
}

// Asserts that opening or reading the whole table fails with an engine error
// whose message names `file` and contains `what`.
void ExpectEngineError(const std::filesystem::path& path, const std::filesystem::path& file, const std::string& what,
                       TUnmarkedText unmarked = TUnmarkedText::Windows1251) {
  try {
    DbfFile table(path, unmarked);
    for (uint32_t r = 0; r < table.RecordCount(); ++r) {
      if (table.IsDeleted(r)) continue;
      for (size_t f = 0; f < table.Fields().size(); ++f) table.Value(r, f);
    }
    FAIL() << "no error for " << what;
  } catch (const EDBEngineError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
  }
}

TEST(DbfFileTest, FoxProTableReadsBackEveryType) {
  TempDir dir;
  DbfWriter writer(DbfWriter::kFoxPro2Memo);
  writer.CodePageMark(0xC9)
      .Field("KODKL", 'C', 10)
      .Field("KOD", 'N', 3)
      .Field("SUMA", 'N', 8, 2)
      .Field("DATR", 'D', 8)
      .Field("PRIZN", 'L', 1)
      .Field("PRIM", 'M', 10);
  writer.Record({"  5-А  ", 5, 12.5, Variant::FromDateTime(EncodeDate(2011, 2, 28)), true, "перший\r\nрядок"});
  writer.Record({"      ", Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  writer.Record({"стертий", 9, 0.0, Variant::Null(), false, "стерто"}, true);
  writer.Record({"11-Б", -12, -0.25, Variant::FromDateTime(EncodeDate(1999, 12, 31)), false, ""});
  writer.Write(dir / "klask.DBF");

  DbfFile table(dir / "klask.DBF", TUnmarkedText::Cp866);
  ASSERT_EQ(table.Fields().size(), 6u);
  EXPECT_EQ(table.Fields()[2].type, 'N');
  EXPECT_EQ(table.Fields()[2].width, 8);
  EXPECT_EQ(table.Fields()[2].decimals, 2);
  EXPECT_EQ(table.CodePageName(), "windows-1251");
  EXPECT_EQ(table.RecordCount(), 4u);
  EXPECT_TRUE(table.IsDeleted(2));

  // Leading blanks stay, pad blanks go, blanks only are null.
  EXPECT_EQ(VisibleValues(table, 0), (std::vector<Variant>{"  5-А", Variant::Null(), "11-Б"}));
  EXPECT_EQ(VisibleValues(table, 1), (std::vector<Variant>{5, Variant::Null(), -12}));
  EXPECT_EQ(VisibleValues(table, 2), (std::vector<Variant>{12.5, Variant::Null(), -0.25}));
  EXPECT_EQ(VisibleValues(table, 3),
            (std::vector<Variant>{Variant::FromDateTime(EncodeDate(2011, 2, 28)), Variant::Null(),
                                  Variant::FromDateTime(EncodeDate(1999, 12, 31))}));
  EXPECT_EQ(VisibleValues(table, 4), (std::vector<Variant>{true, Variant::Null(), false}));
  EXPECT_EQ(VisibleValues(table, 5), (std::vector<Variant>{"перший\r\nрядок", Variant::Null(), Variant::Null()}));
  EXPECT_EQ(table.FieldIndex("prim"), 5);
  EXPECT_EQ(table.FieldIndex("NOPE"), -1);
}

TEST(DbfFileTest, VisualFoxProBinaryTypesAndNullFlags) {
  TempDir dir;
  const TDateTime when = EncodeDateTime({2024, 9, 1, 8, 30, 15, 0});
  DbfWriter writer(DbfWriter::kVisualFoxPro);
  writer.CodePageMark(0x65)
      .Field("ID", 'I', 4)
      .Field("RATE", 'B', 8, 2)
      .Field("PRICE", 'Y', 8)
      .Field("STAMP", 'T', 8)
      .Field("NOTE", 'M', 4)
      .Field("NAME", 'C', 12, 0, true)
      .Field("KOLVO", 'N', 4, 0, true);
  // CP866 has Є and Ї but no Ukrainian І, so the text avoids it.
  writer.Record({-7, 2.75, 1234.5678, Variant::FromDateTime(when), "Пропуск", "Їжак Єва", 30});
  writer.Record({2147483647, 0.0, 0.0, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  writer.Write(dir / "t.dbf");

  DbfFile table(dir / "t.dbf", TUnmarkedText::Windows1251);
  EXPECT_EQ(table.CodePageName(), "cp866");
  ASSERT_EQ(table.Fields().size(), 7u);  // the null-flags field stays hidden
  EXPECT_EQ(table.Value(0, 0), Variant(-7));
  EXPECT_EQ(table.Value(0, 1), Variant(2.75));
  EXPECT_EQ(table.Value(0, 2), Variant(1234.5678));
  EXPECT_NEAR(table.Value(0, 3).AsDateTime(), when, 1e-8);
  EXPECT_EQ(table.Value(0, 4), Variant("Пропуск"));
  EXPECT_EQ(table.Value(0, 5), Variant("Їжак Єва"));
  EXPECT_EQ(table.Value(0, 6), Variant(30));
  EXPECT_EQ(table.Value(1, 0), Variant(2147483647));
  EXPECT_TRUE(table.Value(1, 3).IsNull());
  EXPECT_TRUE(table.Value(1, 4).IsNull());
  EXPECT_TRUE(table.Value(1, 5).IsNull());
  EXPECT_TRUE(table.Value(1, 6).IsNull());
}

// Visual FoxPro stores milliseconds; a date-time reads as its nearest second.
struct StampCase {
  int milliseconds;  // of 1 Sep 2024, as the file holds them
  DateParts read;
};

class DateTimeRoundingTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(DateTimeRoundingTest, ADateTimeReadsAsItsNearestSecond) {
  const StampCase& c = GetParam();
  TempDir dir;
  DbfWriter writer(DbfWriter::kVisualFoxPro);
  writer.Field("STAMP", 'T', 8);
  const TDateTime stored = EncodeDate(2024, 9, 1) + c.milliseconds / 86'400'000.0;
  writer.Record({Variant::FromDateTime(stored)});
  writer.Write(dir / "t.dbf");
  const DateParts read = DecodeDateTime(DbfFile(dir / "t.dbf", TUnmarkedText::Windows1251).Value(0, 0).AsDateTime());
  EXPECT_EQ(std::vector<int>({read.year, read.month, read.day, read.hour, read.minute, read.second, read.millisecond}),
            std::vector<int>({c.read.year, c.read.month, c.read.day, c.read.hour, c.read.minute, c.read.second, 0}));
}

INSTANTIATE_TEST_SUITE_P(Stamps, DateTimeRoundingTest,
                         ::testing::Values(StampCase{30'599'999, {2024, 9, 1, 8, 30, 0}},
                                           StampCase{30'599'500, {2024, 9, 1, 8, 30, 0}},
                                           StampCase{30'599'499, {2024, 9, 1, 8, 29, 59}},
                                           StampCase{30'600'001, {2024, 9, 1, 8, 30, 0}},
                                           StampCase{86'399'999, {2024, 9, 2, 0, 0, 0}}));

TEST(DbfFileTest, DBaseMemoFilesOfBothGenerations) {
  for (auto version : {DbfWriter::kDBase3Memo, DbfWriter::kDBase4Memo}) {
    TempDir dir;
    const std::string longText(1300, 'x');  // runs over several 512-byte blocks
    DbfWriter writer(version);
    writer.Field("NAME", 'C', 5).Field("TEXT", 'M', 10);
    writer.Record({"a", longText}).Record({"b", "short"});
    const auto memo = writer.Write(dir / "d.dbf");
    EXPECT_EQ(memo.extension(), ".DBT");
    DbfFile table(dir / "d.dbf", TUnmarkedText::Windows1251);
    EXPECT_EQ(table.Value(0, 1), Variant(longText)) << int(version);
    EXPECT_EQ(table.Value(1, 1), Variant("short")) << int(version);
  }
}

TEST(DbfFileTest, UnmarkedFileIsDecodedByTheAccessMode) {
  TempDir dir;
  DbfWriter writer(DbfWriter::kDBase3);
  writer.TextCodePage(CodePage::Cp866).Field("PIB", 'C', 20);
  writer.Record({"Шевченко Їжак"});
  writer.Write(dir / "kadr.dbf");
  EXPECT_EQ(DbfFile(dir / "kadr.dbf", TUnmarkedText::Cp866).Value(0, 0), Variant("Шевченко Їжак"));
  DbfFile asWindows(dir / "kadr.dbf", TUnmarkedText::Windows1251);
  EXPECT_EQ(asWindows.CodePageName(), "windows-1251");
  EXPECT_NE(asWindows.Value(0, 0), Variant("Шевченко Їжак"));
}

// DOS text without a mark: the character fields of the visible records decide
// between CP866 and CP1125, unless the code page is named; a mark always wins.
struct DosTextCase {
  const char* name;
  uint8_t mark;
  CodePage written;
  std::vector<std::pair<std::string, bool>> records;  // PIB and whether the record is deleted
  TUnmarkedText unmarked;
  const char* codePage;
  const char* reason;
};

class DosTextTest : public ::testing::TestWithParam<DosTextCase> {};

TEST_P(DosTextTest, TheCodePageAndWhyItWasTaken) {
  const DosTextCase& c = GetParam();
  TempDir dir;
  DbfWriter writer(DbfWriter::kDBase3);
  // The bytes of a binary number are no text, 0xF6 or not.
  writer.CodePageMark(c.mark).TextCodePage(c.written).Field("KOD", 'I', 4).Field("PIB", 'C', 30);
  for (const auto& [pib, deleted] : c.records) writer.Record({0x00F6F7F6, pib}, deleted);
  writer.Write(dir / "kadr.dbf");
  const DbfFile table(dir / "kadr.dbf", c.unmarked);
  EXPECT_EQ(table.CodePageName(), c.codePage);
  EXPECT_EQ(table.CodePageReason(), c.reason);
  // Read by the page it was written in, the text is what was written.
  ASSERT_EQ(std::string(c.codePage), CodePageName(c.written));
  for (uint32_t r = 0; r < table.RecordCount(); ++r) EXPECT_EQ(table.Value(r, 1), Variant(c.records[r].first));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DosTextTest,
    ::testing::Values(
        DosTextCase{"Ukrainian",
                    0,
                    CodePage::Cp1125,
                    {{"Ґалаґан Євген", false}, {"Їжак Іван", false}},
                    TUnmarkedText::DosByText,
                    "cp1125",
                    "текст DOS без позначки: запис 2, поле PIB містить 0xF8, це Ї у CP1125 і ° у CP866"},
        DosTextCase{"Russian",
                    0,
                    CodePage::Cp866,
                    {{"Єрмак Їжак", false}, {"Шевченко", false}},
                    TUnmarkedText::DosByText,
                    "cp866",
                    "текст DOS без позначки, у ньому немає байта, що є І, і, Ї чи ї у CP1125 (Ў, ў, °, ∙ у CP866)"},
        // A deleted record is not read and decides nothing.
        DosTextCase{"DeletedRecord",
                    0,
                    CodePage::Cp866,
                    {{"Ўладзь", true}, {"Єва", false}},
                    TUnmarkedText::DosByText,
                    "cp866",
                    "текст DOS без позначки, у ньому немає байта, що є І, і, Ї чи ї у CP1125 (Ў, ў, °, ∙ у CP866)"},
        DosTextCase{"Named",
                    0,
                    CodePage::Cp866,
                    {{"Ўладзь", false}},
                    TUnmarkedText::Cp866,
                    "cp866",
                    "текст DOS без позначки, сторінку названо"},
        DosTextCase{
            "Marked", 0x65, CodePage::Cp866, {{"Ўладзь", false}}, TUnmarkedText::Cp1125, "cp866", "позначка 0x65"},
        DosTextCase{"Folder",
                    0,
                    CodePage::Windows1251,
                    {{"Іван", false}},
                    TUnmarkedText::Windows1251,
                    "windows-1251",
                    "без позначки, читається з каталогу"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DbfFileTest, OtherCodePageMarksAreDecodedAsTheHeaderSays) {
  struct Case {
    uint8_t mark;
    std::string bytes;
    const char* text;
    const char* codePage;
  };
  for (const Case& c : {Case{0x03, "Caf\xE9", "Café", "CP1252"}, Case{0x65, "\x8F\xA8\xA1", "Пиб", "cp866"},
                        Case{0x7A, "\xC4\xE3\xBA\xC3", "你好", "CP936"}, Case{0xC8, "\xB9\xE8", "ąč", "CP1250"}}) {
    SCOPED_TRACE(c.codePage);
    TempDir dir;
    DbfWriter writer(DbfWriter::kDBase3);
    writer.CodePageMark(c.mark).Field("NAME", 'C', 10).Record({"@@@@"});
    std::string table = writer.TableBytes();
    table.replace(table.find("@@@@"), 4, c.bytes + std::string(4 - c.bytes.size(), ' '));
    WriteFileBytes(dir / "t.dbf", table);
    DbfFile file(dir / "t.dbf", TUnmarkedText::Windows1251);
    EXPECT_EQ(file.CodePageName(), c.codePage);
    EXPECT_EQ(file.Value(0, 0), Variant(c.text));
  }
}

TEST(DbfFileTest, MemoFileIsFoundWithoutRegardToCase) {
  TempDir dir;
  DbfWriter writer(DbfWriter::kFoxPro2Memo);
  writer.Field("M", 'M', 10).Record({"знайдено"});
  const auto memo = writer.Write(dir / "KADR.DBF");
  std::filesystem::rename(memo, dir / "kadr.fpt");
  EXPECT_EQ(DbfFile(dir / "KADR.DBF", TUnmarkedText::Windows1251).Value(0, 0), Variant("знайдено"));
}

// A valid FoxPro table with a memo, then one corruption at a time.
struct Corruption {
  const char* name;
  std::function<void(std::string& table, std::string& memo)> change;
  const char* expected;
  bool inMemoFile = false;
};

TEST(DbfFileTest, CorruptFilesGiveEngineErrorsNamingTheFile) {
  DbfWriter writer(DbfWriter::kFoxPro2Memo);
  writer.Field("NAME", 'C', 8).Field("KOL", 'N', 4).Field("DATR", 'D', 8).Field("OK", 'L', 1).Field("NOTE", 'M', 10);
  writer.Record({"один", 1, Variant::FromDateTime(EncodeDate(2010, 1, 2)), true, "memo one"});
  writer.Record({"два", 2, Variant::FromDateTime(EncodeDate(2010, 1, 3)), false, "memo two"});
  const std::string table = writer.TableBytes();
  const std::string memo = writer.MemoBytes();
  const size_t header = 32 + 32 * 5 + 1;
  const size_t record = 1 + 8 + 4 + 8 + 1 + 10;

  const std::vector<Corruption> cases = {
      {"empty file", [](std::string& t, std::string&) { t.clear(); }, "закороткий"},
      {"unknown version", [](std::string& t, std::string&) { t[0] = 0x44; }, "байт версії 0x44"},
      {"truncated records", [](std::string& t, std::string&) { t.resize(t.size() - 20); }, "обрізано"},
      {"more records counted", [](std::string& t, std::string&) { t[4] = 9; }, "обрізано"},
      {"record length", [](std::string& t, std::string&) { t[10] = 40; }, "не відповідає його полям"},
      {"header length past end", [](std::string& t, std::string&) { t[9] = 0x7F; }, "більша за розмір файлу"},
      {"no end of field list", [=](std::string& t, std::string&) { t[header - 1] = 'X'; }, "список полів"},
      {"date width", [](std::string& t, std::string&) { t[32 + 64 + 16] = 6; }, "не поєднуються"},
      {"field named twice",
       [](std::string& t, std::string&) {
         t[32 + 32] = 'N';
         t[32 + 33] = 'A';
         t[32 + 34] = 'M';
         t[32 + 35] = 'E';
         t[32 + 36] = 0;
       },
       "трапляється двічі"},
      {"unknown field type", [](std::string& t, std::string&) { t[32 + 11] = 'Z'; },
       "поле NAME має тип 'Z' і ширину 8, які не поєднуються"},
      // Unprintable type bytes in hex: a NUL would cut the message short.
      {"type byte 0", [](std::string& t, std::string&) { t[32 + 11] = 0; },
       "поле NAME має тип 0x00 і ширину 8, які не поєднуються"},
      {"type byte of a control character", [](std::string& t, std::string&) { t[32 + 11] = 0x1B; },
       "поле NAME має тип 0x1B і ширину 8"},
      {"deletion flag", [=](std::string& t, std::string&) { t[header] = 'x'; }, "ознаку вилучення 0x78"},
      {"number", [=](std::string& t, std::string&) { t[header + 1 + 8 + 2] = 'x'; }, "це не число"},
      {"number nan", [=](std::string& t, std::string&) { t.replace(header + 1 + 8, 4, " nan"); }, "це не число"},
      {"date",
       [=](std::string& t, std::string&) {
         t[header + 1 + 12 + 4] = '1';
         t[header + 1 + 12 + 5] = '3';
       },
       "це не дата"},
      {"logical", [=](std::string& t, std::string&) { t[header + 1 + 20] = 'Q'; }, "логічне значення"},
      {"memo pointer text", [=](std::string& t, std::string&) { t[header + record - 2] = '/'; },
       "це не номер блоку примітки"},
      {"memo pointer past end", [=](std::string& t, std::string&) { t[header + record - 2] = '9'; },
       "поза файлом приміток", true},
      {"memo length past end", [](std::string&, std::string& m) { m[512 + 4] = 0x10; }, "більше, ніж має файл приміток",
       true},
      {"memo header cut", [](std::string&, std::string& m) { m.resize(100); }, "обрізано", true},
      {"memo block size 0",
       [](std::string&, std::string& m) {
         m[6] = 0;
         m[7] = 0;
       },
       "розмір блоку 0", true},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string t = table;
    std::string m = memo;
    c.change(t, m);
    WriteFileBytes(dir / "bad.DBF", t);
    WriteFileBytes(dir / "bad.FPT", m);
    ExpectEngineError(dir / "bad.DBF", c.inMemoFile ? dir / "bad.FPT" : dir / "bad.DBF", c.expected);
  }
}

TEST(DbfFileTest, MissingMemoFileIsAnErrorAtOpen) {
  TempDir dir;
  DbfWriter writer(DbfWriter::kFoxPro2Memo);
  writer.Field("NOTE", 'M', 10).Record({"x"});
  std::filesystem::remove(writer.Write(dir / "kadr.DBF"));
  ExpectEngineError(dir / "kadr.DBF", dir / "kadr.DBF", "файл приміток kadr.fpt не знайдено");
}

TEST(DbfFileTest, MissingFileIsAnEngineError) {
  TempDir dir;
  ExpectEngineError(dir / "none.DBF", dir / "none.DBF", "не вдалося відкрити");
}

}  // namespace
