#include "platform/bde/FolderFiles.h"

#include "core/Text.h"
#include "platform/bde/EngineErrors.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> FilesNamedNoCase(const fs::path& folder, std::string_view fileName) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (SameText(it->path().filename().string(), fileName) && it->is_regular_file(error)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<fs::path> FindFileNoCase(const fs::path& folder, std::string_view fileName) {
  const std::vector<fs::path> files = FilesNamedNoCase(folder, fileName);
  if (files.empty()) return std::nullopt;
  if (files.size() > 1)
    ThrowEngineError(kErrAmbiguousFile, folder,
                     "файли " + files[0].filename().string() + " і " + files[1].filename().string() +
                         " відрізняються лише регістром літер; не можна визначити, який із них мається на увазі");
  return files.front();
}

std::vector<fs::path> TableFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (SameText(it->path().extension().string(), ".dbf") && it->is_regular_file(error)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}
