#include "platform/bde/FolderFiles.h"

#include "core/Text.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

std::optional<fs::path> FindFileNoCase(const fs::path& folder, std::string_view fileName) {
  std::error_code error;
  const fs::path exact = folder / fs::path(fileName);
  if (fs::is_regular_file(exact, error)) return exact;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (SameText(it->path().filename().string(), fileName) && it->is_regular_file(error)) return it->path();
  }
  return std::nullopt;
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
