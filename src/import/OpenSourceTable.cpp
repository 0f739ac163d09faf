#include "import/OpenSourceTable.h"

#include "platform/bde/FolderFiles.h"
#include "platform/ui/UiServices.h"

std::unique_ptr<TTable> OpenSourceTable(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
  const std::string bareName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  if (bareName.empty() || !FindFileNoCase(folder.empty() ? "." : folder, bareName)) {
    Ui().ShowMessage("Не існує таблиця - " + fileName);
    return nullptr;
  }
  auto table = std::make_unique<TTable>();
  table->SetTableType(TTableType::ttFoxPro);
  table->Close();
  table->SetDatabaseName(folder);
  const size_t dot = bareName.find_last_of('.');
  table->SetTableName(dot == std::string::npos || dot == 0 ? bareName : bareName.substr(0, dot));
  return table;
}
