#pragma once

#include "core/DateTime.h"
#include "core/Variant.h"

#include <string>

// The date format models of to_char and to_date: DD, MM, YYYY, YY,
// RR, HH24, HH, MI, SS, MON, D; punctuation and "quoted" text; FM.

// to_char(date, format).
std::string FormatDate(TDateTime value, const std::string& format);
// to_date(text, format): punctuation matches any punctuation, an input that ends
// early leaves the rest zero; ORA-01861 / ORA-01843 / ORA-01847 / ORA-01830 otherwise.
TDateTime ParseDate(const std::string& text, const std::string& format);
