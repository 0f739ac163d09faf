#pragma once

#include "core/DateTime.h"
#include "platform/doa/embedded/values/DateLanguage.h"

#include <string>

// The calendar the date functions and format models count in.

// The Julian day (days since 1 January 4712 BC) of the first day TDateTime counts from.
constexpr long long kJulianDayOfEpoch = 2415019;

int LastDayOf(int year, int month);
int DayOfYear(const DateParts& p);
// 1 to 7, from Monday or from Sunday.
int DayOfWeek(long long days, bool mondayFirst);
// The ISO 8601 week (1 to 53) and its year, the week starting on Monday.
int IsoWeek(long long days);
int IsoYear(long long days);

// trunc(date, format) and round(date, format) by the units of the server: CC,
// SCC, YYYY (YEAR, YYY, YY, Y...), IYYY, Q, MONTH (MON, MM, RM), WW, IW, W, DDD
// (DD, J), DAY (DY, D), HH (HH12, HH24), MI. ORA-01821 for a format that is not
// one, ORA-01899 for an element that is no unit, ORA-01898 for more than one unit.
TDateTime TruncDate(TDateTime value, const std::string& format, const DateLocale& locale);
TDateTime RoundDate(TDateTime value, const std::string& format, const DateLocale& locale);

// add_months: the last day of a month stays the last day.
TDateTime AddMonths(TDateTime value, long long months);
// months_between: whole months when both days are the same or both the last of
// their months, otherwise the rest in 31sts of a month.
double MonthsBetween(TDateTime later, TDateTime earlier);
// next_day: the first later date that falls on the named day (of the locale's
// language, full or abbreviated); ORA-01846 for a name that is none.
TDateTime NextDay(TDateTime value, const std::string& dayName, const DateLocale& locale);
