#pragma once

#include <string>

// ODBC's positional "?" markers as the engine's named variables: the n-th marker
// (from 1) becomes the variable MarkerVariable(n). Markers inside quotes, quoted
// names and comments are left alone, in SQL and in PL/SQL blocks alike.
struct TMarkedText {
  std::string text;
  size_t markers = 0;
};

TMarkedText ReplaceMarkers(const std::string& text);

// The name (upper case, no colon) of the n-th marker's variable; "$" keeps it apart
// from the names a statement's own text may use.
std::string MarkerVariable(size_t number);
