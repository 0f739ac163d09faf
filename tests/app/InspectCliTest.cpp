#include "CliRun.h"
#include "DbfWriter.h"
#include "TempDir.h"
#include "core/DateTime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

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
  const std::string expected = "# table kadr\tfile " + (dir_ / "kadr.DBF").string() +
                               "\tcodepage windows-1251\trecords 2\n"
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

TEST_F(InspectCliTest, BadInputGivesOneErrorLineNamingTheFile) {
  std::filesystem::remove(dir_ / "kadr.FPT");
  const CliRun missingMemo = RunCli("inspect " + ShellQuoted(dir_.Path().string()));
  EXPECT_NE(missingMemo.exitCode, 0);
  EXPECT_EQ(missingMemo.out, "");
  EXPECT_EQ(missingMemo.err,
            "nelt3-marva-cli: " + (dir_ / "kadr.DBF").string() + ": memo file kadr.fpt not found beside the table\n");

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
