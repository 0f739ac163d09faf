#include "platform/doa/embedded/EmbeddedEngine.h"
#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/language/Parser.h"

#include <set>

// A merge runs as queries and DML over its own clauses, one statement within the
// statement's savepoint: the rows matched are found before anything changes, updated,
// the source rows matching none inserted, then the delete where weighed on the rows
// updated (found by the row ids taken before the insert, so no new row is deleted).
void EmbeddedEngine::Merge(const MergeClauses& m, BindValues& userBinds, long long* count) {
  BindValues binds;
  for (const auto& [name, value] : userBinds) binds[name] = value;
  CompileCache cache;
  std::vector<StatementPtr> parsed;
  auto statement = [&](const std::string& sql) -> const Statement& {
    parsed.push_back(ParseStatement(sql));
    return *parsed.back();
  };
  auto run = [&](const Statement& stmt, std::vector<std::vector<Variant>>* rows) {
    long long changed = 0;
    ExecuteAst(stmt, binds, cache, nullptr, rows, &changed);
    return changed;
  };
  const std::string matches = " FROM " + m.target + ", " + m.source + " WHERE (" + m.on + ")";
  const std::string rowid = m.qualifier + ".ROWID";
  long long processed = 0;
  std::vector<Variant> updated;
  if (m.matched) {
    std::vector<std::vector<Variant>> pairs;
    run(statement("SELECT " + rowid + matches), &pairs);
    std::set<std::string> seen;
    for (const std::vector<Variant>& pair : pairs)
      if (!seen.insert(pair[0].AsText()).second)
        ThrowOra(30926, "unable to get a stable set of rows in the source tables");
    std::string values, sets;
    for (size_t i = 0; i < m.sets.size(); ++i) {
      values += ", " + m.sets[i].second;
      sets += (i ? ", " : "") + m.sets[i].first + " = :MERGE$" + std::to_string(i + 1);
    }
    std::vector<std::vector<Variant>> rows;
    run(statement("SELECT " + rowid + values + matches + (m.updateWhere.empty() ? "" : " AND (" + m.updateWhere + ")")),
        &rows);
    const Statement& update = statement("UPDATE " + m.target + " SET " + sets + " WHERE " + rowid + " = :MERGE$ROWID");
    for (const std::vector<Variant>& row : rows) {
      binds["MERGE$ROWID"] = row[0];
      for (size_t i = 1; i < row.size(); ++i) binds["MERGE$" + std::to_string(i)] = row[i];
      processed += run(update, nullptr);
      updated.push_back(row[0]);
    }
  }
  if (m.notMatched)
    processed += run(statement("INSERT INTO " + m.target + " " + m.insertColumns + " SELECT " + m.insertValues +
                               " FROM " + m.source + " WHERE NOT EXISTS (SELECT 1 FROM " + m.target + " WHERE (" +
                               m.on + "))" + (m.insertWhere.empty() ? "" : " AND (" + m.insertWhere + ")")),
                     nullptr);
  if (!m.deleteWhere.empty()) {
    const Statement& erase =
        statement("DELETE FROM " + m.target + " WHERE " + rowid + " = :MERGE$ROWID AND EXISTS (SELECT 1 FROM " +
                  m.source + " WHERE (" + m.on + ") AND (" + m.deleteWhere + "))");
    for (const Variant& id : updated) {
      binds["MERGE$ROWID"] = id;
      processed += run(erase, nullptr);
    }
  }
  if (count) *count = processed;
}
