#pragma once

// Registers every database backend a target may name: `embedded:PATH` and ODBC
// (data source names and connection strings). Both programs call it once, before
// any command or window runs, so that no command that takes a target can lack one.
void RegisterTargetBackends();
