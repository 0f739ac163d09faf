#pragma once

#include <string>

// The separator the program puts between a folder and a file name. Where a Windows
// path takes a backslash, this platform takes "/".
inline constexpr char kPathSeparator = '/';

// `folder` with one trailing separator removed, if it has one; "" stays "". Used
// before a separator and a file name are appended, so that a root folder ("/") or a
// folder chosen with its separator does not end up with two.
std::string RemoveTrailingBackslash(const std::string& folder);
