#pragma once

#include "platform/doa/OracleDriver.h"

#include <memory>

// A real server through its ODBC driver (unixODBC): the target is a data source
// name, or a whole connection string when it holds "=". The session's user and
// password go with it as UID and PWD. The connection runs in manual-commit mode.
std::unique_ptr<IDriver> MakeOdbcDriver();
// Registers the backend under the name "odbc", the one every target without a
// backend prefix goes to.
void RegisterOdbcDriver();
