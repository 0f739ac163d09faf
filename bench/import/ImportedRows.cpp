#include "ImportedRows.h"

#include "BenchSqlite.h"

#include <chrono>
#include <map>
#include <stdexcept>

namespace {

std::string PupilIdOf(const std::vector<std::string>& columns, const auto& row) {
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c] == "pupil_id") return reinterpret_cast<const char*>(sqlite3_value_text(row[c].get()));
  throw std::runtime_error("a table without pupil_id");
}

std::string InsertSql(const std::string& table, const std::vector<std::string>& columns) {
  std::string names;
  std::string marks;
  for (const std::string& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
  }
  return "insert into " + table + " (" + names + ") values (" + marks + ")";
}

}  // namespace

TImportedRows::TImportedRows(const std::filesystem::path& imported, const std::filesystem::path& before) {
  for (const char* name : {"pupil", "pupil_parent", "pupil_privilege", "hist_pupil_state"})
    tables_.push_back(ReadTable(imported, before, name));
  std::map<std::string, std::vector<RowRef>> ownRows;
  for (size_t t = 1; t < tables_.size(); ++t)
    for (size_t r = 0; r < tables_[t].rows.size(); ++r)
      ownRows[PupilIdOf(tables_[t].columns, tables_[t].rows[r])].push_back({t, r});
  for (size_t r = 0; r < tables_[0].rows.size(); ++r) {
    order_.push_back({0, r});
    const auto own = ownRows.find(PupilIdOf(tables_[0].columns, tables_[0].rows[r]));
    if (own != ownRows.end()) order_.insert(order_.end(), own->second.begin(), own->second.end());
  }
}

TImportedRows::Table TImportedRows::ReadTable(const std::filesystem::path& imported,
                                              const std::filesystem::path& before, const std::string& name) {
  const long long last = Sqlite(before).Count("select coalesce(max(rowid), 0) from " + name);
  Sqlite db(imported);
  sqlite3_stmt* s = db.Prepare("select * from " + name + " where rowid > " + std::to_string(last) + " order by rowid");
  Table table;
  table.name = name;
  const int count = sqlite3_column_count(s);
  for (int c = 0; c < count; ++c) table.columns.emplace_back(sqlite3_column_name(s, c));
  while (sqlite3_step(s) == SQLITE_ROW) {
    Row row;
    for (int c = 0; c < count; ++c) row.emplace_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
    table.rows.push_back(std::move(row));
  }
  sqlite3_finalize(s);
  return table;
}

double TImportedRows::InsertStraight(const std::filesystem::path& target) const {
  Sqlite db(target);
  db.UseSessionPageCache();
  const auto start = std::chrono::steady_clock::now();
  db.Exec("begin");
  std::vector<std::unique_ptr<Insert>> inserts;
  for (const Table& table : tables_)
    inserts.push_back(std::make_unique<Insert>(db, InsertSql(table.name, table.columns)));
  for (const RowRef& ref : order_) {
    Insert& insert = *inserts[ref.table];
    const Row& row = tables_[ref.table].rows[ref.row];
    for (size_t c = 0; c < row.size(); ++c) insert.Value(static_cast<int>(c + 1), row[c].get());
    insert.Run();
  }
  db.Exec("commit");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
