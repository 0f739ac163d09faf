#pragma once

#include "core/Errors.h"
#include "core/StringList.h"
#include "import/ReportMemo.h"
#include "import/SourceBaseName.h"
#include "import/cNeltMarvaRunner.h"
#include "import/uNeltMarvaTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The import wizard's flow without its windows, driven by the wizard window and by
// the command line alike: the source side of the run parameters, the checks of the
// source files, the record counts of the summary, the run and its report. The flow
// is the run's report sink; the runs' references to it do not own it.
class TImportFlow : public IExpImpMessager {
 public:
  static constexpr const char* kReportFileName = "nelt3_marva.log";
  static constexpr const char* kCheckFailedLine = "Перевірку не пройдено: нічого не записано";
  // The warning when the report file cannot be saved; %s is the failure's text.
  static constexpr const char* kReportNotSaved = "Увага! Звіт не збережено у файл: %s";

  TImportFlow();
  TImportFlow(const TImportFlow&) = delete;
  TImportFlow& operator=(const TImportFlow&) = delete;

  // --- the target side of the parameters page, on the session of dmMain
  // The study-year box: names and their keys as decimal texts, in the order the
  // target gives them, and the entry of the current study year (-1 for none).
  struct TStudyYearChoice {
    TStringList Items;
    TStringList KeyItems;
    int ItemIndex = -1;
    // The selected entry's key; EConvertError when none is selected.
    int32_t SelectedKey() const;
  };
  // The study years in use, with the current one selected.
  TStudyYearChoice LoadStudyYears();
  // The current study year's key as text; "0" after telling the user that the
  // settings have none.
  std::string GetCurrentStudyYear();
  // Sets the run's SchoolId from the settings and gives the school's name; "" and
  // SchoolId unchanged after telling the user that the settings have no school.
  std::string LoadSchool();
  // The first cabinet of the school into the run record; false after telling the
  // user that there is none.
  bool GetDefaultCabinet();
  // Leaving the parameters page forward: the study year selected in `years`, the
  // source parameters of `exportKind` and, unless only pupils are imported, the
  // default cabinet. False when the wizard stays on the page.
  bool CollectRunParameters(uint8_t exportKind, const TStudyYearChoice& years);

  // --- what the user chose on the parameters page
  // A folder choice (the folder field's text): the source base name is worked out anew.
  void SetNelt3Directory(const std::string& folder);
  const std::string& Nelt3Directory() const { return sourceBaseName_.Folder(); }
  // The access mechanism: ODBC (the second item) or the folder directly.
  void SetUseOdbc(bool useOdbc) { sourceBaseName_.SetUseOdbc(useOdbc); }
  // How ODBC mode reads a table without code page mark: CP866 or CP1125 named,
  // or (the default) decided by each table's text.
  void SetDosCodePage(TUnmarkedText dosCodePage) { sourceBaseName_.SetDosCodePage(dosCodePage); }

  // The export kind of a radio item: item 0 gives 1, 1 gives 2, 2 gives 3, any other 0.
  static uint8_t ExportKindOfItem(int itemIndex);

  // The source part of leaving the parameters page forward: messager, export kind,
  // folder and a new list of source files, which must all exist. The target part
  // (study year, default cabinet) is the caller's.
  bool CollectSourceParameters(uint8_t exportKind);
  // Adds the files of the export kind to `list` (klask before kadr) under the
  // folder with one trailing separator removed and one put back; then CheckSourceFiles.
  bool BuildSourceFileList(TStringList& list) const;
  // True when the list holds names and every file exists once (letter case aside);
  // otherwise false, after telling the user which folder lacks them or which two
  // files hold one table (an absent or empty list says nothing).
  bool CheckSourceFiles(const TStringList* list) const;

  // "навчальних класів: N; учнів: M" for the source files, counted with local SQL on
  // each file's folder whatever the access mode; a missing file is skipped after
  // the opener told the user. Engine errors pass on.
  std::string CountSourceRecords() const;
  // The summary page's lines: an empty line and the count text. nullopt after the
  // user was told that the source engine cannot use the folder (native code 10018)
  // or is missing (8456): the wizard then closes. Other errors pass on.
  std::optional<std::vector<std::string>> SummaryLines() const;
  // The message for a source engine failure of the summary, "" for one without.
  static std::string SummaryEngineErrorMessage(int nativeError);

  // How a run ended.
  enum class TRunOutcome {
    NotRun,         // a source file was missing (the user was told)
    CheckFailed,    // the check phase refused a table: nothing imported
    WriteFailed,    // a kind's write was rolled back (the user was told): nothing of it stored
    PartlyWritten,  // a kind was committed, a later kind's write rolled back
    Written,        // every kind's rows were written and committed
    Checked,        // CheckOnly: every table passed its check
  };

  // The run: unless a source file is missing, a runner made from the run record and
  // `kinds`, its check and, when that passed, its import and finish; then the
  // report is saved. Errors of the run pass on after the report was saved; an
  // error while making the runner passes on without saving. A report file that
  // cannot be saved is a warning (kReportNotSaved) and changes no outcome: the
  // rows the run committed are stored all the same.
  TRunOutcome Execute(const TMarvaDataKinds& kinds);
  // The check phase alone, on a runner of its own: nothing is imported or written,
  // and the report is not saved.
  TRunOutcome CheckOnly(const TMarvaDataKinds& kinds);
  // True once a run ended without an error (also after a failed check).
  bool Executed() const { return executed_; }
  // True once the last run committed some kind's rows, also when it failed later.
  bool AnyKindCommitted() const { return committed_; }
  // What the last run stored, one line per kind ("Учні: записано 11, ..."), or
  // that its check let nothing be written; not part of the report file.
  const std::vector<std::string>& ResultLines() const { return resultLines_; }

  // --- IExpImpMessager: the result page's memo
  void AddMessage(const std::string& text) override { report_.Add(text); }
  void AddSummary(const std::string& text) override { report_.Add(text); }
  std::string GetSourceBaseName() override { return sourceBaseName_.Get(); }

  const TReportMemo& Report() const { return report_; }
  // The report file in the folder: the folder text with one trailing separator
  // removed, the separator and kReportFileName.
  std::string ReportFilePath() const;
  // Writes the whole memo to ReportFilePath, replacing the file.
  void SaveReport() const;

  TInitRunnerRec& RunParams() { return runParams_; }
  const TStringList* SourceFiles() const { return sourceFiles_.get(); }
  const TSourceBaseName& SourceBase() const { return sourceBaseName_; }

 private:
  // SaveReport, with a failure shown as the warning kReportNotSaved.
  void SaveReportOrWarn() const;
  // The folder the file names are built under, ending in the separator.
  std::string SourceFolder() const;

  TInitRunnerRec runParams_;
  std::unique_ptr<TStringList> sourceFiles_;
  TReportMemo report_;
  TSourceBaseName sourceBaseName_;
  bool executed_ = false;
  bool committed_ = false;
  std::vector<std::string> resultLines_;
};
