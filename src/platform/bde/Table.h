#pragma once

#include "platform/bde/SourceLocation.h"
#include "platform/db/DataSet.h"

#include <filesystem>
#include <string>

enum class TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// A source table: the DBF file TableName (".dbf" added, found without regard to
// case) under DatabaseName (a folder, a data source or an open TDatabase). Opening
// reads every visible record; the source is never changed, so the table is
// read-only.
class TTable : public TDataSet {
 public:
  TTableType TableType() const { return tableType_; }
  void SetTableType(TTableType type);
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& name);

  bool CanModify() const override { return false; }
  // The file the open table was read from.
  const std::filesystem::path& FilePath() const { return filePath_; }
  // The current record's number in the file (from 1, deleted records counted).
  std::string FileRecordNumber() const { return CurrentRowId(); }

 protected:
  void InternalOpen() override;

 private:
  void CheckInactive(const char* property) const;

  TTableType tableType_ = TTableType::ttDefault;
  std::string databaseName_;
  std::string tableName_;
  std::filesystem::path filePath_;
};

// The file of table `tableName` in `folder`: the name as given when it has the
// extension .dbf, else with ".dbf" added; found without regard to case. Throws
// EDBEngineError naming the file when there is none.
std::filesystem::path TableFile(const std::filesystem::path& folder, const std::string& tableName);
