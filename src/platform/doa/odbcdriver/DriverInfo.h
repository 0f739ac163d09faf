#pragma once

#include <sql.h>

#include <string>
#include <variant>

class TConnection;

// What SQLGetInfo answers: a text, or a number of the width the information type
// has (SQLUSMALLINT or SQLUINTEGER).
using TInfoValue = std::variant<std::string, SQLUSMALLINT, SQLUINTEGER>;

// EOdbcFailure HY096 for an information type the driver does not answer.
TInfoValue DriverInfo(TConnection& connection, SQLUSMALLINT infoType);

// Whether the driver has the function `function` (an SQL_API_ number); the
// wide and the narrow entry point of a function share it.
bool HasFunction(SQLUSMALLINT function);
// SQLGetFunctions' answer for SQL_API_ODBC3_ALL_FUNCTIONS, SQL_API_ALL_FUNCTIONS
// or one function.
void DescribeFunctions(SQLUSMALLINT function, SQLUSMALLINT* supported);
