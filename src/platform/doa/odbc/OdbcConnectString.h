#pragma once

#include <string>

// How one logon reaches the driver. A target without "=" is a data source name:
// it goes to SQLConnect with the user and the password as arguments of their own,
// so no value can add or override an attribute. A target holding "=" is a
// connection string of its own; the user and the password follow it as UID and
// PWD, and since drivers read braces differently (some keep them, some ignore
// them), a value that holds ";", "{", "}" or "=" is refused rather than quoted.
// Carries the password: keep it only for the connect call.
struct TOdbcLogon {
  std::string dataSource;        // the data source name, or empty
  std::string connectionString;  // for a connection string: the whole string with UID and PWD
  std::string username;          // for a data source only
  std::string password;          // for a data source only
};

// The logon for `target`; throws EDatabaseError for a value a connection string
// cannot carry, in a message that never holds the value.
TOdbcLogon OdbcLogonFor(const std::string& target, const std::string& username, const std::string& password);
