#include "CliRun.h"
#include "DbfWriter.h"
#include "TempDir.h"
#include "TerminalSession.h"
#include "core/DateTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

class InspectCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfWriter kadr(DbfWriter::kFoxPro2Memo);
    kadr.CodePageMark(0xC9)
        .Field("TABN", 'N', 6)
        .Field("PIB", 'C', 30)
        .Field("DATR", 'D', 8)
        .Field("KOEF", 'N', 6, 2)
        .Field("OBLIK", 'L', 1)
        .Field("PRIM", 'M', 10);
    kadr.Record({101, "Мар'яненко Мар'яна", Variant::FromDateTime(EncodeDate(2011, 2, 3)), 1.5, true,
                 "рядок\r\nз\tтабуляцією"})
        .Record({102, "Видалений", Variant::Null(), 0.0, false, Variant::Null()}, true)
        .Record({103, "   ", Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
    kadr.Write(dir_ / "kadr.DBF");

    DbfWriter stamps(DbfWriter::kVisualFoxPro);
    stamps.Field("STAMP", 'T', 8).Field("ID", 'I', 4);
    stamps.Record({Variant::FromDateTime(EncodeDate(2024, 9, 1)), 7});
    stamps.Write(dir_ / "stamps.dbf");
  }

  TempDir dir_;
};

TEST_F(InspectCliTest, JsonGivesFieldsAndVisibleRecordsAsTheProgramReadsThem) {
  const CliRun run = RunCli("inspect " + ShellQuoted(dir_.Path().string()) + " --format json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc["tables"].size(), 2u);
  const auto& kadr = doc["tables"][0];
  EXPECT_EQ(kadr["table"], "kadr");
  EXPECT_EQ(kadr["file"], (dir_ / "kadr.DBF").string());
  EXPECT_EQ(kadr["codepage"], "windows-1251");
  EXPECT_EQ(kadr["fields"][3], (nlohmann::json{{"name", "KOEF"}, {"type", "N"}, {"width", 6}, {"decimals", 2}}));
  ASSERT_EQ(kadr["records"].size(), 2u);
  EXPECT_EQ(kadr["records"][0], (nlohmann::json{{"TABN", 101},
                                                {"PIB", "Мар'яненко Мар'яна"},
                                                {"DATR", "03.02.2011"},
                                                {"KOEF", 1.5},
                                                {"OBLIK", true},
                                                {"PRIM", "рядок\r\nз\tтабуляцією"}}));
  EXPECT_EQ(kadr["records"][1], (nlohmann::json{{"TABN", 103},
                                                {"PIB", nullptr},
                                                {"DATR", nullptr},
                                                {"KOEF", nullptr},
                                                {"OBLIK", nullptr},
                                                {"PRIM", nullptr}}));
  const auto& stamps = doc["tables"][1];
  EXPECT_EQ(stamps["records"][0]["STAMP"], "01.09.2024 00:00:00");
  EXPECT_EQ(stamps["records"][0]["ID"], 7);
}

TEST_F(InspectCliTest, TsvHasAHeaderPerTableAndOneLinePerRecord) {
  const CliRun run = RunCli("inspect " + ShellQuoted((dir_ / "kadr.DBF").string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string expected = "# таблиця kadr\tфайл " + (dir_ / "kadr.DBF").string() +
                               "\tкодова сторінка windows-1251 (позначка 0xC9)\tзаписів 2\n"
                               "TABN N(6)\tPIB C(30)\tDATR D(8)\tKOEF N(6,2)\tOBLIK L(1)\tPRIM M(10)\n"
                               "101\tМар'яненко Мар'яна\t03.02.2011\t1.5\tTrue\tрядок\\r\\nз\\tтабуляцією\n"
                               "103\t\t\t\t\t\n";
  EXPECT_EQ(run.out, expected);
}

TEST_F(InspectCliTest, AccessModeDecidesTheCodePageOfAnUnmarkedFile) {
  DbfWriter unmarked(DbfWriter::kDBase3);
  unmarked.TextCodePage(CodePage::Cp866).Field("PIB", 'C', 10).Record({"Їжак"});
  TempDir dir;
  unmarked.Write(dir / "t.dbf");
  const CliRun odbc = RunCli("inspect " + ShellQuoted((dir / "t.dbf").string()) + " --access odbc --format json");
  ASSERT_EQ(odbc.exitCode, 0) << odbc.err;
  const auto doc = nlohmann::json::parse(odbc.out);
  EXPECT_EQ(doc["tables"][0]["codepage"], "cp866");
  EXPECT_EQ(doc["tables"][0]["records"][0]["PIB"], "Їжак");
  const CliRun bde = RunCli("inspect " + ShellQuoted((dir / "t.dbf").string()) + " --access bde --format json");
  EXPECT_EQ(nlohmann::json::parse(bde.out)["tables"][0]["codepage"], "windows-1251");
}

TEST_F(InspectCliTest, ThroughADataSourceTheTextDecidesTheDosCodePageAndTheOutputSaysWhy) {
  DbfWriter ukrainian(DbfWriter::kDBase3);
  ukrainian.TextCodePage(CodePage::Cp1125).Field("PIB", 'C', 30).Record({"Ґалаґан Їжак Іванович"});
  TempDir dir;
  ukrainian.Write(dir / "t.dbf");
  const std::string file = ShellQuoted((dir / "t.dbf").string());
  const CliRun decided = RunCli("inspect " + file + " --access odbc");
  ASSERT_EQ(decided.exitCode, 0) << decided.err;
  EXPECT_NE(decided.out.find(
                "\tкодова сторінка cp1125 (текст DOS без позначки: запис 1, поле PIB містить 0xF8, це Ї у CP1125 "
                "і ° у CP866)\tзаписів 1\nPIB C(30)\nҐалаґан Їжак Іванович\n"),
            std::string::npos)
      << decided.out;
  const CliRun named = RunCli("inspect " + file + " --access odbc --dos-codepage 866 --format json");
  ASSERT_EQ(named.exitCode, 0) << named.err;
  const auto doc = nlohmann::json::parse(named.out);
  EXPECT_EQ(doc["tables"][0]["codepage"], "cp866");
  EXPECT_EQ(doc["tables"][0]["codepage_reason"], "текст DOS без позначки, сторінку названо");
  EXPECT_EQ(doc["tables"][0]["records"][0]["PIB"], "Єалаєан °жак Ўванович");
  EXPECT_EQ(RunCli("inspect " + file + " --dos-codepage 1125").exitCode, 2);
}

TEST_F(InspectCliTest, BadInputGivesOneErrorLineNamingTheFile) {
  std::filesystem::remove(dir_ / "kadr.FPT");
  const CliRun missingMemo = RunCli("inspect " + ShellQuoted(dir_.Path().string()));
  EXPECT_NE(missingMemo.exitCode, 0);
  EXPECT_EQ(missingMemo.out, "");
  EXPECT_EQ(missingMemo.err, "nelt3-marva-cli: " + (dir_ / "kadr.DBF").string() +
                                 ": файл приміток kadr.fpt не знайдено поруч із таблицею\n");

  WriteFileBytes(dir_ / "cut.dbf", ReadFileBytes(dir_ / "stamps.dbf").substr(0, 300));
  const CliRun truncated = RunCli("inspect " + ShellQuoted((dir_ / "cut.dbf").string()) + " --format json");
  EXPECT_NE(truncated.exitCode, 0);
  EXPECT_EQ(truncated.out, "");
  EXPECT_NE(truncated.err.find((dir_ / "cut.dbf").string()), std::string::npos) << truncated.err;
  EXPECT_EQ(truncated.err.find('\n'), truncated.err.size() - 1);

  const CliRun missing = RunCli("inspect " + ShellQuoted((dir_ / "none.dbf").string()));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("none.dbf"), std::string::npos);

  EXPECT_NE(RunCli("inspect " + ShellQuoted(dir_.Path().string()) + " --format xml").exitCode, 0);
  EXPECT_NE(RunCli("").exitCode, 0);
}

// The document is written record by record; it must be byte for byte what the
// JSON library writes for the same tables.
TEST_F(InspectCliTest, JsonIsWhatTheJsonLibraryWritesForTheSameTables) {
  DbfWriter odd(DbfWriter::kVisualFoxPro);
  odd.Field("NOTE", 'C', 20).Field("COST", 'B', 8).Field("SUM", 'Y', 8);
  odd.Record({"лапки \" і \\ \x01", 0.1, 12.5}).Record({"", 1e20, 0.0});
  odd.Write(dir_ / "odd.dbf");
  DbfWriter empty(DbfWriter::kDBase3);
  empty.Field("ID", 'N', 4).Record({1}, true);
  empty.Write(dir_ / "empty.dbf");

  using Ordered = nlohmann::ordered_json;
  const auto field = [](const char* name, const char* type, int width, int decimals) {
    return Ordered{{"name", name}, {"type", type}, {"width", width}, {"decimals", decimals}};
  };
  const auto table = [&](const char* name, Ordered fields, Ordered records) {
    return Ordered{
        {"table", name},
        {"file", (dir_ / (std::string(name) + (name == std::string("kadr") ? ".DBF" : ".dbf"))).string()},
        {"codepage", "windows-1251"},
        {"codepage_reason", name == std::string("kadr") ? "позначка 0xC9" : "без позначки, читається з каталогу"},
        {"fields", std::move(fields)},
        {"records", std::move(records)}};
  };
  Ordered kadrRecord1 = {{"TABN", 101},   {"PIB", "Мар'яненко Мар'яна"},     {"DATR", "03.02.2011"}, {"KOEF", 1.5},
                         {"OBLIK", true}, {"PRIM", "рядок\r\nз\tтабуляцією"}};
  Ordered kadrRecord2 = {{"TABN", 103},     {"PIB", nullptr},   {"DATR", nullptr},
                         {"KOEF", nullptr}, {"OBLIK", nullptr}, {"PRIM", nullptr}};
  const Ordered expected = {
      {"tables",
       Ordered::array(
           {table("empty", Ordered::array({field("ID", "N", 4, 0)}), Ordered::array()),
            table("kadr",
                  Ordered::array({field("TABN", "N", 6, 0), field("PIB", "C", 30, 0), field("DATR", "D", 8, 0),
                                  field("KOEF", "N", 6, 2), field("OBLIK", "L", 1, 0), field("PRIM", "M", 10, 0)}),
                  Ordered::array({kadrRecord1, kadrRecord2})),
            table("odd", Ordered::array({field("NOTE", "C", 20, 0), field("COST", "B", 8, 0), field("SUM", "Y", 8, 0)}),
                  Ordered::array({Ordered{{"NOTE", "лапки \" і \\ \x01"}, {"COST", 0.1}, {"SUM", 12.5}},
                                  Ordered{{"NOTE", nullptr}, {"COST", 1e20}, {"SUM", 0.0}}}))})}};

  std::filesystem::remove(dir_ / "stamps.dbf");
  const CliRun run = RunCli("inspect " + ShellQuoted(dir_.Path().string()) + " --format json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, expected.dump(2) + "\n");

  TempDir noTables;
  const CliRun none = RunCli("inspect " + ShellQuoted(noTables.Path().string()) + " --format json");
  ASSERT_EQ(none.exitCode, 0) << none.err;
  const Ordered noTablesDocument = {{"tables", Ordered::array()}};
  EXPECT_EQ(none.out, noTablesDocument.dump(2) + "\n");
}

// Escapes are looked for eight bytes at a time: a character to escape must be
// found wherever it falls in or after a word.
TEST(InspectTsvTest, EveryCharacterToEscapeIsEscapedWhereverItStands) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\\", "\\\\"},
      {"abcdefg\\", "abcdefg\\\\"},
      {"abcdefgh\\", "abcdefgh\\\\"},
      {"abcdefghijklmno\t", "abcdefghijklmno\\t"},
      {"abcdefghijklmnop\r\n", "abcdefghijklmnop\\r\\n"},
      {"Їжак Ґалаґан\\", "Їжак Ґалаґан\\\\"},
      {"Їжак Ґалаґан Іванович", "Їжак Ґалаґан Іванович"},
      {"a\x01b", "a\x01b"},
  };
  TempDir dir;
  DbfWriter table(DbfWriter::kFoxPro2Memo);
  table.CodePageMark(0xC9).Field("TEXT", 'M', 10);
  for (const auto& [text, escaped] : cases) table.Record({text});
  table.Write(dir / "t.dbf");
  const CliRun run = RunCli("inspect " + ShellQuoted((dir / "t.dbf").string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected = "# таблиця t\tфайл " + (dir / "t.dbf").string() +
                         "\tкодова сторінка windows-1251 (позначка 0xC9)\tзаписів " + std::to_string(cases.size()) +
                         "\nTEXT M(10)\n";
  for (const auto& [text, escaped] : cases) expected += escaped + "\n";
  EXPECT_EQ(run.out, expected);
}

// Every table is read through before the first line is written: a bad value in
// the last record of the last table leaves standard output empty.
TEST(InspectTsvTest, ABadValueAnywhereLeavesNoOutput) {
  TempDir dir;
  DbfWriter good(DbfWriter::kDBase3);
  good.Field("ID", 'N', 4).Record({1}).Record({2});
  good.Write(dir / "a.dbf");
  DbfWriter bad(DbfWriter::kDBase3);
  bad.Field("DATR", 'C', 8).Record({"20120101"}).Record({"20120231"});
  bad.Write(dir / "b.dbf");
  std::string bytes = ReadFileBytes(dir / "b.dbf");
  bytes[32 + 11] = 'D';  // the first field descriptor's type byte: the text field is now a date
  WriteFileBytes(dir / "b.dbf", bytes);
  for (const char* format : {"tsv", "json"}) {
    const CliRun run = RunCli("inspect " + ShellQuoted(dir.Path().string()) + " --format " + format);
    EXPECT_NE(run.exitCode, 0) << format;
    EXPECT_EQ(run.out, "") << format;
    EXPECT_NE(run.err.find("Невірне значення \"20120231\" поля \"DATR\" в записі 2 файлу \"" +
                           (dir / "b.dbf").string() + "\": це не дата."),
              std::string::npos)
        << run.err;
  }
}

// A FIFO would hold the program forever waiting for a writer; a device is no table either.
TEST_F(InspectCliTest, AnythingButARegularFileIsRefusedAtOnce) {
  if (!PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine has no pseudo-terminals";
  const std::string fifo = (dir_ / "pipe.dbf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    TerminalSession session("inspect " + ShellQuoted(path), {});
    ASSERT_TRUE(session.WaitFor("це не звичайний файл", 10)) << path << ": " << session.Shown();
    const int status = session.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << path;
    EXPECT_NE(session.Shown().find("nelt3-marva-cli: " + path + ": "), std::string::npos) << session.Shown();
    EXPECT_EQ(session.Out(), "");
  }
  // In a folder a FIFO is no table at all: the tables beside it are shown.
  const CliRun folder = RunCli("inspect " + ShellQuoted(dir_.Path().string()) + " --format json");
  EXPECT_EQ(folder.exitCode, 0) << folder.err;
  EXPECT_EQ(nlohmann::json::parse(folder.out)["tables"].size(), 2u);
}

TEST(InspectSampleTest, TheSampleFolderOfTheRepositoryReads) {
  const CliRun run = RunCli(std::string("inspect ") + ShellQuoted(NELT3_SAMPLES) + " --format json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc["tables"].size(), 2u);
  EXPECT_EQ(doc["tables"][0]["table"], "kadr");
  EXPECT_EQ(doc["tables"][0]["records"].size(), 12u);
  EXPECT_EQ(doc["tables"][1]["table"], "klask");
  EXPECT_EQ(doc["tables"][1]["records"].size(), 7u);
  EXPECT_EQ(doc["tables"][1]["records"][1]["NAIMKL"], "П'ятий А");
}

}  // namespace

// A large table is worked through in ranges on several cores: its records must
// still come out in order, each once, and the error shown must be the first one.
class InspectLargeTableTest : public ::testing::Test {
 protected:
  static constexpr int kRecords = 9000;
  static bool Deleted(int r) { return r == 0 || r % 7 == 3 || r == kRecords - 1; }
  static std::string Text(int r) { return "Учень " + std::to_string(r) + std::string(r % 50, '.'); }

  void Write(const std::vector<int>& badDates = {}) {
    // Wide records make many ranges of a few thousand records.
    DbfWriter table(DbfWriter::kDBase3);
    table.CodePageMark(0xC9).Field("ID", 'N', 6).Field("NAME", 'C', 250).Field("MORE", 'C', 250).Field("DAY", 'C', 8);
    for (int r = 0; r < kRecords; ++r) table.Record({r, Text(r), Text(r + 1), "20240901"}, Deleted(r));
    table.Write(path_);
    std::string bytes = ReadFileBytes(path_);
    bytes[32 + 3 * 32 + 11] = 'D';  // the fourth field descriptor's type byte: the text is now a date
    const size_t headerLength = 32 + 4 * 32 + 1;
    const size_t recordLength = 1 + 6 + 250 + 250 + 8;
    for (int r : badDates) bytes.replace(headerLength + r * recordLength + 1 + 6 + 250 + 250, 8, "20240231");
    WriteFileBytes(path_, bytes);
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "big.dbf";
};

TEST_F(InspectLargeTableTest, RecordsComeOutInOrderEachOnce) {
  Write();
  std::string expected;
  int visible = 0;
  for (int r = 0; r < kRecords; ++r) {
    if (Deleted(r)) continue;
    ++visible;
    expected += std::to_string(r) + "\t" + Text(r) + "\t" + Text(r + 1) + "\t01.09.2024\n";
  }
  const CliRun tsv = RunCli("inspect " + ShellQuoted(path_.string()));
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  const size_t body = tsv.out.find("DAY D(8)\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_NE(tsv.out.find("\tзаписів " + std::to_string(visible) + "\n"), std::string::npos);
  EXPECT_TRUE(tsv.out.substr(body + 9) == expected) << "the records differ from the table's";

  const CliRun json = RunCli("inspect " + ShellQuoted(path_.string()) + " --format json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto records = nlohmann::json::parse(json.out)["tables"][0]["records"];
  ASSERT_EQ(records.size(), static_cast<size_t>(visible));
  size_t i = 0;
  for (int r = 0; r < kRecords; ++r) {
    if (Deleted(r)) continue;
    EXPECT_EQ(records[i]["ID"], r);
    EXPECT_EQ(records[i++]["NAME"], Text(r));
  }
}

TEST_F(InspectLargeTableTest, TheFirstBadRecordIsTheOneNamed) {
  Write({8200, 4100, 8201});
  for (const char* format : {"tsv", "json"}) {
    const CliRun run = RunCli("inspect " + ShellQuoted(path_.string()) + " --format " + format);
    EXPECT_EQ(run.exitCode, 1) << format;
    EXPECT_EQ(run.out, "") << format;
    EXPECT_NE(run.err.find("в записі 4101 файлу"), std::string::npos) << run.err;
  }
}
