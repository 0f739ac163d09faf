#pragma once

#include "platform/doa/OracleDriver.h"

#include <sql.h>

#include <string>
#include <vector>

// What the driver tells of one result column.
struct TOdbcColumnDescription {
  std::string name;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN size = 0;
  SQLSMALLINT decimals = 0;
  SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
  std::string typeName;  // the server's own name of the type, as the driver gives it
  bool operator==(const TOdbcColumnDescription&) const = default;
};

// The column as the layer describes it. The server's type name decides first
// (NUMBER, VARCHAR2, DATE, ROWID, ... say more than the ODBC type a driver maps
// them to); the ODBC type decides for every other name.
TColumnInfo ColumnInfoOf(const TOdbcColumnDescription& column);

// The result columns of an executed statement.
std::vector<TOdbcColumnDescription> DescribeOdbcColumns(SQLHSTMT statement);

// The value of `column` in the current row: text in UTF-8, numbers by
// NumberFromText, dates as DateTime, binary data as bytes.
Variant ReadOdbcValue(SQLHSTMT statement, SQLUSMALLINT number, const TColumnInfo& column);
