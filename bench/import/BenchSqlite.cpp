#include "BenchSqlite.h"

#include <stdexcept>

Sqlite::Sqlite(const std::filesystem::path& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  // The target's indexes on class names are kept with the engine's text functions.
  RegisterOracleFunctions(db_, &session_);
}

Sqlite::~Sqlite() { sqlite3_close(db_); }

void Sqlite::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(text);
  }
}

long long Sqlite::Count(const std::string& sql) {
  sqlite3_stmt* s = Prepare(sql);
  const long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  return n;
}

sqlite3_stmt* Sqlite::Prepare(const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  return s;
}

Insert& Insert::Text(int i, const std::string& v) {
  sqlite3_bind_text(s_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}

Insert& Insert::Int(int i, long long v) {
  sqlite3_bind_int64(s_, i, v);
  return *this;
}

Insert& Insert::Value(int i, const sqlite3_value* v) {
  sqlite3_bind_value(s_, i, v);
  return *this;
}

void Insert::Run() {
  if (sqlite3_step(s_) != SQLITE_DONE) throw std::runtime_error("insert failed");
  sqlite3_reset(s_);
}
