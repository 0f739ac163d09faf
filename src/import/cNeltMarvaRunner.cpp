#include "import/cNeltMarvaRunner.h"

#include "core/Errors.h"
#include "platform/bde/FolderFiles.h"
#include "platform/bde/Table.h"
#include "platform/ui/UiServices.h"

#include <filesystem>

namespace {

bool Serves(uint8_t exportKind, uint8_t first, uint8_t second) { return exportKind == first || exportKind == second; }

// The folder part of a file name with its trailing separator, where a Windows
// path keeps its backslash; "" for a bare file name.
std::string FolderWithSeparator(const std::filesystem::path& file) {
  std::string folder = file.parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::unique_ptr<TTable> OpenSourceTable(const std::string& fileName) {
  const std::filesystem::path path(fileName);
  // Folders copied from Windows hold KADR.DBF as often as kadr.DBF.
  if (!FindFileNoCase(path.parent_path(), path.filename().string())) {
    Ui().ShowMessage("Не існує таблиця - " + fileName);
    return nullptr;
  }
  auto table = std::make_unique<TTable>();
  table->SetTableType(TTableType::ttFoxPro);
  table->Close();
  table->SetDatabaseName(FolderWithSeparator(path));
  table->SetTableName(path.stem().string());
  return table;
}

// ---- TMarvaDataRegistrator ----

TMarvaDataRegistrator::TMarvaDataRegistrator(TNeltMarvaRunner& runner) : runner_(runner) {
  const TInitRunnerRec& initRec = runner_.InitRec();
  defFieldsVal_.SchoolId = initRec.SchoolId;
  defFieldsVal_.StudyYearId = initRec.StudyYearId;
  defFieldsVal_.CabinetId = initRec.CabinetId;
  defFieldsVal_.CabinetName = initRec.CabinetName;
  defFieldsVal_.ExportKind = initRec.ExportKind;
  defFieldsVal_.Messager = initRec.Messager;
}

void TMarvaDataRegistrator::RegisterDataObjects(const TMarvaDataKinds& kinds) {
  if (Serves(defFieldsVal_.ExportKind, 1, 2)) department_ = MakeDataObject(kinds.Department, "TMarvaDepartment");
  if (Serves(defFieldsVal_.ExportKind, 1, 3)) pupil_ = MakeDataObject(kinds.Pupil, "TMarvaPupil");
}

TMarvaDataObject* TMarvaDataRegistrator::MakeDataObject(const TMarvaDataFactory& factory, const char* kindName) {
  Assert(static_cast<bool>(factory),
         std::string("Розробнику, TMarvaDataRegistrator.RegisterDataObjects: немає ") + kindName + "\r\n");
  std::unique_ptr<TMarvaDataObject> dataObject = factory(defFieldsVal_);
  TMarvaDataObject* made = dataObject.get();
  try {
    AddData(dataObject);
  } catch (const std::exception&) {
    // The run goes on without an object the list could not take.
    return nullptr;
  }
  return made;
}

void TMarvaDataRegistrator::AddData(std::unique_ptr<TMarvaDataObject>& dataObject) {
  Assert(dataObject != nullptr, "TMarvaDataRegistrator.AddData: немає об'єкта\r\n");
  dataObjects_.push_back(std::move(dataObject));
}

bool TMarvaDataRegistrator::CheckTable(TTable& table) {
  bool result = true;
  for (size_t i = 0; i < dataObjects_.size() && result; ++i) result = dataObjects_[i]->CheckSource(table);
  return result;
}

void TMarvaDataRegistrator::ImportTable(TTable& table) {
  for (const auto& dataObject : dataObjects_) dataObject->ImportSource(table);
}

void TMarvaDataRegistrator::FinishTable(TTable& table) {
  for (const auto& dataObject : dataObjects_) dataObject->FinishSource(table);
}

// ---- TNeltMarvaRunner ----

TNeltMarvaRunner::TNeltMarvaRunner(const TInitRunnerRec& initRec, const TMarvaDataKinds& kinds) : initRec_(initRec) {
  registrator_ = std::make_unique<TMarvaDataRegistrator>(*this);
  registrator_->RegisterDataObjects(kinds);
  OpenSourceTables();
}

TNeltMarvaRunner::~TNeltMarvaRunner() = default;

void TNeltMarvaRunner::OpenSourceTables() {
  if (initRec_.SourceFiles == nullptr || initRec_.SourceFiles->IsEmpty()) return;
  const IExpImpMessagerPtr& messager = registrator_->DefFieldsVal().Messager;
  Assert(messager != nullptr, "TNeltMarvaRunner.OpenSourceTables: немає IExpImpMessager\r\n");
  for (int i = 0; i < initRec_.SourceFiles->Count(); ++i) {
    std::unique_ptr<TTable> table = OpenSourceTable((*initRec_.SourceFiles)[i]);
    // The user has just been told which table is missing; nothing more to show.
    if (!table) throw EAbort();
    table->SetDatabaseName(messager->GetSourceBaseName());
    tables_.push_back(std::move(table));
  }
}

bool TNeltMarvaRunner::CheckData() {
  bool result = true;
  for (size_t i = 0; i < tables_.size() && result; ++i) result = registrator_->CheckTable(*tables_[i]);
  return result;
}

void TNeltMarvaRunner::ImportData() {
  for (const auto& table : tables_) registrator_->ImportTable(*table);
}

void TNeltMarvaRunner::FinishData() {
  for (const auto& table : tables_) registrator_->FinishTable(*table);
}

std::vector<std::string> TMarvaDataRegistrator::ResultLines() const {
  std::vector<std::string> lines;
  for (const auto& dataObject : dataObjects_)
    if (std::string line = dataObject->ResultLine(); !line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool TMarvaDataRegistrator::AnyWriteFailed() const {
  for (const auto& dataObject : dataObjects_)
    if (dataObject->WriteFailed()) return true;
  return false;
}

bool TMarvaDataRegistrator::AnyWriteCommitted() const {
  for (const auto& dataObject : dataObjects_)
    if (dataObject->WriteCommitted()) return true;
  return false;
}
