#include "platform/bde/LocalSql.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "platform/bde/DbfFieldTypes.h"
#include "platform/bde/DbfFile.h"
#include "platform/bde/EngineErrors.h"
#include "platform/bde/Table.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace {

constexpr char kNoSuchTable[] = "no such table: ";
constexpr int kMaxTablesPerStatement = 64;
// Rows of one insert while a table is filled.
constexpr size_t kRowsPerInsert = 64;

// The SQLite affinity of a DBF field's column.
std::string Affinity(const DbfField& field) {
  switch (field.type) {
    case 'N': return "NUM";
    case 'I':
    case 'L': return "INTEGER";
    case 'F':
    case 'D':
    case 'T':
    case 'Y': return "REAL";
    case 'B': return field.width == 8 ? "REAL" : "TEXT";
    default: return "TEXT";
  }
}

// Declared column types carry the DBF type, width and decimals back to the
// result ("TEXT_C(10,0)"); the first word gives SQLite the right affinity, so a
// character value such as "007" stays text.
std::string DeclaredType(const DbfField& field) {
  return Affinity(field) + "_" + field.type + "(" + std::to_string(field.width) + "," + std::to_string(field.decimals) +
         ")";
}

// Reads back what DeclaredType wrote; false for any other declared type.
bool ParseDeclaredType(const char* declared, char& type, int& width, int& decimals) {
  if (declared == nullptr) return false;
  const std::string text(declared);
  const size_t underscore = text.find('_');
  const size_t open = text.find('(');
  if (underscore == std::string::npos || open != underscore + 2) return false;
  type = text[underscore + 1];
  return std::sscanf(text.c_str() + open, "(%d,%d)", &width, &decimals) == 2;
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

void UpperFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string upper = UpperText(std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
  sqlite3_result_text(context, upper.data(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Variant ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return Variant(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return Variant::Null();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return Variant(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))));
    }
  }
}

// A computed column's type from its values: whole numbers, floats or text.
TFieldDef ComputedColumn(const std::string& name, const std::vector<std::vector<Variant>>& rows, size_t column) {
  bool anyFloat = false;
  bool anyInteger = false;
  bool fitsInt32 = true;
  bool anyText = false;
  for (const auto& row : rows) {
    const Variant& value = row[column];
    switch (value.GetType()) {
      case Variant::Type::Float: anyFloat = true; break;
      case Variant::Type::Integer:
        anyInteger = true;
        fitsInt32 = fitsInt32 && value.AsInteger() >= INT_MIN && value.AsInteger() <= INT_MAX;
        break;
      case Variant::Type::Text: anyText = true; break;
      default: break;
    }
  }
  TFieldDef def;
  def.name = name;
  if (anyText || (!anyFloat && !anyInteger))
    def.dataType = TFieldType::ftString;
  else if (anyFloat)
    def.dataType = TFieldType::ftFloat;
  else
    def.dataType = fitsInt32 ? TFieldType::ftInteger : TFieldType::ftLargeint;
  return def;
}

// Result names are unique, as fields of one data set must be: a second KODKL
// becomes KODKL_1.
std::string UniqueName(const std::string& name, const std::vector<TFieldDef>& columns) {
  const auto taken = [&](const std::string& candidate) {
    return std::any_of(columns.begin(), columns.end(), [&](const TFieldDef& c) { return SameText(c.name, candidate); });
  };
  if (!taken(name)) return name;
  for (int n = 1;; ++n)
    if (!taken(name + "_" + std::to_string(n))) return name + "_" + std::to_string(n);
}

}  // namespace

LocalSqlEngine::LocalSqlEngine(TSourceLocation location) : location_(std::move(location)) {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "бракує пам'яті";
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDBEngineError(EDBEngineError::kEngineMissing, "Не вдалося запустити локальний рушій SQL: " + reason);
  }
  // Replaces SQLite's own upper, which knows only Latin letters.
  sqlite3_create_function_v2(db_, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, UpperFunction, nullptr,
                             nullptr, nullptr);
}

LocalSqlEngine::~LocalSqlEngine() { sqlite3_close(db_); }

void LocalSqlEngine::Fail(const std::string& what) const {
  throw EDBEngineError(kErrSql, "Помилка локального SQL у каталозі " + location_.folder.string() + ": " + what);
}

void LocalSqlEngine::Exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
}

int LocalSqlEngine::Authorize(void* self, int action, const char* table, const char* column, const char*, const char*) {
  auto* engine = static_cast<LocalSqlEngine*>(self);
  // For a function the second argument is its name.
  if (action == SQLITE_FUNCTION && column != nullptr && SameText(column, "upper")) engine->callsUpper_ = true;
  if (action != SQLITE_READ || table == nullptr || column == nullptr) return SQLITE_OK;
  try {
    engine->reads_.emplace_back(table, column);
    return SQLITE_OK;
  } catch (...) {
    return SQLITE_DENY;  // out of memory: refuse the statement rather than fill too little
  }
}

LocalSqlEngine::SourceTable* LocalSqlEngine::FindTable(const std::string& tableName) {
  for (SourceTable& table : tables_)
    if (table.name == tableName) return &table;
  return nullptr;
}

void LocalSqlEngine::CreateTable(const std::string& tableName) {
  auto file = std::make_unique<DbfFile>(TableFile(location_.folder, tableName), location_.unmarkedText);
  std::string create = "create table " + Quoted(tableName) + " (";
  for (size_t i = 0; i < file->Fields().size(); ++i) {
    const DbfField& field = file->Fields()[i];
    create += (i ? ", " : "") + Quoted(field.name) + " " + DeclaredType(field);
  }
  Exec(create + ")");
  const size_t fieldCount = file->Fields().size();
  tables_.push_back(SourceTable{tableName, std::move(file), std::vector<bool>(fieldCount, false),
                                std::vector<bool>(fieldCount, false), false});
}

sqlite3_stmt* LocalSqlEngine::Prepare(const std::string& sql) {
  struct TAuthorizer {
    LocalSqlEngine& engine;
    explicit TAuthorizer(LocalSqlEngine& e) : engine(e) { sqlite3_set_authorizer(e.db_, Authorize, &e); }
    ~TAuthorizer() { sqlite3_set_authorizer(engine.db_, nullptr, nullptr); }
  } authorizer(*this);
  for (int attempt = 0;; ++attempt) {
    reads_.clear();
    callsUpper_ = false;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) == SQLITE_OK) return raw;
    const std::string message = sqlite3_errmsg(db_);
    if (!StartsWith(message, kNoSuchTable) || attempt >= kMaxTablesPerStatement) Fail(message);
    std::string table = message.substr(sizeof kNoSuchTable - 1);
    if (StartsWith(table, "main.")) table = table.substr(5);
    if (FindTable(table) != nullptr) Fail(message);
    CreateTable(table);
  }
}

void LocalSqlEngine::FillTables(bool readOnly) {
  for (SourceTable& table : tables_) {
    std::vector<bool> columns = table.filledColumns;
    if (readOnly) {
      for (const auto& [tableName, column] : reads_) {
        if (tableName != table.name) continue;
        const int field = table.file->FieldIndex(column);
        if (field >= 0) columns[static_cast<size_t>(field)] = true;  // not for ROWID
      }
    } else {
      columns.assign(columns.size(), true);
    }
    if (!table.hasRows || columns != table.filledColumns) FillTable(table, columns);
  }
}

sqlite3_stmt* LocalSqlEngine::PrepareInsert(const SourceTable& table, const std::vector<size_t>& fields, size_t rows) {
  std::string text = "insert into " + Quoted(table.name) + " (rowid";
  for (size_t field : fields) text += ", " + Quoted(table.file->Fields()[field].name);
  text += ") values ";
  std::string row = "(?";
  for (size_t i = 0; i < fields.size(); ++i) row += ", ?";
  row += ")";
  for (size_t r = 0; r < rows; ++r) text += (r ? ", " : "") + row;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, text.c_str(), -1, &raw, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  return raw;
}

void LocalSqlEngine::FillTable(SourceTable& table, const std::vector<bool>& columns) {
  std::vector<size_t> fields;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i]) fields.push_back(i);
  // The rows go in by kRowsPerInsert to one insert: most of the cost of an insert
  // of one row is running the statement, not storing the row. The row numbers are
  // given as SQLite would count them in an empty table, the visible records' order.
  // The decoded texts are bound in place (SQLITE_STATIC): they outlive the insert.
  std::vector<std::vector<DbfValue>> batch(kRowsPerInsert);
  std::vector<int64_t> rowIds(kRowsPerInsert);
  const Statement fullInsert(PrepareInsert(table, fields, kRowsPerInsert));
  const auto insertBatch = [&](sqlite3_stmt* insert, size_t rows) {
    int slot = 1;
    for (size_t r = 0; r < rows; ++r) {
      sqlite3_bind_int64(insert, slot++, rowIds[r]);
      for (const DbfValue& value : batch[r]) {
        switch (value.kind) {
          case DbfValue::Kind::Null: sqlite3_bind_null(insert, slot); break;
          case DbfValue::Kind::Integer: sqlite3_bind_int64(insert, slot, value.integer); break;
          case DbfValue::Kind::Boolean: sqlite3_bind_int(insert, slot, value.boolean ? 1 : 0); break;
          case DbfValue::Kind::Text:
            sqlite3_bind_text(insert, slot, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
            break;
          default: sqlite3_bind_double(insert, slot, value.number); break;
        }
        ++slot;
      }
    }
    if (sqlite3_step(insert) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
    sqlite3_reset(insert);
  };

  // A savepoint, not "begin": it nests inside a transaction a statement opened.
  Exec("savepoint fill");
  try {
    if (table.hasRows) Exec("delete from " + Quoted(table.name));
    const DbfFile& file = *table.file;
    int64_t rowId = 0;
    size_t rows = 0;
    for (uint32_t record = 0; record < file.RecordCount(); ++record) {
      if (file.IsDeleted(record)) continue;
      file.ReadFields(record, fields, batch[rows]);
      rowIds[rows] = ++rowId;
      if (++rows == kRowsPerInsert) {
        insertBatch(fullInsert.get(), rows);
        rows = 0;
      }
    }
    if (rows > 0) {
      const Statement lastInsert(PrepareInsert(table, fields, rows));
      insertBatch(lastInsert.get(), rows);
    }
    Exec("release fill");
  } catch (...) {
    // The table keeps what it held before; a later statement can fill it again.
    sqlite3_exec(db_, "rollback to fill; release fill", nullptr, nullptr, nullptr);
    throw;
  }
  table.filledColumns = columns;
  table.hasRows = true;
}

void LocalSqlEngine::IndexUpperColumns() {
  for (SourceTable& table : tables_) {
    for (const auto& [tableName, column] : reads_) {
      if (tableName != table.name) continue;
      const int index = table.file->FieldIndex(column);
      if (index < 0) continue;
      const auto field = static_cast<size_t>(index);
      if (table.upperIndexed[field] || Affinity(table.file->Fields()[field]) != "TEXT") continue;
      const std::string& name = table.file->Fields()[field].name;
      Exec("create index " + Quoted(table.name + "#upper#" + name) + " on " + Quoted(table.name) + " (upper(" +
           Quoted(name) + "))");
      table.upperIndexed[field] = true;
    }
  }
}

LocalSqlEngine::Result LocalSqlEngine::Run(const std::string& sql) {
  sqlite3_stmt* raw = Prepare(sql);
  const Statement statement(raw);
  if (raw == nullptr) Fail("інструкція порожня");
  FillTables(sqlite3_stmt_readonly(raw) != 0);
  // The new indexes change the schema: SQLite prepares the statement again at its
  // first step and plans it with them.
  if (callsUpper_) IndexUpperColumns();

  Result result;
  const int columnCount = sqlite3_column_count(raw);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(columnCount));
    for (int c = 0; c < columnCount; ++c) row.push_back(ColumnValue(raw, c));
    result.rows.push_back(std::move(row));
  }
  if (step != SQLITE_DONE) Fail(sqlite3_errmsg(db_));

  for (int c = 0; c < columnCount; ++c) {
    const std::string name = UniqueName(sqlite3_column_name(raw, c), result.columns);
    char type = 0;
    int width = 0;
    int decimals = 0;
    if (ParseDeclaredType(sqlite3_column_decltype(raw, c), type, width, decimals)) {
      result.columns.push_back(FieldDefOf(name, type, width, decimals));
      // Dates and Booleans travel through SQLite as numbers; give them their kind back.
      for (auto& row : result.rows) {
        Variant& value = row[static_cast<size_t>(c)];
        if (value.IsNull()) continue;
        if (type == 'D' || type == 'T') value = Variant::FromDateTime(value.AsFloat());
        if (type == 'L') value = Variant(value.AsInteger() != 0);
      }
    } else {
      result.columns.push_back(ComputedColumn(name, result.rows, static_cast<size_t>(c)));
    }
  }
  return result;
}
