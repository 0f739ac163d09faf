#include "import/AliasODBCWorker.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "shared/RandomGenerator.h"

namespace {

constexpr const char* kOdbcIniKey = "\\Software\\ODBC\\ODBC.INI";
constexpr const char* kDataSourceListKey = "\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources";
// The driver's location is written as it stands on the machines the data sources
// were first made for; the driver manager of this platform finds its driver by name.
constexpr const char* kDriverFile = "C:\\WINNT\\system32\\vfpodbc.dll";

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
  values_ = TStringList{"BackgroundFetch=Yes",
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
