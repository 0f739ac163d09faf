#pragma once

#include "platform/doa/embedded/render/SqlRenderer.h"

#include <sql.h>

#include <string>

// A result column as ODBC describes it, from the type the engine reports, mapped
// as a server's driver maps its types: NUMBER(p,s) is DECIMAL, a NUMBER without
// precision DOUBLE, VARCHAR2 VARCHAR, CHAR CHAR, DATE a timestamp (it holds the
// time of day); the type name is the server's own.
struct TColumnDescription {
  std::string name;
  std::string typeName;  // NUMBER, VARCHAR2, CHAR, DATE, ROWID
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN size = 0;  // characters, digits of precision, or the characters of a timestamp
  SQLSMALLINT decimals = 0;
  SQLSMALLINT nullable = SQL_NULLABLE;
  SQLLEN displaySize = 0;  // characters a column of text needs to show every value
  SQLLEN octetLength = 0;  // bytes of the longest value as UTF-8 text
};

TColumnDescription DescribeColumn(const ResultColumn& column);
