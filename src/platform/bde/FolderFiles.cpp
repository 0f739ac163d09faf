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
                     "the files " + files[0].filename().string() + " and " + files[1].filename().string() +
                         " differ only in letter case; which of them is meant cannot be told");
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
