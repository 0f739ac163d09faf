#include "platform/doa/odbc/OdbcColumns.h"

#include "core/Text.h"
#include "platform/doa/odbc/OdbcErrors.h"
#include "platform/doa/odbc/OdbcText.h"
#include "platform/doa/odbc/OdbcValues.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace {

constexpr int kDefaultVarcharWidth = 4000;
constexpr size_t kChunkBytes = 8192;
constexpr SQLSMALLINT kNameChars = 256;

std::optional<TColumnKind> KindOfTypeName(const std::string& typeName) {
  static const std::map<std::string, TColumnKind> kinds = {
      {"NUMBER", TColumnKind::ckNumber}, {"VARCHAR2", TColumnKind::ckVarchar}, {"NVARCHAR2", TColumnKind::ckVarchar},
      {"CHAR", TColumnKind::ckChar},     {"NCHAR", TColumnKind::ckChar},       {"DATE", TColumnKind::ckDate},
      {"CLOB", TColumnKind::ckClob},     {"NCLOB", TColumnKind::ckClob},       {"BLOB", TColumnKind::ckBlob},
      {"ROWID", TColumnKind::ckRowId},   {"UROWID", TColumnKind::ckRowId},
  };
  const auto found = kinds.find(UpperAscii(typeName));
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

TColumnKind KindOfSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR: return TColumnKind::ckChar;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: return TColumnKind::ckClob;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return TColumnKind::ckBlob;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return TColumnKind::ckNumber;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: return TColumnKind::ckDate;
    default: return TColumnKind::ckVarchar;
  }
}

// The text of a name buffer: up to its terminator, and never more than the driver
// says (a driver manager converting for a driver without wide entry points may
// report the length in bytes).
std::string NameOf(const SQLWCHAR* name, size_t reported) {
  size_t length = 0;
  while (length < reported && length < kNameChars - 1 && name[length] != 0) ++length;
  return FromOdbcWide(name, length);
}

bool IsApproximate(SQLSMALLINT sqlType) { return sqlType == SQL_REAL || sqlType == SQL_FLOAT || sqlType == SQL_DOUBLE; }

// Reads a value piece by piece: SQLGetData hands over what fits and tells with
// 01004 that more follows. Most values fit the first piece and are converted from
// the buffer itself, which every cell of the thread shares.
std::optional<std::string> ReadPieces(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType) {
  const bool wide = cType == SQL_C_WCHAR;
  const size_t terminator = wide ? sizeof(SQLWCHAR) : 0;
  thread_local TOdbcWideText chunk(kChunkBytes / sizeof(SQLWCHAR));
  const auto chunkBytes = static_cast<SQLLEN>(chunk.size() * sizeof(SQLWCHAR));
  std::string bytes;
  for (bool first = true;; first = false) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, number, cType, chunk.data(), chunkBytes, &indicator);
    if (rc == SQL_NO_DATA) break;
    CheckOdbc(rc, SQL_HANDLE_STMT, statement, "читання стовпця");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    const bool more = indicator == SQL_NO_TOTAL || indicator > chunkBytes - static_cast<SQLLEN>(terminator);
    const size_t got = more ? static_cast<size_t>(chunkBytes) - terminator : static_cast<size_t>(indicator);
    if (first && !more) {
      if (wide) return FromOdbcWide(chunk.data(), got / sizeof(SQLWCHAR));
      return std::string(reinterpret_cast<const char*>(chunk.data()), got);
    }
    bytes.append(reinterpret_cast<const char*>(chunk.data()), wide ? got - got % sizeof(SQLWCHAR) : got);
    if (!more) break;
  }
  if (!wide) return bytes;
  TOdbcWideText units(bytes.size() / sizeof(SQLWCHAR));
  if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * sizeof(SQLWCHAR));
  return FromOdbcWide(units.data(), units.size());
}

}  // namespace

TColumnInfo ColumnInfoOf(const TOdbcColumnDescription& column) {
  TColumnInfo info;
  info.name = column.name;
  info.kind = KindOfTypeName(column.typeName).value_or(KindOfSqlType(column.sqlType));
  info.nullable = column.nullable != SQL_NO_NULLS;
  if (info.kind == TColumnKind::ckNumber) {
    info.precision = IsApproximate(column.sqlType) ? 0 : static_cast<int>(column.size);
    info.scale = column.decimals;
  } else if (info.kind == TColumnKind::ckVarchar || info.kind == TColumnKind::ckChar) {
    info.width = static_cast<int>(column.size);
    if (info.kind == TColumnKind::ckVarchar && info.width == 0) info.width = kDefaultVarcharWidth;
  }
  return info;
}

std::vector<TOdbcColumnDescription> DescribeOdbcColumns(SQLHSTMT statement) {
  SQLSMALLINT count = 0;
  CheckOdbc(SQLNumResultCols(statement, &count), SQL_HANDLE_STMT, statement, "підрахунку стовпців результату");
  std::vector<TOdbcColumnDescription> columns;
  for (SQLUSMALLINT number = 1; number <= count; ++number) {
    TOdbcColumnDescription column;
    SQLWCHAR name[kNameChars] = {};
    SQLSMALLINT nameLength = 0;
    CheckOdbc(SQLDescribeColW(statement, number, name, kNameChars, &nameLength, &column.sqlType, &column.size,
                              &column.decimals, &column.nullable),
              SQL_HANDLE_STMT, statement, "опису стовпця результату");
    column.name = NameOf(name, static_cast<size_t>(nameLength));
    SQLWCHAR typeName[kNameChars] = {};
    SQLSMALLINT typeBytes = 0;
    if (SQL_SUCCEEDED(
            SQLColAttributeW(statement, number, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeBytes, nullptr)))
      column.typeName = NameOf(typeName, static_cast<size_t>(typeBytes) / sizeof(SQLWCHAR));
    columns.push_back(column);
  }
  return columns;
}

Variant ReadOdbcValue(SQLHSTMT statement, SQLUSMALLINT number, const TColumnInfo& column) {
  if (column.kind == TColumnKind::ckDate) {
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
    CheckOdbc(SQLGetData(statement, number, SQL_C_TYPE_TIMESTAMP, &timestamp, sizeof timestamp, &indicator),
              SQL_HANDLE_STMT, statement, "читання стовпця дати");
    if (indicator == SQL_NULL_DATA) return Variant::Null();
    return Variant::FromDateTime(DateTimeOf(timestamp));
  }
  const std::optional<std::string> value =
      ReadPieces(statement, number, column.kind == TColumnKind::ckBlob ? SQL_C_BINARY : SQL_C_WCHAR);
  if (!value) return Variant::Null();
  if (column.kind == TColumnKind::ckNumber) return NumberFromText(*value, column.scale);
  return Variant(*value);
}
