#include "core/DateTime.h"

#include "core/Errors.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Days from 1 Mar of year 0 based civil calendar; see H. Hinnant's algorithms.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

const long long kEpochOffset = DaysFromCivil(1899, 12, 30);  // 30 Dec 1899 in Unix days

}  // namespace

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= last;
}

TDateTime EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day))
    throw EConvertError("Неправильна дата: " + std::to_string(day) + "." + std::to_string(month) + "." +
                        std::to_string(year));
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             kEpochOffset);
}

TDateTime EncodeDateTime(const DateParts& p) {
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59 ||
      p.millisecond < 0 || p.millisecond > 999)
    throw EConvertError("Неправильний час");
  const double time = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / 86400000.0;
  return EncodeDate(p.year, p.month, p.day) + time;
}

long long DatePart(TDateTime value) { return static_cast<long long>(std::floor(value)); }

DateParts DecodeDateTime(TDateTime value) {
  DateParts parts;
  // Round to the millisecond first so 23:59:59.9996 does not decode as 24:00.
  long long ms = std::llround(value * 86400000.0);
  long long days = ms / 86400000;
  long long rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  CivilFromDays(days + kEpochOffset, parts.year, parts.month, parts.day);
  parts.hour = static_cast<int>(rest / 3600000);
  parts.minute = static_cast<int>(rest / 60000 % 60);
  parts.second = static_cast<int>(rest / 1000 % 60);
  parts.millisecond = static_cast<int>(rest % 1000);
  return parts;
}

std::string FormatShortDate(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  // Digit by digit: snprintf costs more than the rest of a report line's date.
  if (p.day >= 0 && p.day <= 99 && p.month >= 0 && p.month <= 99 && p.year >= 0 && p.year <= 9999) {
    const auto digit = [](int number) { return static_cast<char>('0' + number % 10); };
    const char text[] = {digit(p.day / 10),    digit(p.day),        '.',
                         digit(p.month / 10),  digit(p.month),      '.',
                         digit(p.year / 1000), digit(p.year / 100), digit(p.year / 10),
                         digit(p.year)};
    return std::string(text, sizeof text);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", p.day, p.month, p.year);
  return buffer;
}

std::string FormatDateTime(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  if (p.hour == 0 && p.minute == 0 && p.second == 0) return FormatShortDate(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute,
                p.second);
  return buffer;
}

std::optional<TDateTime> ParseDateTime(const std::string& text) {
  DateParts p;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%2d.%2d.%4d%n", &p.day, &p.month, &p.year, &consumed) != 3) return std::nullopt;
  std::string rest = text.substr(static_cast<size_t>(consumed));
  if (!rest.empty()) {
    int used = 0;
    if (std::sscanf(rest.c_str(), " %2d:%2d%n", &p.hour, &p.minute, &used) != 2) return std::nullopt;
    rest = rest.substr(static_cast<size_t>(used));
    if (!rest.empty()) {
      if (std::sscanf(rest.c_str(), ":%2d%n", &p.second, &used) != 1) return std::nullopt;
      if (rest.size() != static_cast<size_t>(used)) return std::nullopt;
    }
  }
  if (!IsValidDate(p.year, p.month, p.day)) return std::nullopt;
  try {
    return EncodeDateTime(p);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec, static_cast<int>(ms)});
}
