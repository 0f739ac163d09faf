#pragma once

#include "platform/doa/OracleDriver.h"
#include "platform/doa/odbc/OdbcColumns.h"
#include "platform/doa/odbc/OdbcText.h"

#include <sqlext.h>

#include <string>
#include <vector>

// Reads the rows of an executed select. Every column whose values have a known
// longest length (numbers, dates, row ids, texts of a declared width) is bound
// once to a buffer of its own (SQLBindCol), so that a row takes one SQLFetch. The
// first column without one (CLOB, BLOB, a text wider than the widest VARCHAR2) and
// every column after it are read piece by piece with SQLGetData, as ODBC allows
// for the columns after the last bound one. A bound value that does not fit (a
// driver describing its column too narrow; the fetch warns with 01004) is read
// again whole with SQLGetData, so columns of text are bound only where the driver
// allows that for bound columns (SQL_GD_BOUND): never a value cut short.
class TOdbcRowReader {
 public:
  // Binds the columns of the executed `statement`; they stay bound to this reader
  // until the statement unbinds them or is freed.
  TOdbcRowReader(SQLHSTMT statement, std::vector<TOdbcColumnDescription> descriptions, bool getsDataOfBoundColumns);
  TOdbcRowReader(const TOdbcRowReader&) = delete;
  TOdbcRowReader& operator=(const TOdbcRowReader&) = delete;

  // The columns it was made for: a statement executed again with the same columns keeps its reader.
  const std::vector<TOdbcColumnDescription>& Descriptions() const { return descriptions_; }
  const std::vector<TColumnInfo>& Columns() const { return columns_; }
  // The next row, one value per column; false after the last one.
  bool Fetch(std::vector<Variant>& row);

 private:
  struct TBoundColumn {
    SQLSMALLINT cType = SQL_C_WCHAR;
    TOdbcWideText text;  // room for the longest value and its terminator
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
  };

  void Bind();
  Variant BoundValue(size_t index);

  SQLHSTMT statement_;
  std::vector<TOdbcColumnDescription> descriptions_;
  std::vector<TColumnInfo> columns_;
  bool getsDataOfBoundColumns_;
  std::vector<TBoundColumn> bound_;  // the first columns, in order; never resized once bound
  std::string text_;                 // a value's UTF-8, in room kept from one value to the next
};
