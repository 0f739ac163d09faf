#include "platform/doa/embedded/values/DateCalendar.h"

#include "core/Text.h"
#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/values/DateFormat.h"

#include <cmath>
#include <string_view>
#include <vector>

int LastDayOf(int year, int month) {
  int last = 31;
  while (!IsValidDate(year, month, last)) --last;
  return last;
}

int DayOfYear(const DateParts& p) {
  return static_cast<int>(DatePart(EncodeDate(p.year, p.month, p.day)) - DatePart(EncodeDate(p.year, 1, 1))) + 1;
}

int DayOfWeek(long long days, bool mondayFirst) {
  // Day 0 (30 December 1899) was a Saturday.
  const int fromMonday = static_cast<int>(((days + 5) % 7 + 7) % 7) + 1;
  return mondayFirst ? fromMonday : fromMonday % 7 + 1;
}

namespace {

// The Monday that starts week 1 of the ISO year: the week with 4 January in it.
long long IsoYearStart(int year) {
  const long long fourth = DatePart(EncodeDate(year, 1, 4));
  return fourth - (DayOfWeek(fourth, true) - 1);
}

}  // namespace

int IsoYear(long long days) {
  const int year = DecodeDateTime(static_cast<double>(days)).year;
  if (days >= IsoYearStart(year + 1)) return year + 1;
  return days < IsoYearStart(year) ? year - 1 : year;
}

int IsoWeek(long long days) { return static_cast<int>((days - IsoYearStart(IsoYear(days))) / 7) + 1; }

namespace {

enum class Unit { Century, Year, IsoYear, Quarter, Month, Week, IsoWeek, MonthWeek, Day, WeekDay, Hour, Minute };

// The unit a trunc or round format names.
Unit UnitOf(const std::string& format) {
  const std::string upper = UpperAscii(Trim(format));
  if (upper == "YEAR" || upper == "SYEAR") return Unit::Year;
  std::vector<std::string> elements = DateFormatElements(format);
  if (elements.size() > 1) ThrowOra(1898, "too many precision specifiers");
  const std::string e = elements.empty() ? std::string() : elements[0];
  if (e == "CC" || e == "SCC") return Unit::Century;
  if (e == "SYYYY" || e == "YYYY" || e == "YYY" || e == "YY" || e == "Y") return Unit::Year;
  if (e == "IYYY" || e == "IYY" || e == "IY" || e == "I") return Unit::IsoYear;
  if (e == "Q") return Unit::Quarter;
  if (e == "MONTH" || e == "MON" || e == "MM" || e == "RM") return Unit::Month;
  if (e == "WW") return Unit::Week;
  if (e == "IW") return Unit::IsoWeek;
  if (e == "W") return Unit::MonthWeek;
  if (e == "DDD" || e == "DD" || e == "J") return Unit::Day;
  if (e == "DAY" || e == "DY" || e == "D") return Unit::WeekDay;
  if (e == "HH" || e == "HH12" || e == "HH24") return Unit::Hour;
  if (e == "MI") return Unit::Minute;
  ThrowOra(1899, "bad precision specifier");
}

TDateTime StartOf(Unit unit, TDateTime value, const DateLocale& locale) {
  const DateParts p = DecodeDateTime(value);
  const long long days = DatePart(value);
  switch (unit) {
    case Unit::Century: return EncodeDate((p.year - 1) / 100 * 100 + 1, 1, 1);
    case Unit::Year: return EncodeDate(p.year, 1, 1);
    case Unit::IsoYear: return static_cast<double>(IsoYearStart(IsoYear(days)));
    case Unit::Quarter: return EncodeDate(p.year, (p.month - 1) / 3 * 3 + 1, 1);
    case Unit::Month: return EncodeDate(p.year, p.month, 1);
    case Unit::Week: return EncodeDate(p.year, 1, 1) + (DayOfYear(p) - 1) / 7 * 7;
    case Unit::IsoWeek: return static_cast<double>(days - (DayOfWeek(days, true) - 1));
    case Unit::MonthWeek: return EncodeDate(p.year, p.month, 1) + (p.day - 1) / 7 * 7;
    case Unit::Day: return static_cast<double>(days);
    case Unit::WeekDay: return static_cast<double>(days - (DayOfWeek(days, locale.mondayFirst) - 1));
    case Unit::Hour: return EncodeDateTime({p.year, p.month, p.day, p.hour, 0, 0, 0});
    case Unit::Minute: return EncodeDateTime({p.year, p.month, p.day, p.hour, p.minute, 0, 0});
  }
  return value;
}

}  // namespace

TDateTime TruncDate(TDateTime value, const std::string& format, const DateLocale& locale) {
  return StartOf(UnitOf(format), value, locale);
}

TDateTime RoundDate(TDateTime value, const std::string& format, const DateLocale& locale) {
  const Unit unit = UnitOf(format);
  const TDateTime start = StartOf(unit, value, locale);
  const DateParts p = DecodeDateTime(value);
  switch (unit) {
    // The server's thresholds: the 51st year of a century, July, the 16th day of
    // a quarter's second month, the 16th of a month.
    case Unit::Century: return (p.year - 1) % 100 >= 50 ? EncodeDate((p.year - 1) / 100 * 100 + 101, 1, 1) : start;
    case Unit::Year: return p.month >= 7 ? EncodeDate(p.year + 1, 1, 1) : start;
    case Unit::IsoYear: return p.month >= 7 ? static_cast<double>(IsoYearStart(IsoYear(DatePart(value)) + 1)) : start;
    case Unit::Quarter: {
      const DateParts first = DecodeDateTime(start);
      const bool later = p.month > first.month + 1 || (p.month == first.month + 1 && p.day >= 16);
      return later ? AddMonths(start, 3) : start;
    }
    case Unit::Month: return p.day >= 16 ? AddMonths(start, 1) : start;
    case Unit::Week:
    case Unit::IsoWeek:
    case Unit::MonthWeek:
    case Unit::WeekDay: return value - start >= 3.5 ? StartOf(unit, start + 7, locale) : start;
    case Unit::Day: return p.hour >= 12 ? start + 1 : start;
    case Unit::Hour: return p.minute >= 30 ? start + 1.0 / 24 : start;
    case Unit::Minute: return p.second >= 30 ? start + 1.0 / 1440 : start;
  }
  return start;
}

TDateTime AddMonths(TDateTime value, long long months) {
  constexpr long long kMonthsOfAllYears = 12LL * 10000;
  constexpr const char* kYearOutOfRange = "(full) year must be between -4713 and +9999, and not be 0";
  // Checked before the sum, which a count near the 64-bit limits would overflow.
  if (months > kMonthsOfAllYears || months < -kMonthsOfAllYears) ThrowOra(1841, kYearOutOfRange);
  DateParts p = DecodeDateTime(value);
  const long long total = p.year * 12LL + (p.month - 1) + months;
  const int year = static_cast<int>(total / 12), month = static_cast<int>(total % 12) + 1;
  if (year < 1 || year > 9999) ThrowOra(1841, kYearOutOfRange);
  if (p.day == LastDayOf(p.year, p.month) || p.day > LastDayOf(year, month)) p.day = LastDayOf(year, month);
  p.year = year;
  p.month = month;
  return EncodeDateTime(p);
}

double MonthsBetween(TDateTime later, TDateTime earlier) {
  const DateParts x = DecodeDateTime(later), y = DecodeDateTime(earlier);
  const double months = (x.year - y.year) * 12.0 + (x.month - y.month);
  const bool bothLast = x.day == LastDayOf(x.year, x.month) && y.day == LastDayOf(y.year, y.month);
  if (x.day == y.day || bothLast) return months;
  const double xTime = x.day + (x.hour * 3600.0 + x.minute * 60.0 + x.second) / 86400.0;
  const double yTime = y.day + (y.hour * 3600.0 + y.minute * 60.0 + y.second) / 86400.0;
  return months + (xTime - yTime) / 31.0;
}

TDateTime NextDay(TDateTime value, const std::string& dayName, const DateLocale& locale) {
  const std::string wanted = UpperText(Trim(dayName));
  const DateLanguage& language = *locale.language;
  for (int k = 0; k < 7; ++k) {
    if (wanted != language.days[k] && wanted != language.dayAbbreviations[k]) continue;
    const int today = DayOfWeek(DatePart(value), true) - 1;
    const int ahead = (k - today + 6) % 7 + 1;
    return value + ahead;
  }
  ThrowOra(1846, "not a valid day of the week");
}
