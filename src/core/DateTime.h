#pragma once

#include <optional>
#include <string>

// Date-times are days since 30 Dec 1899 (the fraction is the time of day), the
// representation the stored dates and the report rely on.
using TDateTime = double;

struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
// Throws EConvertError for a date that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(const DateParts& parts);
DateParts DecodeDateTime(TDateTime value);
// Days since the epoch; the time part cut off.
long long DatePart(TDateTime value);

// "dd.mm.yyyy", the short date format of the program.
std::string FormatShortDate(TDateTime value);
// "dd.mm.yyyy" when the time part is zero, else "dd.mm.yyyy hh:mm:ss".
std::string FormatDateTime(TDateTime value);
// Reads "dd.mm.yyyy" with an optional " hh:mm[:ss]"; nullopt for anything else.
std::optional<TDateTime> ParseDateTime(const std::string& text);

TDateTime Now();
