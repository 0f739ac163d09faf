#include "shared/PathNames.h"

std::string RemoveTrailingBackslash(const std::string& folder) {
  if (!folder.empty() && folder.back() == kPathSeparator) return folder.substr(0, folder.size() - 1);
  return folder;
}
