#pragma once

#include "platform/doa/embedded/values/Decimal.h"

#include <string>

// The number format models of to_char and to_number: 9 0 , . G D S MI PR $ L X
// EEEE FM V B, with the session's decimal and group separators for D and G and its
// currency for L. A model the server would not take is ORA-01481.
struct NumberFormatSymbols {
  char decimal = '.';
  char group = ',';
  std::string currency = "$";
};

// to_char(number, format): rounded half away from zero to the model's decimals;
// "#" over the whole width when the number does not fit.
std::string FormatNumber(const Decimal& value, const std::string& format, const NumberFormatSymbols& symbols);
// to_number(text, format); ORA-01722 for a text the model does not describe.
Decimal ParseNumber(const std::string& text, const std::string& format, const NumberFormatSymbols& symbols);
