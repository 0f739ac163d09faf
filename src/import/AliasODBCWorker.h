#pragma once

#include "core/StringList.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Part of the runner's unit: the temporary per-user ODBC data source of a source
// folder. With the create flag the worker registers a data source named "ODBC"
// plus a random key for the folder and removes it again when released; without it
// the worker only hands back the folder as the database name.
class CAliasODBCWorker {
 public:
  using TRegistryFactory = std::function<std::unique_ptr<TRegistry>()>;

  static constexpr const char* kDriverDescription = "Microsoft Visual FoxPro Driver";

  // Writes nothing yet. With the create flag an empty path is an assertion failure.
  CAliasODBCWorker(const std::string& path, bool createDataSource);
  // The same, with the registry accessor made by `makeRegistry` (the current
  // user's hive by default).
  CAliasODBCWorker(const std::string& path, bool createDataSource, const TRegistryFactory& makeRegistry);
  // Removes the data source when the create flag is set; registry failures are ignored.
  virtual ~CAliasODBCWorker();
  CAliasODBCWorker(const CAliasODBCWorker&) = delete;
  CAliasODBCWorker& operator=(const CAliasODBCWorker&) = delete;

  // With the create flag: registers the data source and gives its name. Without:
  // the path given at creation, unchanged. Called once per worker.
  std::string GetBaseName();

 private:
  void RemoveDataSource();

  std::unique_ptr<TRegistry> registry_;
  bool createDataSource_;
  std::string dataSourceKeyPath_;
  std::string dataSourceListKeyPath_;
  TStringList values_;
  std::string baseName_;
};

// Removes, in one locked change of the hive, the data sources workers registered
// whose runs have ended without removing them (killed outright); those of live
// runs, of other machines and those not made here stay. Registry failures are
// ignored: a hive that cannot be changed now fails a later registration, where
// it is reported. Every registration does it first; the current user's hive
// without `hive`.
void RemoveDataSourcesOfEndedRuns(const std::filesystem::path& hive);
void RemoveDataSourcesOfEndedRuns();
