#pragma once

#include "core/StringList.h"
#include "platform/bde/DataSource.h"
#include "platform/db/DataSet.h"

#include <string>

// A local-SQL query over the tables of DatabaseName (a folder, a data source or
// an open TDatabase), each named in the text by its file name without extension.
// Opening runs the text and holds every result row; the result is read-only.
class TQuery : public TDataSet {
 public:
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);
  TStringList& SQL() { return sql_; }
  const TStringList& SQL() const { return sql_; }
  // The master link; the query does not own it.
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source) { dataSource_ = source; }

  bool CanModify() const override { return false; }

 protected:
  void InternalOpen() override;

 private:
  std::string databaseName_;
  TStringList sql_;
  TDataSource* dataSource_ = nullptr;
};
