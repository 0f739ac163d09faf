#include "platform/doa/odbc/OdbcRowReader.h"

#include "platform/doa/odbc/OdbcErrors.h"
#include "platform/doa/odbc/OdbcValues.h"

#include <sqlext.h>

#include <algorithm>

namespace {

constexpr SQLULEN kWidestBoundChars = 4000;  // the widest VARCHAR2; wider texts are read in pieces
// Room for any number's or row id's text, whatever precision the driver reports.
constexpr size_t kLeastTextUnits = 64;
// A character outside the Basic Multilingual Plane takes two UTF-16 units.
constexpr size_t kUnitsPerChar = 2;

// A date always fits its buffer; a text (a number's too) may be longer than its
// column says, and is bound only where the driver hands such a value over again.
bool IsBindable(const TOdbcColumnDescription& description, const TColumnInfo& column, bool getsDataOfBoundColumns) {
  if (column.kind == TColumnKind::ckClob || column.kind == TColumnKind::ckBlob) return false;
  if (column.kind == TColumnKind::ckDate) return true;
  return getsDataOfBoundColumns && description.size > 0 && description.size <= kWidestBoundChars;
}

}  // namespace

TOdbcRowReader::TOdbcRowReader(SQLHSTMT statement, std::vector<TOdbcColumnDescription> descriptions,
                               bool getsDataOfBoundColumns)
    : statement_(statement), descriptions_(std::move(descriptions)), getsDataOfBoundColumns_(getsDataOfBoundColumns) {
  for (const TOdbcColumnDescription& description : descriptions_) columns_.push_back(ColumnInfoOf(description));
  Bind();
}

void TOdbcRowReader::Bind() {
  size_t count = 0;
  while (count < columns_.size() && IsBindable(descriptions_[count], columns_[count], getsDataOfBoundColumns_)) ++count;
  bound_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    TBoundColumn& column = bound_[i];
    const auto number = static_cast<SQLUSMALLINT>(i + 1);
    if (columns_[i].kind == TColumnKind::ckDate) {
      column.cType = SQL_C_TYPE_TIMESTAMP;
      CheckOdbc(
          SQLBindCol(statement_, number, column.cType, &column.timestamp, sizeof column.timestamp, &column.indicator),
          SQL_HANDLE_STMT, statement_, "прив'язування стовпця результату");
      continue;
    }
    column.text.resize(std::max(kLeastTextUnits, descriptions_[i].size * kUnitsPerChar) + 1);
    CheckOdbc(SQLBindCol(statement_, number, column.cType, column.text.data(),
                         static_cast<SQLLEN>(column.text.size() * sizeof(SQLWCHAR)), &column.indicator),
              SQL_HANDLE_STMT, statement_, "прив'язування стовпця результату");
  }
}

bool TOdbcRowReader::Fetch(std::vector<Variant>& row) {
  const SQLRETURN rc = SQLFetch(statement_);
  if (rc == SQL_NO_DATA) return false;
  CheckOdbc(rc, SQL_HANDLE_STMT, statement_, "читання рядка");
  row.clear();
  row.reserve(columns_.size());  // the caller mostly moves the row away, and its room with it
  // In column order: a driver may hand columns over by SQLGetData in that order only.
  for (size_t i = 0; i < columns_.size(); ++i)
    row.push_back(i < bound_.size() ? BoundValue(i)
                                    : ReadOdbcValue(statement_, static_cast<SQLUSMALLINT>(i + 1), columns_[i]));
  return true;
}

Variant TOdbcRowReader::BoundValue(size_t index) {
  const TBoundColumn& column = bound_[index];
  if (column.indicator == SQL_NULL_DATA) return Variant::Null();
  if (column.cType == SQL_C_TYPE_TIMESTAMP) return Variant::FromDateTime(DateTimeOf(column.timestamp));
  const auto room = static_cast<SQLLEN>((column.text.size() - 1) * sizeof(SQLWCHAR));
  // Cut short (01004): read again whole.
  if (column.indicator == SQL_NO_TOTAL || column.indicator > room)
    return ReadOdbcValue(statement_, static_cast<SQLUSMALLINT>(index + 1), columns_[index]);
  AssignFromOdbcWide(column.text.data(), static_cast<size_t>(column.indicator) / sizeof(SQLWCHAR), text_);
  if (columns_[index].kind == TColumnKind::ckNumber) return NumberFromText(text_, columns_[index].scale);
  return Variant(std::string_view(text_));
}
