#pragma once

#include "forms/ButtonEdit.h"
#include "forms/KeyComboBox.h"
#include "forms/RadioGroup.h"
#include "forms/fTemplateWizardSmall.h"
#include "import/ImportFlow.h"
#include "import/cNeltMarvaRunner.h"

class TdmSynonym;

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <string>
#include <vector>

// The program's main window: the import wizard. It logs on once it is up (on
// the session of dmMain, with the synonym script of `synonyms`), then
// walks the user through the explanation, the run parameters, the summary of
// the source records and the result of the run. What the pages decide is the
// import flow's; the window shows the pages, reads its controls into the flow
// and shows what the flow reports.
class TfrmMainNeltMarva : public TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  // `kinds` are the data objects a run makes; `synonyms` outlives the window.
  TfrmMainNeltMarva(TMarvaDataKinds kinds, const TdmSynonym& synonyms, QWidget* parent = nullptr);
  ~TfrmMainNeltMarva() override;

  QWidget* tsAboutExport;
  QLabel* lblAboutCaption;
  QPlainTextEdit* memFirst;

  QLabel* lblZipDataCaption;
  QLabel* lbSchoolNameTo;
  QLineEdit* dbeSchoolNameTo;
  QLabel* lbStudyYear;
  TKeyComboBox* dbcbStudyYear;
  TRadioGroup* rgExportKind;
  QLabel* lblLogDirectory;
  TButtonEdit* dbeNelt3Directory;
  TRadioGroup* rgSourceKind;

  QLabel* lblFin;
  QPlainTextEdit* mmResult;

  QLabel* Label1;
  QPlainTextEdit* memResult;
  // What the last run stored, one line per kind.
  QLabel* lblRunResult;

  // The lines of the requirements text on the first page.
  static const std::vector<std::string>& RequirementsText();

  TImportFlow& Flow() { return *flow_; }
  const TImportFlow& Flow() const { return *flow_; }

  // On the parameters page only with a folder; everywhere else.
  bool CanGoNext() const;

  // The logon, the session's set-up and the check of the storage schema; posted
  // by the creation, so it runs once the window is up and every module exists.
  void ConnectToDatabase();

  void btnNextClick() override;
  void btnPreviousClick() override;
  // The folder field's ellipsis: a new folder choice.
  void dbeNelt3DirectoryEditButtons0Click();

  // Leaving the parameters page forward stays there unless the run parameters
  // could be collected.
  int GetNextPageIndex(int index) override;
  // The run, under the wait window; its report goes to memResult.
  void Execute() override;

 protected:
  void FormCreate() override;
  void PageShown(QWidget* page) override;

 private:
  void BuildAboutPage();
  void BuildStartPage();
  void BuildFinishPage();
  void BuildResultPage();
  // Makes room for texts that a font wider than the designed one needs.
  void FitPagesToTexts();

  // The source side of the run parameters read from the page, then the target's.
  bool CollectRunParameters();
  // The folder browse dialog; cancelled, it clears a folder that no longer exists.
  void SelectNelt3Directory();
  // The study years with the current one, and the school.
  void tsStartShow();
  void tsFinishShow();
  // memResult shows the whole report of the session.
  void ShowReport();

  TMarvaDataKinds kinds_;
  const TdmSynonym& synonyms_;
  std::unique_ptr<TImportFlow> flow_;
};
