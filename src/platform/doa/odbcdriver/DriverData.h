#pragma once

#include "core/Variant.h"
#include "platform/doa/odbcdriver/DriverDiagnostics.h"

#include <sqlext.h>

#include <string>

// An application's buffer as SQLBindParameter, SQLBindCol and SQLGetData give it:
// the C type, the data, its size in bytes and the length/indicator word.
struct TAppBuffer {
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLPOINTER data = nullptr;
  SQLLEN capacity = 0;
  SQLLEN* indicator = nullptr;
};

// Whether the driver reads and writes values of this C type.
bool IsSupportedCType(SQLSMALLINT cType);
// The C type SQL_C_DEFAULT stands for with a value of `sqlType`.
SQLSMALLINT DefaultCType(SQLSMALLINT sqlType);

// The value of an input parameter: read as its C type, then converted to what its
// SQL type holds, as ODBC converts: a text bound as a number is read with "." as
// the decimal separator (22018 when it is no number), a text bound as a date or
// timestamp in ODBC's form "yyyy-mm-dd[ hh:mm:ss[.fff]]" (22007), a number or date
// bound as text becomes its text in those forms. Nothing here depends on a
// session's national settings.
Variant ReadParameter(const TAppBuffer& buffer, SQLSMALLINT sqlType);

// Writes `value` into `buffer` as its C type. A text or binary value may be read
// in pieces: `offset` counts the units (bytes, or wide characters) handed over by
// earlier calls and moves on; a value handed over whole gives SQL_NO_DATA next
// time. Warnings (01004 cut text, 01S07 dropped fraction) go to `diagnostics`.
// `sqlType` decides SQL_C_DEFAULT.
SQLRETURN WriteValue(const Variant& value, SQLSMALLINT sqlType, const TAppBuffer& buffer, size_t& offset,
                     TDiagnosticArea& diagnostics);

// A value's text as ODBC's conversions to character data give it: numbers with "."
// as separator, dates as "yyyy-mm-dd hh:mm:ss".
std::string OdbcTextForm(const Variant& value);
