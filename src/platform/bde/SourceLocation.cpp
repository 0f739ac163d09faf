#include "platform/bde/SourceLocation.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "platform/bde/Database.h"
#include "platform/registry/Registry.h"

#include <system_error>

std::optional<std::filesystem::path> DataSourceFolder(const std::string& name) {
  // A name with a separator is a path, never a data source; it must not reach
  // into other registry keys either.
  if (Trim(name).empty() || name.find_first_of("\\/") != std::string::npos) return std::nullopt;
  TRegistry registry;
  std::string folder;
  try {
    if (!registry.OpenKey("Software\\ODBC\\ODBC.INI\\" + name, false)) return std::nullopt;
    if (!SameText(registry.ReadString("SourceType"), "DBF")) return std::nullopt;
    folder = registry.ReadString("SourceDB");
  } catch (const ERegistryFileError&) {
    // A hive file this program cannot read names no data source; the logon has said so.
    return std::nullopt;
  }
  if (Trim(folder).empty()) return std::nullopt;
  return std::filesystem::path(folder);
}

TSourceLocation ResolveConnection(const std::string& databaseName) {
  std::error_code error;
  if (auto folder = DataSourceFolder(databaseName)) {
    if (!std::filesystem::is_directory(*folder, error))
      throw EDBEngineError(EDBEngineError::kUnknownDatabase, "Джерело даних " + databaseName + " вказує на каталог " +
                                                                 folder->string() + ", якого не існує");
    return {*folder, TUnmarkedText::DosByText};
  }
  // An empty name is the working folder, as for a table opened without a folder part.
  const std::filesystem::path folder =
      databaseName.empty() ? std::filesystem::path(".") : std::filesystem::path(databaseName);
  if (std::filesystem::is_directory(folder, error)) return {folder, TUnmarkedText::Windows1251};
  throw EDBEngineError(EDBEngineError::kUnknownDatabase,
                       "Невідома база даних: '" + databaseName + "' не є ні каталогом, ні відкритою базою даних");
}

TSourceLocation ResolveDatabaseName(const std::string& databaseName) {
  if (const TDatabase* open = FindOpenDatabase(databaseName)) return open->Location();
  return ResolveConnection(databaseName);
}
