#pragma once

#include "platform/doa/OracleDriver.h"

#include <sql.h>

#include <string>
#include <vector>

// The memory of one bound "?" marker; it must stay put from the bind to the end
// of the execution, and holds the value after execution for a marker that hands
// a value back.
struct TOdbcParameter {
  std::vector<unsigned char> data;
  SQLLEN indicator = 0;
  SQLSMALLINT cType = 0;
};

// Binds marker `number` (from 1) to the value of `variable`: integers and Booleans
// as their digits, floats as doubles, texts as wide characters, dates as
// timestamps; a null by the variable's declared type. A marker that hands a
// value back gets room for the longest value a variable of its type may receive.
void BindOdbcParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT direction, const TBindVariable& variable,
                       TOdbcParameter& parameter);

// The PL/SQL type of a local variable that holds `variable`'s value as it is
// bound: NUMBER, DATE, VARCHAR2, CLOB or BLOB.
std::string OdbcLocalType(const TBindVariable& variable);

// The value a marker holds after execution.
Variant OdbcParameterValue(const TOdbcParameter& parameter);
