#include "import/ImportFlow.h"

#include "core/Format.h"
#include "data/dataMain.h"
#include "platform/bde/DataSource.h"
#include "platform/bde/FolderFiles.h"
#include "platform/bde/Query.h"
#include "platform/bde/Table.h"
#include "platform/ui/UiServices.h"
#include "shared/PathNames.h"
#include "shared/libDOA.h"
#include "shared/libDialogs.h"
#include "shared/uDB.h"

#include <filesystem>

namespace {

// Every message of the wizard's flow is an error dialog with the OK button alone.
void ShowFlowMessage(const std::string& text) { MessageDialog(text, mkError, mbOK, "Помилка"); }

TOracleSession& TargetSession() {
  Assert(dmMain != nullptr, "TImportFlow: немає модуля даних з сесією\r\n");
  return dmMain->ossnMain;
}

// A one-row query of the parameters page; nullptr when it gives no row, or a row
// whose `keyColumn` is null: a setting read from dual always gives a row, and a
// school or study year without its key is as absent as one without a row.
std::unique_ptr<TOracleQuery> QueryRow(const std::string& sql, const std::string& keyColumn) {
  std::unique_ptr<TOracleQuery> query = OpenQuery(sql, {}, TargetSession(), {});
  return query->Eof() || query->FieldIsNull(keyColumn) ? nullptr : std::move(query);
}

// The files that `fileName` names in any letter case.
std::vector<std::filesystem::path> FilesOf(const std::string& fileName) {
  const std::filesystem::path path(fileName);
  return FilesNamedNoCase(path.parent_path(), path.filename().string());
}

}  // namespace

TImportFlow::TImportFlow() = default;

int32_t TImportFlow::TStudyYearChoice::SelectedKey() const {
  if (ItemIndex < 0 || ItemIndex >= KeyItems.Count())
    throw EConvertError(Format("Не вибрано навчальний рік (індекс %d)", {ItemIndex}));
  return static_cast<int32_t>(Variant(KeyItems[ItemIndex]).AsInteger());
}

TImportFlow::TStudyYearChoice TImportFlow::LoadStudyYears() {
  TOracleDataSet odsStudyYear(&TargetSession());
  odsStudyYear.SetName("odsStudyYear");
  odsStudyYear.ReadOnly = true;
  odsStudyYear.SQL().SetText(
      "select study_year_id, \r\n  study_year_name       \r\nfrom dict_study_year\r\nwhere is_used = 1\r\n"
      "order by study_year_name");
  TStringList nameKeys;
  LoadDictionary(odsStudyYear, nameKeys, "STUDY_YEAR_NAME", "", "STUDY_YEAR_ID");
  TStudyYearChoice choice;
  FillComboKeyItems(choice.Items, choice.KeyItems, nameKeys);
  choice.ItemIndex = choice.KeyItems.IndexOf(GetCurrentStudyYear());
  return choice;
}

std::string TImportFlow::GetCurrentStudyYear() {
  const auto row = QueryRow("select pck_setting.get_study_year study_year\r\n  from dual", "STUDY_YEAR");
  if (!row) {
    ShowFlowMessage("Увага! В настройках не визначено навчальний рік");
    return "0";
  }
  return row->FieldAsString("STUDY_YEAR");
}

std::string TImportFlow::LoadSchool() {
  const auto row = QueryRow(
      "select pck_setting.get_school_id school_id,\r\n       pck_setting.get_school_name school_name\r\n  from dual",
      "SCHOOL_ID");
  if (!row) {
    ShowFlowMessage("Увага! В настройках не визначена школа");
    return {};
  }
  runParams_.SchoolId = static_cast<int32_t>(row->Field("SCHOOL_ID").AsInteger());
  return row->FieldAsString("SCHOOL_NAME");
}

bool TImportFlow::GetDefaultCabinet() {
  const auto row =
      QueryRow("select c.cabinet_id, c.cabinet_name\r\n  from cabinet c\r\n where rownum = 1", "CABINET_ID");
  if (!row) {
    ShowFlowMessage(
        "Увага! В школі не знайдено жодного кабінету\r\n(для експорту даних по класах необхідна наявність \r\n"
        "хочя б одного кабінету. Створіть кабінет).\r\nЕкспорт даних неможливий");
    return false;
  }
  runParams_.CabinetId = row->FieldAsString("CABINET_ID");
  runParams_.CabinetName = row->FieldAsString("CABINET_NAME");
  return true;
}

bool TImportFlow::CollectRunParameters(uint8_t exportKind, const TStudyYearChoice& years) {
  runParams_.StudyYearId = years.SelectedKey();
  if (!CollectSourceParameters(exportKind)) return false;
  return exportKind == 3 || GetDefaultCabinet();
}

void TImportFlow::SetNelt3Directory(const std::string& folder) { sourceBaseName_.SetFolder(folder); }

uint8_t TImportFlow::ExportKindOfItem(int itemIndex) {
  return itemIndex >= 0 && itemIndex <= 2 ? static_cast<uint8_t>(itemIndex + 1) : 0;
}

bool TImportFlow::CollectSourceParameters(uint8_t exportKind) {
  // The flow is the run's messager but not owned by it: an empty owner.
  runParams_.Messager = IExpImpMessagerPtr(IExpImpMessagerPtr(), this);
  runParams_.ExportKind = exportKind;
  runParams_.Nelt3Directory = Nelt3Directory();
  sourceFiles_ = std::make_unique<TStringList>();
  runParams_.SourceFiles = sourceFiles_.get();
  return BuildSourceFileList(*sourceFiles_);
}

std::string TImportFlow::SourceFolder() const { return RemoveTrailingBackslash(Nelt3Directory()) + kPathSeparator; }

bool TImportFlow::BuildSourceFileList(TStringList& list) const {
  const std::string folder = SourceFolder();
  switch (runParams_.ExportKind) {
    case 1:
      list.Add(folder + "klask.DBF");
      list.Add(folder + "kadr.DBF");
      break;
    case 2: list.Add(folder + "klask.DBF"); break;
    case 3: list.Add(folder + "kadr.DBF"); break;
    default: break;
  }
  return CheckSourceFiles(&list);
}

bool TImportFlow::CheckSourceFiles(const TStringList* list) const {
  if (list == nullptr || list->IsEmpty()) return false;
  for (int i = 0; i < list->Count(); ++i) {
    const std::vector<std::filesystem::path> files = FilesOf((*list)[i]);
    if (files.size() == 1) continue;
    if (files.empty()) {
      ShowFlowMessage(
          Format("Увага! У вказаному каталозі \"%s\" \r\nвідсутні дані для експорту.\r\nЕкспорт даних неможливий",
                 {SourceFolder()}));
    } else {
      // Neither of two copies of one table can be taken for the other without a word.
      ShowFlowMessage(
          Format("Увага! У вказаному каталозі \"%s\" \r\nодна таблиця записана у двох файлах: "
                 "\"%s\" і \"%s\".\r\nЗалиште один з них.\r\nЕкспорт даних неможливий",
                 {SourceFolder(), files[0].filename().string(), files[1].filename().string()}));
    }
    return false;
  }
  return true;
}

std::string TImportFlow::CountSourceRecords() const {
  std::string result;
  if (sourceFiles_ == nullptr) return result;
  TDataSource link;
  TQuery query;
  query.SetDataSource(&link);
  for (int i = 0; i < sourceFiles_->Count(); ++i) {
    std::unique_ptr<TTable> table = OpenSourceTable((*sourceFiles_)[i]);
    if (!table) continue;
    link.SetDataSet(table.get());
    const bool classes = table->TableName() == "klask";
    query.SetDatabaseName(table->DatabaseName());
    query.SQL().SetText(classes ? "select count(*) qnt from klask" : "select count(*) qnt from kadr");
    query.Open();
    if (!result.empty()) result += "; ";
    result += (classes ? "навчальних класів: " : "учнів: ") + query.FieldByName("QNT").AsString();
    query.Close();
    link.SetDataSet(nullptr);
  }
  return result;
}

std::string TImportFlow::SummaryEngineErrorMessage(int nativeError) {
  switch (nativeError) {
    case EDBEngineError::kUnknownDatabase:
      return "Увага! Вказаний шлях до програми \"NELT3\" невірний або\r\nмістить в назві українські літери. Змінить "
             "назву або\r\nвкажіть правильний шлях до програми \"NELT3\".\r\nЕкспорт даних неможливий.";
    case EDBEngineError::kEngineMissing:
      return "Увага! На вашому комп'ютері не встановлена BDE-бібліотека!\r\nЕкспорт даних неможливий. Зверніться до "
             "адміністратора";
    default: return {};
  }
}

std::optional<std::vector<std::string>> TImportFlow::SummaryLines() const {
  try {
    std::vector<std::string> lines{""};
    for (std::string& line : SplitMemoLines(
             Format("В БД АС \"Marva\" з модуля \"NELT\" буде проекспортовано:\r\n%s.", {CountSourceRecords()})))
      lines.push_back(std::move(line));
    return lines;
  } catch (const EDBEngineError& error) {
    const std::string message = SummaryEngineErrorMessage(error.NativeError());
    if (message.empty()) throw;
    ShowFlowMessage(message);
    return std::nullopt;
  }
}

TImportFlow::TRunOutcome TImportFlow::Execute(const TMarvaDataKinds& kinds) {
  if (!CheckSourceFiles(sourceFiles_.get())) return TRunOutcome::NotRun;
  resultLines_.clear();
  committed_ = false;
  auto runner = std::make_unique<TNeltMarvaRunner>(runParams_, kinds);
  TRunOutcome outcome = TRunOutcome::CheckFailed;
  try {
    if (runner->CheckData()) {
      runner->ImportData();
      runner->FinishData();
      const TMarvaDataRegistrator& registrator = runner->Registrator();
      committed_ = registrator.AnyWriteCommitted();
      if (!registrator.AnyWriteFailed())
        outcome = TRunOutcome::Written;
      else
        outcome = committed_ ? TRunOutcome::PartlyWritten : TRunOutcome::WriteFailed;
    } else {
      resultLines_.push_back(kCheckFailedLine);
    }
    executed_ = true;
  } catch (...) {
    resultLines_ = runner->Registrator().ResultLines();
    committed_ = runner->Registrator().AnyWriteCommitted();
    runner.reset();
    SaveReportOrWarn();
    throw;
  }
  if (outcome != TRunOutcome::CheckFailed) resultLines_ = runner->Registrator().ResultLines();
  runner.reset();
  SaveReportOrWarn();
  return outcome;
}

TImportFlow::TRunOutcome TImportFlow::CheckOnly(const TMarvaDataKinds& kinds) {
  if (!CheckSourceFiles(sourceFiles_.get())) return TRunOutcome::NotRun;
  TNeltMarvaRunner runner(runParams_, kinds);
  return runner.CheckData() ? TRunOutcome::Checked : TRunOutcome::CheckFailed;
}

std::string TImportFlow::ReportFilePath() const { return SourceFolder() + kReportFileName; }

void TImportFlow::SaveReport() const { report_.SaveToFile(ReportFilePath()); }

void TImportFlow::SaveReportOrWarn() const {
  try {
    SaveReport();
  } catch (const std::exception& error) {
    // The file is a copy of the report the user is shown: what the run stored
    // stays stored, so a second run must not be provoked by an error here.
    MessageDialog(Format(kReportNotSaved, {error.what()}), mkWarning, mbOK, "Попередження");
  }
}
