#include "DataSources.h"

#include "platform/registry/Registry.h"

std::vector<std::string> DataSourcesIn(const std::filesystem::path& hive) {
  TRegistry registry(hive);
  std::vector<std::string> found;
  if (registry.OpenKey("Software\\ODBC\\ODBC.INI\\ODBC Data Sources", false))
    for (const std::string& name : registry.GetValueNames()) found.push_back("listed " + name);
  if (registry.OpenKey("Software\\ODBC\\ODBC.INI", false))
    for (const std::string& name : registry.GetKeyNames())
      if (name != "ODBC Data Sources") found.push_back("key " + name);
  return found;
}
