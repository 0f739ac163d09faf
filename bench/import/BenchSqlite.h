#pragma once

#include "platform/doa/embedded/values/Functions.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

// A plain SQLite connection to a target, as the bench's straight inserts use it:
// no foreign keys, no checks, only the engine's functions its indexes are kept with.
class Sqlite {
 public:
  explicit Sqlite(const std::filesystem::path& path);
  ~Sqlite();
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  void Exec(const std::string& sql);
  long long Count(const std::string& sql);
  // The page cache the engine gives a session (64 MB), so that the straight inserts
  // differ from the import only in the work done, not in how much SQLite caches.
  void UseSessionPageCache() { Exec("PRAGMA cache_size = -65536"); }
  sqlite3_stmt* Prepare(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
  SessionState session_;
};

// One prepared statement, its values bound by position for each row.
class Insert {
 public:
  Insert(Sqlite& db, const std::string& sql) : s_(db.Prepare(sql)) {}
  ~Insert() { sqlite3_finalize(s_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;
  Insert& Text(int i, const std::string& v);
  Insert& Int(int i, long long v);
  Insert& Value(int i, const sqlite3_value* v);
  void Run();

 private:
  sqlite3_stmt* s_;
};
