#include "import/ImportFlow.h"

#include "DbfWriter.h"
#include "RecordingUi.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "core/CodePage.h"
#include "core/Errors.h"
#include "import/MarvaFieldMap.h"
#include "import/SourceChecks.h"
#include "platform/bde/SourceLocation.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TLines = std::vector<std::string>;

// As the dialog shows it: with its ending normalised.
const std::string kMissingFiles = "\" \r\nвідсутні дані для експорту.\r\nЕкспорт даних неможливий.";

// A source folder of the old program, named as a Ukrainian school names it.
class ImportFlowTest : public ::testing::Test {
 protected:
  ImportFlowTest() { std::filesystem::create_directories(folder_); }

  void WriteKlask(int classes, const std::string& fileName = "klask.DBF") {
    DbfWriter klask;
    klask.Field("KODKL", 'C', 8).Field("NAIMKL", 'C', 20).Field("KOLVO", 'N', 3);
    klask.WriteGenerated(folder_ / fileName, classes, [](uint32_t i, std::vector<Variant>& values) {
      const std::string code = std::to_string(i + 1) + "-А";
      values = {Variant(code), Variant(code), Variant(20)};
    });
  }
  void WriteKadr(int pupils, const std::string& fileName = "kadr.DBF") {
    DbfWriter kadr;
    kadr.Field("TABN", 'N', 6).Field("PIB", 'C', 40).Field("KLAS", 'C', 10).Field("DATR", 'D', 8);
    kadr.WriteGenerated(folder_ / fileName, pupils, [](uint32_t i, std::vector<Variant>& values) {
      values = {Variant(static_cast<int64_t>(i + 1)), Variant("Учень " + std::to_string(i)), Variant("1-А"),
                Variant::Null()};
    });
  }
  // The folder as the user picked it: with its separator.
  std::string FolderText() const { return folder_.string() + "/"; }

  TempDir dir_;
  std::filesystem::path folder_ = dir_ / "Школа 5" / "NELT3";
  ScopedEnv hive_{"NELT3MARVA_REGISTRY", (dir_ / "user.reg").c_str()};
  ScopedRecordingUi ui_;
  TImportFlow flow_;
};

TEST_F(ImportFlowTest, TheExportKindsOfTheRadioItems) {
  EXPECT_EQ(TImportFlow::ExportKindOfItem(0), 1);
  EXPECT_EQ(TImportFlow::ExportKindOfItem(1), 2);
  EXPECT_EQ(TImportFlow::ExportKindOfItem(2), 3);
  EXPECT_EQ(TImportFlow::ExportKindOfItem(-1), 0);
  EXPECT_EQ(TImportFlow::ExportKindOfItem(3), 0);
}

TEST_F(ImportFlowTest, TheSourceFilesFollowTheExportKindClassesFirst) {
  WriteKlask(1, "KLASK.DBF");  // copied from Windows in capitals
  WriteKadr(1);
  const std::string folder = folder_.string() + "/";
  const struct {
    uint8_t kind;
    TLines files;
  } cases[] = {
      {1, {folder + "klask.DBF", folder + "kadr.DBF"}},
      {2, {folder + "klask.DBF"}},
      {3, {folder + "kadr.DBF"}},
  };
  flow_.SetNelt3Directory(FolderText());
  for (const auto& c : cases) {
    EXPECT_TRUE(flow_.CollectSourceParameters(c.kind));
    EXPECT_EQ(flow_.SourceFiles()->Lines(), c.files);
    EXPECT_EQ(flow_.RunParams().SourceFiles, flow_.SourceFiles());
    EXPECT_EQ(flow_.RunParams().ExportKind, c.kind);
    EXPECT_EQ(flow_.RunParams().Nelt3Directory, FolderText());
    EXPECT_EQ(flow_.RunParams().Messager.get(), &flow_);
  }
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(ImportFlowTest, ClassesOnlyNeedOnlyTheClassTable) {
  WriteKlask(1);
  flow_.SetNelt3Directory(folder_.string());

  EXPECT_TRUE(flow_.CollectSourceParameters(2));
  EXPECT_FALSE(flow_.CollectSourceParameters(1));

  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].what, "dialog");
  EXPECT_EQ(ui_->shown[0].text, "Увага! У вказаному каталозі \"" + folder_.string() + "/" + kMissingFiles);
  EXPECT_EQ(ui_->shown[0].caption, "Помилка");
  EXPECT_EQ(ui_->shown[0].kind, mkError);
  EXPECT_EQ(ui_->shown[0].buttons, 4);
}

TEST_F(ImportFlowTest, ATableWrittenTwiceInDifferentCaseIsRefusedNamingBothFiles) {
  const struct {
    uint8_t kind;
    std::string twice;
    std::string first;
    std::string second;
  } cases[] = {{3, "kadr", "KADR.DBF", "kadr.DBF"}, {2, "klask", "Klask.dbf", "klask.DBF"}};
  for (const auto& c : cases) {
    ScopedRecordingUi ui;
    WriteKlask(1);
    WriteKadr(1);
    if (c.twice == "kadr") WriteKadr(2, c.first);
    if (c.twice == "klask") WriteKlask(2, c.first);
    flow_.SetNelt3Directory(folder_.string());

    EXPECT_FALSE(flow_.CollectSourceParameters(c.kind));
    EXPECT_FALSE(flow_.CollectSourceParameters(1));

    ASSERT_EQ(ui->shown.size(), 2u);
    for (const auto& shown : ui->shown) {
      EXPECT_EQ(shown.text, "Увага! У вказаному каталозі \"" + folder_.string() +
                                "/\" \r\nодна таблиця записана у двох файлах: \"" + c.first + "\" і \"" + c.second +
                                "\".\r\nЗалиште один з них.\r\nЕкспорт даних неможливий.");
      EXPECT_EQ(shown.caption, "Помилка");
    }
    // The table itself cannot be opened by its name either.
    TTable table;
    table.SetDatabaseName(folder_.string());
    table.SetTableName(c.twice);
    try {
      table.Open();
      ADD_FAILURE() << "opened " << c.twice;
    } catch (const EDBEngineError& error) {
      EXPECT_NE(std::string(error.what()).find(c.first + " і " + c.second), std::string::npos) << error.what();
    }
    std::filesystem::remove(folder_ / c.first);
  }
}

TEST_F(ImportFlowTest, ARootFolderGetsOneSeparator) {
  flow_.SetNelt3Directory("/");

  EXPECT_FALSE(flow_.CollectSourceParameters(1));

  EXPECT_EQ(flow_.SourceFiles()->Lines(), TLines({"/klask.DBF", "/kadr.DBF"}));
  EXPECT_EQ(flow_.ReportFilePath(), "/nelt3_marva.log");
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, "Увага! У вказаному каталозі \"/" + kMissingFiles);
}

TEST_F(ImportFlowTest, NoFilesAtAllIsNoRunAndNoMessage) {
  flow_.SetNelt3Directory(folder_.string());
  EXPECT_FALSE(flow_.CollectSourceParameters(0));
  EXPECT_TRUE(flow_.SourceFiles()->IsEmpty());
  EXPECT_FALSE(flow_.CheckSourceFiles(nullptr));
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(ImportFlowTest, TheSummaryCountsTheRecordsOfEachSourceFile) {
  WriteKlask(12);
  WriteKadr(340);
  flow_.SetNelt3Directory(FolderText());
  const struct {
    uint8_t kind;
    std::string counts;
  } cases[] = {
      {1, "навчальних класів: 12; учнів: 340."},
      {2, "навчальних класів: 12."},
      {3, "учнів: 340."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(flow_.CollectSourceParameters(c.kind));
    EXPECT_EQ(flow_.SummaryLines(),
              TLines({"", "В БД АС \"Marva\" з модуля \"NELT\" буде проекспортовано:", c.counts}));
  }
}

TEST_F(ImportFlowTest, AFileGoneBeforeCountingIsSkippedAfterTheOpenersMessage) {
  WriteKlask(3);
  WriteKadr(2);
  flow_.SetNelt3Directory(FolderText());
  ASSERT_TRUE(flow_.CollectSourceParameters(1));
  std::filesystem::remove(folder_ / "kadr.DBF");

  EXPECT_EQ(flow_.CountSourceRecords(), "навчальних класів: 3");

  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, "Не існує таблиця - " + folder_.string() + "/kadr.DBF");
}

TEST_F(ImportFlowTest, OtherEngineErrorsOfTheSummaryPassOn) {
  WriteKlask(3);
  WriteFileBytes(folder_ / "kadr.DBF", "not a table at all");
  flow_.SetNelt3Directory(FolderText());
  ASSERT_TRUE(flow_.CollectSourceParameters(1));

  EXPECT_THROW(flow_.SummaryLines(), EDBEngineError);
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(ImportFlowTest, TheWrongFolderAndTheMissingEngineHaveTheirMessages) {
  EXPECT_EQ(TImportFlow::SummaryEngineErrorMessage(10018),
            "Увага! Вказаний шлях до програми \"NELT3\" невірний або\r\nмістить в назві українські літери. Змінить "
            "назву або\r\nвкажіть правильний шлях до програми \"NELT3\".\r\nЕкспорт даних неможливий.");
  EXPECT_EQ(TImportFlow::SummaryEngineErrorMessage(8456),
            "Увага! На вашому комп'ютері не встановлена BDE-бібліотека!\r\nЕкспорт даних неможливий. Зверніться до "
            "адміністратора");
  EXPECT_EQ(TImportFlow::SummaryEngineErrorMessage(10024), "");
}

TEST_F(ImportFlowTest, TheReportIsWrittenInWindows1251WithCrLf) {
  flow_.SetNelt3Directory(FolderText());
  flow_.AddMessage("Перевірка даних учнів\r\n");
  flow_.AddSummary("");
  flow_.AddMessage("Їжак\r\nҐанок");

  EXPECT_EQ(flow_.Report().Lines(), TLines({"Перевірка даних учнів", "", "", "Їжак", "Ґанок"}));
  flow_.SaveReport();

  const std::string bytes = ReadFileBytes(folder_ / "nelt3_marva.log");
  EXPECT_EQ(bytes, FromUtf8("Перевірка даних учнів\r\n\r\n\r\nЇжак\r\nҐанок\r\n", CodePage::Windows1251));
  EXPECT_EQ(bytes.substr(0, 2), "\xCF\xE5");                              // "Пе"
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "\xA5\xE0\xED\xEE\xEA\r\n");  // "Ґанок" and its line end
}

TEST_F(ImportFlowTest, AReportFileThatCannotBeWrittenIsAnError) {
  flow_.SetNelt3Directory((dir_ / "no such folder").string());
  flow_.AddMessage("x");
  EXPECT_THROW(flow_.SaveReport(), Exception);
}

// The source base name, worked out once per folder choice.
TEST_F(ImportFlowTest, TheFolderIsTheSourceBaseNameUntilAnotherFolderIsChosen) {
  const std::string shown = "  " + folder_.string() + " ";
  flow_.SetNelt3Directory(shown);

  EXPECT_EQ(flow_.GetSourceBaseName(), shown);
  // ODBC chosen after the name was worked out: the folder name stays.
  flow_.SetUseOdbc(true);
  EXPECT_EQ(flow_.GetSourceBaseName(), shown);
  EXPECT_FALSE(flow_.SourceBase().Database().Connected());
}

TEST_F(ImportFlowTest, InOdbcModeADataSourceIsRegisteredAndHeldOpen) {
  WriteKadr(2);
  flow_.SetUseOdbc(true);
  flow_.SetNelt3Directory(FolderText());

  const std::string first = flow_.GetSourceBaseName();
  EXPECT_EQ(first.size(), 16u);
  EXPECT_TRUE(first.starts_with("ODBC"));
  EXPECT_EQ(flow_.GetSourceBaseName(), first);
  EXPECT_EQ(DataSourceFolder(first), std::filesystem::path(FolderText()));
  EXPECT_TRUE(flow_.SourceBase().Database().Connected());
  EXPECT_EQ(flow_.SourceBase().Database().DatabaseName(), first);
  EXPECT_FALSE(flow_.SourceBase().Database().LoginPrompt());

  // A table opens under the data source name.
  TTable table;
  table.SetDatabaseName(first);
  table.SetTableName("kadr");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 2);
  table.Close();

  // Choosing the folder again: a new data source, the previous one removed.
  flow_.SetNelt3Directory(FolderText());
  const std::string second = flow_.GetSourceBaseName();
  EXPECT_NE(second, first);
  EXPECT_FALSE(DataSourceFolder(first).has_value());
  EXPECT_EQ(flow_.SourceBase().Database().DatabaseName(), second);
}

TEST_F(ImportFlowTest, TheLastDataSourceGoesWithTheFlow) {
  std::string name;
  {
    TImportFlow flow;
    flow.SetUseOdbc(true);
    flow.SetNelt3Directory(folder_.string());
    name = flow.GetSourceBaseName();
    EXPECT_TRUE(DataSourceFolder(name).has_value());
  }
  EXPECT_FALSE(DataSourceFolder(name).has_value());
}

}  // namespace
