#include "import/AliasODBCWorker.h"

#include "core/Errors.h"
#include "core/ProcessMark.h"
#include "core/Text.h"
#include "platform/registry/RegistryHive.h"
#include "shared/RandomGenerator.h"

namespace {

constexpr const char* kOdbcIniKey = "\\Software\\ODBC\\ODBC.INI";
constexpr const char* kDataSourceListKey = "\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources";
// The driver's location is written as it stands on the machines the data sources
// were first made for; the driver manager of this platform finds its driver by name.
constexpr const char* kDriverFile = "C:\\WINNT\\system32\\vfpodbc.dll";

// The value of a data source this program made that names the process owning it.
constexpr const char* kOwnerValue = "Nelt3MarvaOwner";

std::unique_ptr<TRegistry> CurrentUserRegistry() { return std::make_unique<TRegistry>(); }

}  // namespace

CAliasODBCWorker::CAliasODBCWorker(const std::string& path, bool createDataSource)
    : CAliasODBCWorker(path, createDataSource, CurrentUserRegistry) {}

CAliasODBCWorker::CAliasODBCWorker(const std::string& path, bool createDataSource, const TRegistryFactory& makeRegistry)
    : createDataSource_(createDataSource), baseName_(path) {
  if (!createDataSource_) return;
  Assert(!path.empty(), "CAliasODBCWorker.Create: шлях не вказаний\r\n");
  registry_ = makeRegistry();
  baseName_ = "ODBC" + RandomKey();
  dataSourceKeyPath_ = std::string(kOdbcIniKey) + "\\" + baseName_;
  dataSourceListKeyPath_ = kDataSourceListKey;
  // The owner first: from the moment the key has a value, a later run can tell whose it is.
  values_ = TStringList{std::string(kOwnerValue) + "=" + ThisProcessMark(),
                        "BackgroundFetch=Yes",
                        "Collate=Machine",
                        "Deleted=Yes",
                        "Description=",
                        std::string("Driver=") + kDriverFile,
                        "Exclusive=No",
                        "Null=Yes",
                        "SetNoCountOn=No",
                        "SourceDB=" + Trim(path),
                        "SourceType=DBF"};
}

CAliasODBCWorker::~CAliasODBCWorker() { RemoveDataSource(); }

std::string CAliasODBCWorker::GetBaseName() {
  if (!createDataSource_) return baseName_;
  const std::string keyNotCreated = "CAliasODBCWorker.GetBaseName: ключ не создан\r\n";
  // What runs killed outright left behind goes before a new data source is added.
  RemoveDataSourcesOfEndedRuns(registry_->HiveFile());
  Assert(registry_->OpenKey(dataSourceListKeyPath_, false), keyNotCreated);
  registry_->WriteString(baseName_, kDriverDescription);
  try {
    Assert(registry_->OpenKey(dataSourceKeyPath_, true), keyNotCreated);
    for (int i = 0; i < values_.Count(); ++i) registry_->WriteString(values_.Name(i), values_.ValueFromIndex(i));
  } catch (const std::exception&) {
    // A half-made data source must not stay in the list; the name is still handed
    // back, and opening tables through it fails where the caller reports it.
    if (registry_->OpenKey(dataSourceListKeyPath_, false)) registry_->DeleteValue(baseName_);
  }
  registry_->CloseKey();
  return baseName_;
}

void CAliasODBCWorker::RemoveDataSource() {
  if (!createDataSource_ || !registry_) return;
  // Removal runs on release: nothing may escape it, and nothing is reported.
  try {
    if (registry_->OpenKey(dataSourceListKeyPath_, false)) {
      registry_->DeleteValue(baseName_);
      registry_->CloseKey();
    }
  } catch (const std::exception&) {
  }
  try {
    registry_->DeleteKey(dataSourceKeyPath_);
  } catch (const std::exception&) {
  }
}

void RemoveDataSourcesOfEndedRuns(const std::filesystem::path& hive) {
  // A data source without an owner is not this program's to remove.
  const auto removeEnded = [](TRegKey& root) {
    TRegKey* odbcIni = &root;
    for (const std::string& part : SplitKeyPath(kOdbcIniKey)) {
      odbcIni = odbcIni->FindSubKey(part);
      if (odbcIni == nullptr) return false;
    }
    std::vector<std::string> ended;
    for (const auto& key : odbcIni->SubKeys()) {
      const TRegValue* owner = key->FindValue(kOwnerValue);
      if (owner != nullptr && owner->type == TRegDataType::rdString && MarkedProcessEnded(owner->text))
        ended.push_back(key->Name());
    }
    TRegKey* list = odbcIni->FindSubKey(SplitKeyPath(kDataSourceListKey).back());
    for (const std::string& name : ended) {
      odbcIni->RemoveSubKey(name);
      if (list != nullptr) list->RemoveValue(name);
    }
    return !ended.empty();
  };
  try {
    // No registry file, no data source: nothing is made for the look.
    if (std::filesystem::exists(hive)) UpdateHive(hive, removeEnded);
  } catch (const std::exception&) {
    // The hive is reported by what uses it next.
  }
}

void RemoveDataSourcesOfEndedRuns() {
  try {
    RemoveDataSourcesOfEndedRuns(RegistryHivePath());
  } catch (const std::exception&) {
    // No place for a registry file: no data source to remove either.
  }
}
