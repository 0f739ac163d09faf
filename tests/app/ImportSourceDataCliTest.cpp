// `import` on folders the fixture writer makes, as a new user would try them: the
// data a school brings arrives whole, or the run says which record stopped it.
#include "CliRun.h"
#include "DbfWriter.h"
#include "TempDir.h"
#include "core/CodePage.h"
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct FieldSpec {
  const char* name;
  char type;
  int width;
};

// kadr as the registry lays it out, MROJD a memo so that a birthplace can be long.
const std::vector<FieldSpec> kKadrFields = {
    {"TABN", 'N', 6},   {"KLAS", 'C', 12},  {"PIB", 'C', 40},    {"DATR", 'D', 8},     {"POL", 'N', 1},
    {"ADRES", 'C', 50}, {"DTELE", 'C', 15}, {"RKLAS", 'N', 4},   {"BAT", 'C', 40},     {"TBAT", 'C', 15},
    {"MAMA", 'C', 40},  {"TMAMA", 'C', 15}, {"OPIKUN", 'C', 40}, {"TOPIKUN", 'C', 15}, {"REZZAK", 'N', 1},
    {"MROJD", 'M', 10}, {"ROD", 'N', 1},    {"PILG", 'N', 1},    {"KODZ", 'N', 4},     {"OBL", 'C', 60},
    {"RAN", 'C', 60},   {"NSKOL", 'C', 60}, {"INOZD", 'C', 60},  {"ZAHVOR", 'C', 60},  {"KODZV", 'N', 2},
    {"DATZAK", 'N', 4}, {"KUDA", 'C', 60},  {"OLIMP", 'C', 60},  {"UCHAST", 'C', 60},  {"PREDM", 'C', 60},
    {"OBLIK", 'L', 1},  {"DATZP", 'D', 8},
};

using Card = std::map<std::string, Variant>;

Card ShortCard(int tabn, const std::string& pib) {
  return {{"TABN", tabn}, {"KLAS", "5-А"}, {"PIB", pib}, {"DATR", Variant::FromDateTime(EncodeDate(2013, 3, 9))},
          {"POL", 2},     {"RKLAS", 2019}};
}

class ImportSourceDataCliTest : public ::testing::Test {
 protected:
  ImportSourceDataCliTest() {
    environment_ = {{"NELT3MARVA_PASSWORD", "Pass-7"}, {"NELT3MARVA_REGISTRY", (dir_ / "registry.reg").string()}};
    const CliRun init = RunCli("target init " + ShellQuoted(target_) + " --user Admin", environment_);
    if (init.exitCode != 0) throw std::runtime_error(init.err);
    fs::create_directories(source_);
  }

  // kadr.DBF of `cards` with the fields of `fields` (each card gives some of them),
  // marked Windows-1251 unless the text is DOS text without a mark.
  void WriteKadr(const std::vector<Card>& cards, const std::vector<FieldSpec>& fields = kKadrFields,
                 const std::string& fileName = "kadr.DBF", std::optional<CodePage> unmarkedDos = {}) const {
    DbfWriter kadr(DbfWriter::kFoxPro2Memo);
    if (unmarkedDos)
      kadr.CodePageMark(0).TextCodePage(*unmarkedDos);
    else
      kadr.CodePageMark(0xC9);
    for (const FieldSpec& field : fields) kadr.Field(field.name, field.type, field.width);
    for (const Card& card : cards) {
      std::vector<Variant> record;
      for (const FieldSpec& field : fields) {
        const auto found = card.find(field.name);
        record.push_back(found == card.end() ? Variant::Null() : found->second);
      }
      kadr.Record(record);
    }
    kadr.Write(source_ / fileName);
  }
  void WriteKlask(const std::vector<Variant>& record, const std::string& fileName = "klask.DBF",
                  std::optional<CodePage> unmarkedDos = {}) const {
    DbfWriter klask(DbfWriter::kDBase3);
    if (unmarkedDos)
      klask.CodePageMark(0).TextCodePage(*unmarkedDos);
    else
      klask.CodePageMark(0xC9);
    klask.Field("KOD", 'N', 5).Field("KODKL", 'C', 5).Field("NAIMKL", 'C', 20);
    klask.Field("KOLVO", 'N', 3).Field("JAZ", 'N', 1).Field("AUDITOR", 'C', 20);
    klask.Record(record);
    klask.Write(source_ / fileName);
  }

  CliRun Import(const std::string& options) const {
    return RunCli("import --source " + ShellQuoted(source_.string()) + " --target " +
                      ShellQuoted("embedded:" + target_) + " --user Admin " + options,
                  environment_);
  }
  std::string Sql(const std::string& text) const {
    return RunCli("sql --target " + ShellQuoted("embedded:" + target_) + " --user Admin " + ShellQuoted(text),
                  environment_)
        .out;
  }
  std::string Path(const std::string& fileName) const { return (source_ / fileName).string(); }

  TempDir dir_;
  std::string target_ = (dir_ / "marva.db").string();
  fs::path source_ = dir_ / "nelt3";
  std::map<std::string, std::string> environment_;
};

TEST_F(ImportSourceDataCliTest, ACardWithoutASexCodeIsStoredWithSexOne) {
  Card card = ShortCard(1, "Бойко Іван Петрович");
  card.erase("POL");
  WriteKadr({card, ShortCard(2, "Бойко Олена Петрівна")});
  const CliRun run = Import("--kind 3");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_EQ(Sql("select anketa_code, sex_id from marva.pupil order by anketa_code"),
            "ANKETA_CODE\tSEX_ID\n1\t1\n2\t0\n");
}

TEST_F(ImportSourceDataCliTest, NotesAreKeptWholeUpToTheColumnAndALongerOneIsCutAndReported) {
  Card full = ShortCard(7, "Ткаченко Оксана Іванівна");
  for (const FieldSpec& field : kKadrFields)
    if (field.type == 'C' && !full.contains(field.name)) full[field.name] = std::string(60, 'x');
  full["MROJD"] = "м. Біла Церква, Київська область, Україна";
  full["ROD"] = 2;
  full["PILG"] = 5;
  full["DATZP"] = Variant::FromDateTime(EncodeDate(2024, 9, 1));
  Card longBirthplace = ShortCard(8, "Гнатюк Орест");
  longBirthplace["MROJD"] = std::string(5000, 'm');
  WriteKadr({full, longBirthplace});

  const CliRun run = Import("--kind 3");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  // Every line of the note is there, up to the date the card was filled in.
  EXPECT_EQ(Sql("select anketa_code, case when note like '%дата заповнення картки: 01.09.2024;' then 'whole' end w, "
                "length(note) n from marva.pupil order by anketa_code"),
            "ANKETA_CODE\tW\tN\n7\twhole\t1230\n8\t\t4000\n");
  EXPECT_NE(run.out.find("Примітка учня таб.ном. - 8, ПІБ - Гнатюк Орест довша за 4000 знаків.\n"
                         "До АС \"Marva\" записано перші 4000 знаків, решту відкинуто.\n"
                         "В подальшому доповніть примітку\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("ПІБ - Ткаченко"), std::string::npos) << run.out;
}

TEST_F(ImportSourceDataCliTest, ATableWithoutAMappedFieldFailsAtTheFirstRecordThatReachesIt) {
  std::vector<FieldSpec> withoutSex;
  for (const FieldSpec& field : kKadrFields)
    if (std::string(field.name) != "POL") withoutSex.push_back(field);
  Card noName = ShortCard(1, "");
  noName.erase("PIB");
  WriteKadr({noName, ShortCard(2, "Бойко Іван")}, withoutSex);

  const CliRun run = Import("--kind 3");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Невизначено \"ПІБ\"\n для учня: \"табельний номер\" - 1"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "Помилка: Field 'POL' not found\n");
  EXPECT_EQ(Sql("select count(*) n from marva.pupil"), "N\n0\n");

  // When every record is skipped before it, the field is never needed.
  WriteKadr({noName}, withoutSex);
  const CliRun skipped = Import("--kind 3");
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_NE(skipped.out.find("Невизначено \"ПІБ\""), std::string::npos) << skipped.out;
}

struct BadValueCase {
  const char* name;
  int kind;
  const char* file;
  const char* record;
  const char* field;
  const char* value;
};

class BadValueTest : public ImportSourceDataCliTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, EndsTheRunWithOneMessageNamingFileRecordAndField) {
  const BadValueCase& c = GetParam();
  WriteKlask({5, "5-А", "П'ятий А", 20, 1, Variant::Null()});
  Card bad = ShortCard(2, "Бойко Іван");
  if (std::string(c.field) == "KOD") {
    WriteKlask({c.value, "5-А", "П'ятий А", 20, 1, Variant::Null()});
  } else {
    bad[c.field] = c.value;
  }
  WriteKadr({ShortCard(1, "Гнатюк Орест"), bad});

  const CliRun run = Import("--kind " + std::to_string(c.kind));
  EXPECT_EQ(run.exitCode, 1);
  const std::string where =
      std::string(" поля \"") + c.field + "\" в записі " + c.record + " файлу \"" + Path(c.file) + "\": ";
  EXPECT_EQ(run.err.rfind(std::string("Помилка: Невірне значення \"") + c.value + "\"", 0), 0u) << run.err << run.out;
  EXPECT_NE(run.err.find(where), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(Sql("select count(*) n from marva.pupil"), "N\n0\n");
  EXPECT_EQ(Sql("select count(*) n from marva.department"), "N\n0\n");
}

INSTANTIATE_TEST_SUITE_P(Values, BadValueTest,
                         ::testing::Values(BadValueCase{"PersonnelNumber", 3, "kadr.DBF", "2", "TABN", "1e308"},
                                           BadValueCase{"ClassNumber", 2, "klask.DBF", "1", "KOD", "1e20"},
                                           BadValueCase{"StoredDate", 3, "kadr.DBF", "2", "DATR", "20120231"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Unmarked DOS tables through a data source: each table's text decides between the
// Russian and the Ukrainian DOS page, unless the page is named.
struct DosFolderCase {
  const char* name;
  CodePage written;
  const char* klassCode;
  const char* pib;
  const char* options;
  const char* storedPib;  // as the target holds it
};

class DosFolderTest : public ImportSourceDataCliTest, public ::testing::WithParamInterface<DosFolderCase> {};

TEST_P(DosFolderTest, TheDosTextKeepsItsLetters) {
  const DosFolderCase& c = GetParam();
  WriteKlask({5, c.klassCode, "П'ятий", 20, 1, Variant::Null()}, "klask.DBF", c.written);
  Card card = ShortCard(1, c.pib);
  card["KLAS"] = c.klassCode;
  WriteKadr({card}, kKadrFields, "kadr.DBF", c.written);
  const CliRun run = Import(std::string("--access odbc ") + c.options);
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_EQ(Sql("select last_name || ' ' || first_name || ' ' || middle_name pib from marva.pupil"),
            std::string("PIB\n") + c.storedPib + "\n");
  EXPECT_EQ(Sql("select department_short_name from marva.department"),
            std::string("DEPARTMENT_SHORT_NAME\n") + c.klassCode + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DosFolderTest,
    ::testing::Values(DosFolderCase{"Ukrainian", CodePage::Cp1125, "5-І", "Ґалаґан Їжак Іванович", "",
                                    "Ґалаґан Їжак Іванович"},
                      DosFolderCase{"Russian", CodePage::Cp866, "5-Є", "Євич Їжак Петрович", "", "Євич Їжак Петрович"},
                      // No byte of this one tells the pages apart (Ґ and Є are Є and Ї in CP866): it is named.
                      DosFolderCase{"UkrainianNamed", CodePage::Cp1125, "5-Б", "Ґалаґан Єва Петрівна",
                                    "--dos-codepage 1125", "Ґалаґан Єва Петрівна"},
                      DosFolderCase{"RussianNamed", CodePage::Cp866, "5-А", "Єва Їжак Ўладзь", "--dos-codepage 866",
                                    "Єва Їжак Ўладзь"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ImportHelpTest, TheExitCodesSayThatARecordCanStopTheRun) {
  const CliRun help = RunCli("import --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("1: перевірка відхилила таблицю, запис таблиці зупинив імпорт"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("--dos-codepage"), std::string::npos) << help.out;
}

TEST_F(ImportSourceDataCliTest, ADosCodePageNeedsTheDataSourceAccess) {
  WriteKadr({ShortCard(1, "Бойко Іван")});
  const CliRun run = Import("--kind 3 --dos-codepage 1125");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--access odbc"), std::string::npos) << run.err;
  EXPECT_EQ(Import("--kind 3 --access odbc --dos-codepage 437").exitCode, 2);
  EXPECT_EQ(Sql("select count(*) n from marva.pupil"), "N\n0\n");
}

TEST_F(ImportSourceDataCliTest, ATableTwiceInDifferentCaseIsRefusedNamingBothFiles) {
  WriteKlask({5, "5-А", "П'ятий А", 20, 1, Variant::Null()});
  WriteKadr({ShortCard(1, "Гнатюк Орест")});
  WriteKadr({ShortCard(2, "Бойко Іван")}, kKadrFields, "KADR.DBF");
  const CliRun run = Import("");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("одна таблиця записана у двох файлах: \"KADR.DBF\" і \"kadr.DBF\""), std::string::npos)
      << run.err;
  EXPECT_EQ(Sql("select count(*) n from marva.department"), "N\n0\n");
}

}  // namespace
