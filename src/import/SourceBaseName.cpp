#include "import/SourceBaseName.h"

#include "core/Text.h"

TSourceBaseName::TSourceBaseName() { database_.SetLoginPrompt(false); }

TSourceBaseName::~TSourceBaseName() {
  database_.Close();
  aliasWorker_.reset();
}

void TSourceBaseName::SetFolder(const std::string& folder) {
  folder_ = folder;
  name_.clear();
}

std::string TSourceBaseName::Get() {
  if (!Trim(name_).empty()) return name_;
  aliasWorker_.reset();
  aliasWorker_ = std::make_unique<CAliasODBCWorker>(folder_, useOdbc_);
  name_ = aliasWorker_->GetBaseName();
  if (useOdbc_) {
    database_.Close();
    database_.SetDatabaseName(name_);
    database_.SetDosCodePage(dosCodePage_);
    database_.Open();
  }
  return name_;
}
