#pragma once

#include <string>

// The remembered logon of the current user, kept in the registry under `keyPath`
// (the wizard passes "\Software\Ardel\NELT3MARVA\"): USER_NAME and SERVER, written
// by SaveConnectParams, and PASSWORD, which is only ever read: the program never
// stores a password.

inline constexpr const char* kDefaultLogonUser = "Admin";
inline constexpr const char* kDefaultLogonServer = "XE";

// Reads USER_NAME (default "Admin"), SERVER (default "XE") and PASSWORD (default
// empty); a default applies only to a value that does not exist. Registry errors
// pass on.
void ReadConnectParams(const std::string& keyPath, std::string& user, std::string& server, std::string& password);
// Writes USER_NAME and SERVER, creating the key when missing.
void SaveConnectParams(const std::string& keyPath, const std::string& user, const std::string& server);
