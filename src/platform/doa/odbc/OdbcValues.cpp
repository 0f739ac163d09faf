#include "platform/doa/odbc/OdbcValues.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace {

constexpr SQLUINTEGER kNanosecondsPerMillisecond = 1000000;

}  // namespace

Variant NumberFromText(std::string_view text, int scale) {
  std::string number(text);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  while (!number.empty() && number.front() == ' ') number.erase(0, 1);
  for (char& c : number)
    if (c == ',') c = '.';
  const char* begin = number.data();
  const char* end = begin + number.size();
  if (!number.empty() && number[0] == '+') ++begin;
  if (scale == 0) {
    int64_t whole = 0;
    const auto [at, error] = std::from_chars(begin, end, whole);
    if (error == std::errc() && at == end) return Variant(whole);
  }
  double value = 0;
  const auto [at, error] = std::from_chars(begin, end, value);
  if (error == std::errc() && at == end && begin != end) return Variant(value);
  return Variant(std::string(text));
}

SQL_TIMESTAMP_STRUCT TimestampOf(TDateTime value) {
  const DateParts parts = DecodeDateTime(value);
  SQL_TIMESTAMP_STRUCT out{};
  out.year = static_cast<SQLSMALLINT>(parts.year);
  out.month = static_cast<SQLUSMALLINT>(parts.month);
  out.day = static_cast<SQLUSMALLINT>(parts.day);
  out.hour = static_cast<SQLUSMALLINT>(parts.hour);
  out.minute = static_cast<SQLUSMALLINT>(parts.minute);
  out.second = static_cast<SQLUSMALLINT>(parts.second);
  out.fraction = static_cast<SQLUINTEGER>(parts.millisecond) * kNanosecondsPerMillisecond;
  return out;
}

TDateTime DateTimeOf(const SQL_TIMESTAMP_STRUCT& timestamp) {
  DateParts parts;
  parts.year = timestamp.year;
  parts.month = timestamp.month;
  parts.day = timestamp.day;
  parts.hour = timestamp.hour;
  parts.minute = timestamp.minute;
  parts.second = timestamp.second;
  parts.millisecond = static_cast<int>(timestamp.fraction / kNanosecondsPerMillisecond);
  return EncodeDateTime(parts);
}
