#include "import/ImportFlow.h"

#include "DbfWriter.h"
#include "RecordingUi.h"
#include "TempDir.h"
#include "core/CodePage.h"
#include "core/Errors.h"
#include "import/MarvaFieldMap.h"
#include "import/SourceChecks.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TLines = std::vector<std::string>;

// A data object that checks its table with the real whole-table checks, imports
// nothing (or fails doing so) and sends the empty summary when it finishes.
class TCheckingDataObject : public TMarvaDataObject {
 public:
  TCheckingDataObject(const TDefFieldsValRec& defaults, bool pupils, bool importFails)
      : messager_(defaults.Messager), pupils_(pupils), importFails_(importFails) {
    fieldMap_.FieldMap().Add("ALPHA=KODKL");
  }

  bool CheckSource(TTable& table) override {
    if (pupils_) return CheckPupilSource(check_, table, *messager_);
    return CheckDepartmentSource(check_, table, *messager_, [this](TDataSet& source, const std::string& field) {
      return fieldMap_.GetSourceValue(&source, field, [](const std::string&, Variant&) {});
    });
  }
  void ImportSource(TTable& table) override {
    if (importFails_ && table.TableName() == "kadr") throw EDatabaseError("Field 'LAST_NAME' must have a value");
  }
  void FinishSource(TTable&) override { messager_->AddSummary(""); }

 private:
  IExpImpMessagerPtr messager_;
  bool pupils_;
  bool importFails_;
  TMarvaFieldMap fieldMap_;
  TSourceTableCheck check_;
};

const std::string kClassesHeading = "Перевірка даних в навчальних класах";
const std::string kPupilsHeading = "Перевірка даних учнів";

class ImportFlowRunTest : public ::testing::Test {
 protected:
  ImportFlowRunTest() {
    flow_.SetNelt3Directory(dir_.Path().string() + "/");
    WriteKlask("5-А");
    DbfWriter kadr;
    kadr.Field("TABN", 'N', 6).Field("PIB", 'C', 40).Field("KLAS", 'C', 10).Field("DATR", 'D', 8);
    kadr.Record({Variant(1), Variant("Коваль Петро"), Variant("5-А"), Variant::Null()});
    kadr.Write(dir_ / "kadr.DBF");
  }

  void WriteKlask(const std::string& code) {
    DbfWriter klask;
    klask.Field("KODKL", 'C', 8).Field("NAIMKL", 'C', 20).Field("KOLVO", 'N', 3);
    klask.Record({Variant(code), Variant(code), Variant(20)});
    klask.Write(dir_ / "klask.DBF");
  }

  TMarvaDataKinds Kinds(bool importFails = false) {
    return {[importFails](const TDefFieldsValRec& defaults) {
              return std::make_unique<TCheckingDataObject>(defaults, false, importFails);
            },
            [importFails](const TDefFieldsValRec& defaults) {
              return std::make_unique<TCheckingDataObject>(defaults, true, importFails);
            }};
  }

  std::string LogText() const { return ToUtf8(ReadFileBytes(dir_ / "nelt3_marva.log"), CodePage::Windows1251); }

  static std::string Joined(const TLines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }

  TempDir dir_;
  ScopedRecordingUi ui_;
  TImportFlow flow_;
};

TEST_F(ImportFlowRunTest, AFailedClassCheckEndsTheRunAndTheReportIsSaved) {
  WriteKlask("5-а");
  ASSERT_TRUE(flow_.CollectSourceParameters(1));

  flow_.Execute(Kinds());

  const TLines report{kClassesHeading,
                      "",
                      "Помилка! Невідповідність літери навчального класу правилам найменування.",
                      "   літера \"а\" навчального класу: \"5-а\" не є великою українською.",
                      "Імпорт даних неможливий.",
                      "Для подальшого імпорту неохідно виправити некоректну або малу українську літеру на велику "
                      "українську"};
  EXPECT_EQ(flow_.Report().Lines(), report);
  EXPECT_TRUE(flow_.Executed());
  EXPECT_EQ(LogText(), Joined(report));
}

TEST_F(ImportFlowRunTest, ARepeatedRunIsAppendedBelowTheFirst) {
  ASSERT_TRUE(flow_.CollectSourceParameters(1));
  flow_.Execute(Kinds());
  const TLines oneRun{kClassesHeading, "", kPupilsHeading, "", "", "", "", ""};
  EXPECT_EQ(LogText(), Joined(oneRun));

  flow_.Execute(Kinds());

  TLines twoRuns = oneRun;
  twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
  EXPECT_EQ(flow_.Report().Lines(), twoRuns);
  EXPECT_EQ(LogText(), Joined(twoRuns));
}

TEST_F(ImportFlowRunTest, AnErrorInARunPhasePassesOnAfterTheReportIsSaved) {
  ASSERT_TRUE(flow_.CollectSourceParameters(3));

  EXPECT_THROW(flow_.Execute(Kinds(true)), EDatabaseError);

  EXPECT_FALSE(flow_.Executed());
  EXPECT_EQ(LogText(), Joined({kPupilsHeading, ""}));
}

// The file is a copy of the report: what the run stored stays stored, and the run
// ends as it ended, with a warning naming the file.
TEST_F(ImportFlowRunTest, AReportFileThatCannotBeSavedIsAWarningAndChangesNoOutcome) {
  // A folder in the way cannot be replaced by the report, whoever runs this.
  std::filesystem::create_directory(dir_ / "nelt3_marva.log");
  ASSERT_TRUE(flow_.CollectSourceParameters(1));

  EXPECT_EQ(flow_.Execute(Kinds()), TImportFlow::TRunOutcome::Written);

  EXPECT_TRUE(flow_.Executed());
  EXPECT_EQ(flow_.Report().Lines(), TLines({kClassesHeading, "", kPupilsHeading, "", "", "", "", ""}));
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].kind, mkWarning);
  EXPECT_EQ(ui_->shown[0].text.rfind("Увага! Звіт не збережено у файл: ", 0), 0u) << ui_->shown[0].text;
  EXPECT_NE(ui_->shown[0].text.find((dir_ / "nelt3_marva.log").string()), std::string::npos) << ui_->shown[0].text;
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "nelt3_marva.log"));

  // An error of the run is still the error that passes on.
  EXPECT_THROW(flow_.Execute(Kinds(true)), EDatabaseError);
  EXPECT_EQ(ui_->shown.size(), 2u);
}

TEST_F(ImportFlowRunTest, AFileMissingAtTheRunMeansNoRunAndNoReportFile) {
  ASSERT_TRUE(flow_.CollectSourceParameters(1));
  std::filesystem::remove(dir_ / "kadr.DBF");

  flow_.Execute(Kinds());

  EXPECT_FALSE(flow_.Executed());
  EXPECT_TRUE(flow_.Report().Lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nelt3_marva.log"));
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].caption, "Помилка");
}

TEST_F(ImportFlowRunTest, ARunnerThatCannotBeMadeSavesNoReport) {
  ASSERT_TRUE(flow_.CollectSourceParameters(2));
  TMarvaDataKinds kinds = Kinds();
  kinds.Department = [](const TDefFieldsValRec&) -> std::unique_ptr<TMarvaDataObject> {
    throw EDatabaseError("ORA-12541: TNS:no listener");
  };

  EXPECT_THROW(flow_.Execute(kinds), EDatabaseError);

  EXPECT_FALSE(std::filesystem::exists(dir_ / "nelt3_marva.log"));
}

}  // namespace
