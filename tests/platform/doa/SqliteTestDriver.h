#pragma once

#include "platform/doa/OracleDriver.h"

#include <string>

// A backend over a plain SQLite file, for testing the data-access layer against a
// real database: statement texts go to SQLite as they are (named :variables are
// SQLite's own), except that "returning X into :v" hands the returned value to
// the variable :v. Column types come from the declared types of the tables
// (VARCHAR2(n), CHAR(n), NUMBER(p,s), DATE, CLOB), NOT NULL from the table's
// columns, and a column named ROWID is the row id. Dates are stored as
// 'YYYY-MM-DD HH:MM:SS' texts. SQLite's errors come back worded as the server's.
// Registered under the name "sqlite", so that "sqlite:PATH" connects to PATH.
void RegisterSqliteTestDriver();

// How many statements the driver has prepared since the process started.
long long SqliteTestDriverPrepareCount();
