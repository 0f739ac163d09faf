#include "platform/bde/Query.h"

#include "core/Errors.h"
#include "platform/bde/LocalSql.h"

void TQuery::SetDatabaseName(const std::string& name) {
  if (Active()) throw EDatabaseError("Неможливо змінити DatabaseName відкритого запиту");
  databaseName_ = name;
}

void TQuery::InternalOpen() {
  LocalSqlEngine engine(ResolveDatabaseName(databaseName_));
  LocalSqlEngine::Result result = engine.Run(sql_.Text());
  for (TFieldDef& column : result.columns) Fields().Add(std::move(column));
  for (auto& row : result.rows) LoadRecord(std::move(row));
}
