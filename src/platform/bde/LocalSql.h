#pragma once

#include "core/Variant.h"
#include "platform/bde/SourceLocation.h"
#include "platform/db/Field.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class DbfFile;
struct sqlite3;
struct sqlite3_stmt;

// Local SQL over the DBF tables of one folder, run in an in-memory SQLite
// database. A table is created the first time a statement names it (the name
// SQLite reports as missing is looked up as a file of the folder), with every
// column of the file declared; its rows are then filled with only the columns
// the statements so far read, as SQLite's authorizer reports them while it
// prepares a statement (a count reads none, a check four of thirty). A later
// statement that reads more columns fills the table again with them; one that
// may write fills every column first, so what it changes is never lost to a
// refill. `upper` upper-cases Cyrillic as well as Latin letters; a statement
// that calls it gets an index on upper(column) for every text column it reads,
// so that the duplicate-code check, a self-join on upper(code) = upper(code),
// looks the partners of a class up instead of comparing every pair (2,000
// classes: four million pairs). SQLite plans that join with the index on the
// inner table, so its rows still come in the order of the outer one. Result
// columns that are table columns keep their DBF types (a D column comes back as
// a date); computed columns take the type of their values.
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
  // A folder table as SQLite holds it. The file stays mapped, so that a refill
  // reads the same file the first fill read.
  struct SourceTable {
    std::string name;
    std::unique_ptr<DbfFile> file;
    std::vector<bool> filledColumns;  // by field index
    std::vector<bool> upperIndexed;   // by field index: has an index on upper(column)
    bool hasRows = false;
  };

  // Prepares `sql`, creating the tables it names; records what it reads in reads_.
  sqlite3_stmt* Prepare(const std::string& sql);
  void CreateTable(const std::string& tableName);
  SourceTable* FindTable(const std::string& tableName);
  // Gives every table the rows and the columns the prepared statement needs.
  void FillTables(bool readOnly);
  void FillTable(SourceTable& table, const std::vector<bool>& columns);
  // An insert of `rows` rows of the row number and `fields` into the table.
  sqlite3_stmt* PrepareInsert(const SourceTable& table, const std::vector<size_t>& fields, size_t rows);
  // Indexes upper(column) for every text column the prepared statement reads.
  void IndexUpperColumns();
  void Exec(const std::string& sql);
  static int Authorize(void* self, int action, const char* table, const char* column, const char*, const char*);
  [[noreturn]] void Fail(const std::string& what) const;

  TSourceLocation location_;
  sqlite3* db_ = nullptr;
  std::vector<SourceTable> tables_;
  // (table, column) pairs the statement being prepared reads; "" for a table
  // it names without reading a column.
  std::vector<std::pair<std::string, std::string>> reads_;
  bool callsUpper_ = false;  // the statement being prepared calls upper
};
