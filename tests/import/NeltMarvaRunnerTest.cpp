#include "import/cNeltMarvaRunner.h"

#include "DbfWriter.h"
#include "RecordingUi.h"
#include "TempDir.h"
#include "core/Errors.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

namespace {

using TLines = std::vector<std::string>;

// Keeps every report entry, "message: ..." or "summary: ...", and the names it gave.
class TRecordingMessager : public IExpImpMessager {
 public:
  explicit TRecordingMessager(std::string baseName) : baseName_(std::move(baseName)) {}
  void AddMessage(const std::string& text) override { report.push_back("message: " + text); }
  void AddSummary(const std::string& text) override { report.push_back("summary: " + text); }
  std::string GetSourceBaseName() override {
    ++baseNameCalls;
    return baseName_;
  }

  TLines report;
  int baseNameCalls = 0;

 private:
  std::string baseName_;
};

// What a test data object is told to do on its own table.
struct TBehaviour {
  bool checkFails = false;
  bool importThrows = false;
  bool constructionThrows = false;
};

// A data object after the fashion of the real kinds: it acts on its own table,
// known by the table's name, and writes down every call in a shared journal.
class TFakeDataObject : public TMarvaDataObject {
 public:
  TFakeDataObject(std::string kind, std::string ownTable, const TDefFieldsValRec& defFieldsVal, TBehaviour behaviour,
                  TLines& journal)
      : kind_(std::move(kind)),
        ownTable_(std::move(ownTable)),
        defFieldsVal_(defFieldsVal),
        behaviour_(behaviour),
        journal_(journal) {
    if (behaviour_.constructionThrows) throw EDatabaseError(kind_ + " cannot be made");
    journal_.push_back("make " + kind_);
  }
  ~TFakeDataObject() override { journal_.push_back("release " + kind_); }

  bool CheckSource(TTable& table) override {
    journal_.push_back("check " + kind_ + " " + table.TableName());
    if (table.TableName() != ownTable_) return true;
    defFieldsVal_.Messager->AddMessage("heading " + kind_);
    if (behaviour_.checkFails) defFieldsVal_.Messager->AddMessage("error " + kind_);
    return !behaviour_.checkFails;
  }
  void ImportSource(TTable& table) override {
    journal_.push_back("import " + kind_ + " " + table.TableName());
    if (table.TableName() == ownTable_ && behaviour_.importThrows) throw EDatabaseError("refused by " + kind_);
  }
  void FinishSource(TTable& table) override {
    journal_.push_back("finish " + kind_ + " " + table.TableName());
    defFieldsVal_.Messager->AddSummary("");
    if (table.TableName() == ownTable_) journal_.push_back("commit " + kind_);
  }

  const TDefFieldsValRec& DefFieldsVal() const { return defFieldsVal_; }

 private:
  std::string kind_;
  std::string ownTable_;
  TDefFieldsValRec defFieldsVal_;
  TBehaviour behaviour_;
  TLines& journal_;
};

class NeltMarvaRunnerTest : public ::testing::Test {
 protected:
  NeltMarvaRunnerTest() {
    DbfWriter klask;
    klask.Field("KL", 'N', 2).Field("BUKVA", 'C', 1).Record({Variant(int64_t{5}), Variant("А")});
    klask.Write(dir_ / "klask.DBF");
    DbfWriter kadr;
    kadr.Field("TABN", 'C', 10).Record({Variant("0001")});
    kadr.Write(dir_ / "kadr.DBF");
  }

  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  TInitRunnerRec Rec(uint8_t exportKind, const TStringList* files) const {
    TInitRunnerRec rec;
    rec.SchoolId = 17;
    rec.StudyYearId = 2024;
    rec.ExportKind = exportKind;
    rec.Nelt3Directory = dir_.Path().string();
    rec.SourceFiles = files;
    rec.CabinetId = "CAB1";
    rec.CabinetName = "Кабінет 1";
    rec.Messager = messager_;
    return rec;
  }

  TMarvaDataKinds Kinds() {
    TMarvaDataKinds kinds;
    kinds.Department = [this](const TDefFieldsValRec& def) {
      return std::make_unique<TFakeDataObject>("department", "klask", def, department, journal);
    };
    kinds.Pupil = [this](const TDefFieldsValRec& def) {
      return std::make_unique<TFakeDataObject>("pupil", "kadr", def, pupil, journal);
    };
    return kinds;
  }

  // The whole run as the wizard drives it: check, and import and finish only when
  // the check passed.
  bool Run(TNeltMarvaRunner& runner) {
    if (!runner.CheckData()) return false;
    runner.ImportData();
    runner.FinishData();
    return true;
  }

  TempDir dir_;
  std::shared_ptr<TRecordingMessager> messager_ = std::make_shared<TRecordingMessager>("the source base");
  TBehaviour department;
  TBehaviour pupil;
  TLines journal;
};

TEST_F(NeltMarvaRunnerTest, DataObjectsByExportKind) {
  struct Case {
    uint8_t exportKind;
    TLines made;
  };
  const std::vector<Case> cases = {
      {1, {"make department", "make pupil"}},
      {2, {"make department"}},
      {3, {"make pupil"}},
      {0, {}},
      {4, {}},
      {255, {}},
  };
  for (const Case& c : cases) {
    journal.clear();
    {
      TNeltMarvaRunner runner(Rec(c.exportKind, nullptr), Kinds());
      EXPECT_EQ(journal, c.made) << "export kind " << int(c.exportKind);
      const TMarvaDataRegistrator& registrator = runner.Registrator();
      EXPECT_EQ(registrator.DataObjectCount(), static_cast<int>(c.made.size()));
      EXPECT_EQ(registrator.Department() != nullptr, c.exportKind == 1 || c.exportKind == 2);
      EXPECT_EQ(registrator.Pupil() != nullptr, c.exportKind == 1 || c.exportKind == 3);
      EXPECT_TRUE(runner.CheckData());
    }
    // Releasing the runner releases its data objects.
    EXPECT_EQ(journal.size(), 2 * c.made.size());
  }
}

TEST_F(NeltMarvaRunnerTest, DataObjectsGetTheRunDefaults) {
  TNeltMarvaRunner runner(Rec(1, nullptr), Kinds());
  for (TMarvaDataObject* object : {runner.Registrator().Department(), runner.Registrator().Pupil()}) {
    const TDefFieldsValRec& def = static_cast<TFakeDataObject*>(object)->DefFieldsVal();
    EXPECT_EQ(def.SchoolId, 17);
    EXPECT_EQ(def.StudyYearId, 2024);
    EXPECT_EQ(def.CabinetId, "CAB1");
    EXPECT_EQ(def.CabinetName, "Кабінет 1");
    EXPECT_EQ(def.ExportKind, 1);
    EXPECT_EQ(def.Messager, messager_);
  }
}

TEST_F(NeltMarvaRunnerTest, ClassesAndPupilsRunKlaskBeforeKadrAndCommitClassesFirst) {
  TStringList files{File("klask.DBF"), File("kadr.DBF")};
  {
    TNeltMarvaRunner runner(Rec(1, &files), Kinds());
    ASSERT_EQ(runner.Tables().size(), 2u);
    EXPECT_EQ(runner.Tables()[0]->TableName(), "klask");
    EXPECT_EQ(runner.Tables()[1]->TableName(), "kadr");
    for (const auto& table : runner.Tables()) {
      EXPECT_EQ(table->DatabaseName(), "the source base");
      EXPECT_FALSE(table->Active());
    }
    EXPECT_EQ(messager_->baseNameCalls, 2) << "asked once per table";
    EXPECT_TRUE(Run(runner));
  }
  const TLines expected = {
      "make department",         "make pupil",
      "check department klask",  "check pupil klask",
      "check department kadr",   "check pupil kadr",
      "import department klask", "import pupil klask",
      "import department kadr",  "import pupil kadr",
      "finish department klask", "commit department",
      "finish pupil klask",      "finish department kadr",
      "finish pupil kadr",       "commit pupil",
      "release department",      "release pupil",
  };
  EXPECT_EQ(journal, expected);
  const TLines report = {
      "message: heading department", "message: heading pupil", "summary: ", "summary: ", "summary: ", "summary: "};
  EXPECT_EQ(messager_->report, report) << "four empty summaries: two tables times two data objects";
}

TEST_F(NeltMarvaRunnerTest, ClassesOnlyTouchOnlyKlask) {
  TStringList files{File("klask.DBF")};
  TNeltMarvaRunner runner(Rec(2, &files), Kinds());
  EXPECT_TRUE(Run(runner));
  const TLines expected = {"make department", "check department klask", "import department klask",
                           "finish department klask", "commit department"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(messager_->report, (TLines{"message: heading department", "summary: "}));
}

TEST_F(NeltMarvaRunnerTest, PupilsOnlyHaveNoClassCheckHeading) {
  TStringList files{File("kadr.DBF")};
  TNeltMarvaRunner runner(Rec(3, &files), Kinds());
  EXPECT_TRUE(Run(runner));
  EXPECT_EQ(journal,
            (TLines{"make pupil", "check pupil kadr", "import pupil kadr", "finish pupil kadr", "commit pupil"}));
  EXPECT_EQ(messager_->report, (TLines{"message: heading pupil", "summary: "}));
}

TEST_F(NeltMarvaRunnerTest, WithoutSourceFilesTheRunDoesNothing) {
  const TStringList none;
  for (const TStringList* files : {static_cast<const TStringList*>(nullptr), &none}) {
    journal.clear();
    TNeltMarvaRunner runner(Rec(1, files), Kinds());
    EXPECT_TRUE(runner.Tables().empty());
    EXPECT_TRUE(Run(runner));
    EXPECT_EQ(journal, (TLines{"make department", "make pupil"}));
  }
  EXPECT_EQ(messager_->baseNameCalls, 0);
  EXPECT_TRUE(messager_->report.empty());
}

TEST_F(NeltMarvaRunnerTest, AFailedCheckStopsEveryFurtherCheck) {
  TStringList files{File("klask.DBF"), File("kadr.DBF")};
  department.checkFails = true;
  {
    TNeltMarvaRunner runner(Rec(1, &files), Kinds());
    EXPECT_FALSE(Run(runner));
  }
  EXPECT_EQ(journal,
            (TLines{"make department", "make pupil", "check department klask", "release department", "release pupil"}));
  EXPECT_EQ(messager_->report, (TLines{"message: heading department", "message: error department"}));
}

TEST_F(NeltMarvaRunnerTest, APupilCheckFailureOnTheSecondTableStopsTheRun) {
  TStringList files{File("klask.DBF"), File("kadr.DBF")};
  pupil.checkFails = true;
  TNeltMarvaRunner runner(Rec(1, &files), Kinds());
  EXPECT_FALSE(runner.CheckData());
  EXPECT_EQ(journal.back(), "check pupil kadr");
  EXPECT_EQ(messager_->report,
            (TLines{"message: heading department", "message: heading pupil", "message: error pupil"}));
}

TEST_F(NeltMarvaRunnerTest, AnErrorInTheImportStopsTheRestOfThePhase) {
  TStringList files{File("klask.DBF"), File("kadr.DBF")};
  department.importThrows = true;
  TNeltMarvaRunner runner(Rec(1, &files), Kinds());
  ASSERT_TRUE(runner.CheckData());
  journal.clear();
  EXPECT_THROW(runner.ImportData(), EDatabaseError);
  EXPECT_EQ(journal, TLines{"import department klask"});
}

TEST_F(NeltMarvaRunnerTest, ADataObjectThatCannotBeMadeFailsTheRunBeforeAnyTable) {
  TStringList files{File("klask.DBF"), File("kadr.DBF")};
  pupil.constructionThrows = true;
  EXPECT_THROW(TNeltMarvaRunner(Rec(1, &files), Kinds()), EDatabaseError);
  EXPECT_EQ(journal, (TLines{"make department", "release department"}));
  EXPECT_EQ(messager_->baseNameCalls, 0);
}

TEST_F(NeltMarvaRunnerTest, AMissingSourceFileFailsTheRunAfterTellingTheUser) {
  ScopedRecordingUi ui;
  TStringList files{File("klask.DBF"), File("nothere.DBF")};
  EXPECT_THROW(TNeltMarvaRunner(Rec(1, &files), Kinds()), EAbort);
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].what, "message");
  EXPECT_EQ(ui->shown[0].text, "Не існує таблиця - " + File("nothere.DBF"));
}

// A registrator whose list refuses the pupil object.
class TRefusingRegistrator : public TMarvaDataRegistrator {
 public:
  using TMarvaDataRegistrator::TMarvaDataRegistrator;
  void AddData(std::unique_ptr<TMarvaDataObject>& dataObject) override {
    if (++calls == 2) throw std::bad_alloc();
    TMarvaDataRegistrator::AddData(dataObject);
  }
  int calls = 0;
};

TEST_F(NeltMarvaRunnerTest, AnObjectTheListCannotTakeIsReleasedAndTheRunGoesOnWithoutIt) {
  TStringList files{File("klask.DBF"), File("kadr.DBF")};
  TNeltMarvaRunner runner(Rec(1, &files), Kinds());
  journal.clear();
  TRefusingRegistrator registrator(runner);
  registrator.RegisterDataObjects(Kinds());
  EXPECT_EQ(journal, (TLines{"make department", "make pupil", "release pupil"}));
  EXPECT_NE(registrator.Department(), nullptr);
  EXPECT_EQ(registrator.Pupil(), nullptr);
  EXPECT_EQ(registrator.DataObjectCount(), 1);
  journal.clear();
  for (const auto& table : runner.Tables()) EXPECT_TRUE(registrator.CheckTable(*table));
  EXPECT_EQ(journal, (TLines{"check department klask", "check department kadr"}));
}

TEST_F(NeltMarvaRunnerTest, AKindWithoutAFactoryIsAProgrammingError) {
  TMarvaDataKinds kinds = Kinds();
  kinds.Pupil = nullptr;
  EXPECT_THROW(TNeltMarvaRunner(Rec(3, nullptr), kinds), EAssertionFailed);
  EXPECT_NO_THROW(TNeltMarvaRunner(Rec(2, nullptr), kinds));
}

}  // namespace
