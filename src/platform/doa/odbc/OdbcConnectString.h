#pragma once

#include <string>

// `value` in braces with every "}" doubled: the ODBC form in which a value may
// hold ";", "=" and braces without ending its attribute early.
std::string QuoteOdbcValue(const std::string& value);

// The string handed to SQLDriverConnect for a target: a target holding "=" is a
// connection string of its own, anything else a data source name. The user and
// the password follow as quoted UID and PWD (each left out when empty); the data
// source name is quoted only when it holds ";" or braces. The result
// carries the password: keep it only for the connect call.
std::string OdbcConnectString(const std::string& target, const std::string& username, const std::string& password);
