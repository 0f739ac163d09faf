#pragma once

#include "core/Variant.h"
#include "platform/bde/SourceLocation.h"
#include "platform/db/Field.h"

#include <string>
#include <vector>

struct sqlite3;

// Local SQL over the DBF tables of one folder, run in an in-memory SQLite
// database. A table is loaded the first time a statement names it (the name
// SQLite reports as missing is looked up as a file of the folder), so only the
// tables a statement uses are read. `upper` upper-cases Cyrillic as well as
// Latin letters. Result columns that are table columns keep their DBF types (a
// D column comes back as a date); computed columns take the type of their values.
class LocalSqlEngine {
 public:
  struct Result {
    std::vector<TFieldDef> columns;
    std::vector<std::vector<Variant>> rows;
  };

  // Throws EDBEngineError 8456 (kEngineMissing) when SQLite cannot be started.
  explicit LocalSqlEngine(TSourceLocation location);
  ~LocalSqlEngine();
  LocalSqlEngine(const LocalSqlEngine&) = delete;
  LocalSqlEngine& operator=(const LocalSqlEngine&) = delete;

  // Runs one statement; EDBEngineError for a statement SQLite refuses or a
  // table that does not exist or cannot be read.
  Result Run(const std::string& sql);

 private:
  void LoadTable(const std::string& tableName);
  [[noreturn]] void Fail(const std::string& what) const;

  TSourceLocation location_;
  sqlite3* db_ = nullptr;
  std::vector<std::string> loaded_;
};
