#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The rows one import added to a target (pupils with their parents, privileges and
// states), read back so that the very same rows (the keys the import made, its
// notes, its dates) can be inserted straight into a copy of the target as it was.
class TImportedRows {
 public:
  // The rows `imported` holds beyond the last row of each table in `before`.
  TImportedRows(const std::filesystem::path& imported, const std::filesystem::path& before);

  // Inserts them into `target` in one transaction, each pupil followed by its own
  // rows as the import writes them; returns the seconds it took.
  double InsertStraight(const std::filesystem::path& target) const;

  size_t RowCount() const { return order_.size(); }

 private:
  struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
  };
  using Row = std::vector<std::unique_ptr<sqlite3_value, ValueFree>>;
  struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<Row> rows;
  };
  struct RowRef {
    size_t table;
    size_t row;
  };

  static Table ReadTable(const std::filesystem::path& imported, const std::filesystem::path& before,
                         const std::string& name);

  // pupil, pupil_parent, pupil_privilege, hist_pupil_state
  std::vector<Table> tables_;
  // The order the rows are inserted in, worked out before the clock starts.
  std::vector<RowRef> order_;
};
