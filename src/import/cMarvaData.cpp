#include "import/cMarvaData.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "data/dataMain.h"
#include "import/ImportProgress.h"
#include "platform/bde/Table.h"
#include "platform/ui/UiServices.h"
#include "shared/libDOA.h"
#include "shared/libDialogs.h"

TAbstractMarvaData::TAbstractMarvaData(const TDefFieldsValRec& defFieldsVal) : defFieldsVal_(defFieldsVal) {
  Assert(dmMain != nullptr, "TAbstractMarvaData.Create: немає модуля даних з сесією\r\n");
  Assert(defFieldsVal_.Messager != nullptr, "TAbstractMarvaData.Create: немає отримувача звіту\r\n");
  SetSession(&dmMain->ossnMain);
  CachedUpdates = true;
  AutoCalcFields = false;
  CommitOnPost = false;
  LockingMode = TLockingMode::lmNone;
}

TAbstractMarvaData::~TAbstractMarvaData() = default;

void TAbstractMarvaData::CompleteCreation() {
  InitSQL();
  InitFieldMap();
}

bool TAbstractMarvaData::CheckSource(TTable& /*table*/) { return true; }

void TAbstractMarvaData::ImportSource(TTable& /*table*/) {
  std::string summary;
  GetSummary(summary);
  Messager().AddSummary(summary);
}

void TAbstractMarvaData::FinishSource(TTable& /*table*/) {
  std::string summary;
  GetSummary(summary);
  Messager().AddSummary(summary);
}

std::string TAbstractMarvaData::GetSourceFieldName(const std::string& fieldName) const {
  return fieldMap_.GetSourceFieldName(fieldName);
}

std::string TAbstractMarvaData::GetFieldCaption(const std::string& fieldName) const {
  return fieldMap_.GetFieldCaption(fieldName);
}

TMarvaFieldMap::TGetDefaultValue TAbstractMarvaData::DefaultGetter() {
  return [this](const std::string& name, Variant& value) { GetDefaultValue(name, value); };
}

Variant TAbstractMarvaData::GetSourceValue(const TDataSet* source, const std::string& fieldName) {
  return fieldMap_.GetSourceValue(source, fieldName, DefaultGetter());
}

std::string TAbstractMarvaData::MakeRequiredFieldMessage(const TDataSet* source, const TField& field) const {
  return ::MakeRequiredFieldMessage(RecordKind(), source, field.FieldName(), fieldMap_);
}

std::vector<std::string> TAbstractMarvaData::SourceFieldNames() const {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(FieldCount()));
  for (int i = 0; i < FieldCount(); ++i) names.push_back(GetSourceFieldName(Fields()[i].FieldName()));
  return names;
}

void TAbstractMarvaData::ApplyDefault(TField& field) { ApplyDefaultValue(field, DefaultGetter()); }

std::optional<Variant> TAbstractMarvaData::DefaultToStore(const TField& field) {
  return ::DefaultToStore(field.FieldName(), DefaultGetter());
}

bool TAbstractMarvaData::LocateByFilter(const std::string& filterText) {
  SetFiltered(false);
  SetFilter(filterText);
  SetFiltered(true);
  First();
  return !IsEmpty();
}

void TAbstractMarvaData::SaveCache(const TTable& table) {
  writingTable_ = table.TableName();
  rowsWritten_ = rowsInserted_ = rowsUpdated_ = 0;
  const bool mayWrite = lockedTable_.empty() || TargetUnchangedSinceOpen();
  if (!mayWrite || !SaveDataSets({this}, true, true)) writeFailed_ = true;
  saved_ = true;
}

std::string TAbstractMarvaData::ResultLine() const {
  if (!saved_) return {};
  if (!writeFailed_) return WrittenLine();
  return std::string(RecordKind() == TMarvaRecordKind::Department ? "Навчальні класи" : "Учні") +
         ": запис відкочено, нічого не збережено";
}

void TAbstractMarvaData::OpenLocked(const std::string& table) {
  lockedTable_ = table;
  LockTarget();
  Open();
  targetRowsAtOpen_ = TargetRows();
}

void TAbstractMarvaData::LockTarget() { dmMain->ossnMain.ExecSQL("lock table " + lockedTable_ + " in exclusive mode"); }

int64_t TAbstractMarvaData::TargetRows() {
  return OpenQuery("select count(*) n from " + lockedTable_, {}, dmMain->ossnMain, {})->Field("N").AsInteger();
}

bool TAbstractMarvaData::TargetUnchangedSinceOpen() {
  try {
    LockTarget();
    if (TargetRows() == targetRowsAtOpen_) return true;
    dmMain->ossnMain.Rollback();
    MessageDialog(Format("Поки імпорт читав таблицю %s, інший запуск записав у неї рядки: нічого з цього виду "
                         "даних не записано, запустіть імпорт ще раз.",
                         {lockedTable_}),
                  mkError, mbOK, "Помилка");
  } catch (const EOracleError& error) {
    dmMain->ossnMain.Rollback();
    MessageDialog(std::string("Таблиця ") + lockedTable_ + " зайнята іншим запуском: нічого з цього виду даних не " +
                      "записано.\r\n" + error.what(),
                  mkError, mbOK, "Помилка");
  }
  return false;
}

bool TAbstractMarvaData::ApplyRecord(char action, std::string& newRowId) {
  const bool applied = TOracleDataSetEx::ApplyRecord(action, newRowId);
  if (action == 'I') ++rowsInserted_;
  if (action == 'U') ++rowsUpdated_;
  ReportImportProgress({TImportProgress::TPhase::Write, writingTable_, ++rowsWritten_, 0});
  return applied;
}

void TAbstractMarvaData::ReportChecking(const TTable& table) const {
  ReportImportProgress({TImportProgress::TPhase::Check, table.TableName(), 0, 0});
}

void TAbstractMarvaData::ReportImported(const TTable& table, int done) const {
  ReportImportProgress({TImportProgress::TPhase::Import, table.TableName(), done, table.RecordCount()});
}

bool OpenAtFirstRecord(TDataSet& dataSet) {
  if (!dataSet.Active()) dataSet.Open();
  if (dataSet.IsEmpty()) return false;
  dataSet.First();
  return true;
}
