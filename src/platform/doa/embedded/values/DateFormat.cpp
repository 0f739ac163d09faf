#include "platform/doa/embedded/values/DateFormat.h"

#include "core/Text.h"
#include "platform/doa/embedded/OraErrors.h"
#include "platform/doa/embedded/values/OraType.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (static_cast<unsigned char>(c) >= 0x80);
}

// The format element at `i`, longest first; "" for punctuation. A select formats
// a date for each of its rows, so the element is found without a copy.
std::string_view ElementAt(std::string_view upper, size_t i) {
  static constexpr std::string_view kElements[] = {"YYYY", "HH24", "HH12", "MONTH", "MON", "YY", "RR", "RRRR",
                                                   "MM",   "DD",   "HH",   "MI",    "SS",  "DY", "D",  "FM"};
  std::string_view best;
  for (std::string_view element : kElements) {
    if (element[0] == upper[i] && upper.substr(i, element.size()) == element && element.size() > best.size())
      best = element;
  }
  return best;
}

// The element at each position of `format`, worked out once per format: a statement
// converts a date with the same format for each of its rows. Valid until the next call.
const std::vector<std::string_view>& ElementsOf(const std::string& format) {
  thread_local std::unordered_map<std::string, std::vector<std::string_view>> known;
  auto found = known.find(format);
  if (found != known.end()) return found->second;
  if (known.size() >= 64) known.clear();  // formats made up at run time are not kept forever
  const std::string upper = UpperAscii(format);
  std::vector<std::string_view> elements(format.size());
  for (size_t i = 0; i < format.size(); ++i) elements[i] = ElementAt(upper, i);
  return known.emplace(format, std::move(elements)).first->second;
}

std::string Pad(int value, int width) {
  char buffer[16];
  if (value < 0) {
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
  }
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  const auto digits = static_cast<size_t>(end - buffer);
  std::string out(digits < static_cast<size_t>(width) ? static_cast<size_t>(width) - digits : 0, '0');
  return out.append(buffer, digits);
}

}  // namespace

std::string FormatDate(TDateTime value, const std::string& format) {
  DateParts p = DecodeDateTime(value);
  const std::vector<std::string_view>& elements = ElementsOf(format);
  std::string out;
  for (size_t i = 0; i < format.size();) {
    if (format[i] == '"') {
      size_t end = format.find('"', i + 1);
      if (end == std::string::npos) ThrowOra(1821, "date format not recognized");
      out += format.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const std::string_view e = elements[i];
    if (e.empty()) {
      if (IsAlnum(format[i])) ThrowOra(1821, "date format not recognized");
      out += format[i++];
      continue;
    }
    if (e == "YYYY" || e == "RRRR")
      out += Pad(p.year, 4);
    else if (e == "YY" || e == "RR")
      out += Pad(p.year % 100, 2);
    else if (e == "MM")
      out += Pad(p.month, 2);
    else if (e == "MON" || e == "MONTH")
      out += kMonths[p.month - 1];
    else if (e == "DD")
      out += Pad(p.day, 2);
    else if (e == "HH24")
      out += Pad(p.hour, 2);
    else if (e == "HH" || e == "HH12")
      out += Pad(p.hour % 12 == 0 ? 12 : p.hour % 12, 2);
    else if (e == "MI")
      out += Pad(p.minute, 2);
    else if (e == "SS")
      out += Pad(p.second, 2);
    else if (e == "D" || e == "DY") {
      // Monday is day 1, as in the Ukrainian territory.
      long long days = DatePart(value);
      int weekday = static_cast<int>(((days + 5) % 7 + 7) % 7) + 1;
      out += std::to_string(weekday);
    }
    i += e.size();
  }
  return out;
}

TDateTime ParseDate(const std::string& text, const std::string& format) {
  DateParts p;
  p.year = 0;
  p.month = 1;
  p.day = 1;
  const std::vector<std::string_view>& elements = ElementsOf(format);
  size_t at = 0;
  auto readNumber = [&](size_t maxDigits) {
    size_t start = at;
    int value = 0;
    while (at < text.size() && at - start < maxDigits && text[at] >= '0' && text[at] <= '9')
      value = value * 10 + (text[at++] - '0');
    if (at == start) ThrowOra(1858, "a non-numeric character was found where a numeric was expected");
    return value;
  };
  bool yearSet = false;
  for (size_t i = 0; i < format.size();) {
    while (at < text.size() && text[at] == ' ' && format[i] != ' ') ++at;
    if (at >= text.size()) break;  // the input may end before the format does
    if (format[i] == '"') {
      // Quoted text in the format stands for itself in the input.
      const size_t end = format.find('"', i + 1);
      if (end == std::string::npos) ThrowOra(1821, "date format not recognized");
      const std::string_view literal = std::string_view(format).substr(i + 1, end - i - 1);
      if (std::string_view(text).substr(at, literal.size()) != literal)
        ThrowOra(1861, "literal does not match format string");
      at += literal.size();
      i = end + 1;
      continue;
    }
    const std::string_view e = elements[i];
    if (e.empty() || e == "FM") {
      if (e.empty()) {
        if (IsAlnum(format[i])) ThrowOra(1821, "date format not recognized");
        if (IsAlnum(text[at])) ThrowOra(1861, "literal does not match format string");
        ++at;
      }
      i += e.empty() ? 1 : e.size();
      continue;
    }
    if (e == "YYYY" || e == "RRRR") {
      p.year = readNumber(4);
      yearSet = true;
    } else if (e == "YY" || e == "RR") {
      // Like the server, a two-digit year element also takes a full year.
      size_t start = at;
      int y = readNumber(4);
      p.year = at - start > 2 ? y : y < 50 ? 2000 + y : 1900 + y;
      yearSet = true;
    } else if (e == "MM") {
      p.month = readNumber(2);
      if (p.month < 1 || p.month > 12) ThrowOra(1843, "not a valid month");
    } else if (e == "MON" || e == "MONTH") {
      std::string word = UpperAscii(text.substr(at, 3));
      p.month = 0;
      for (int m = 0; m < 12; ++m)
        if (word == kMonths[m]) p.month = m + 1;
      if (p.month == 0) ThrowOra(1843, "not a valid month");
      at += 3;
    } else if (e == "DD") {
      p.day = readNumber(2);
    } else if (e == "HH24") {
      p.hour = readNumber(2);
      if (p.hour > 23) ThrowOra(1850, "hour must be between 0 and 23");
    } else if (e == "HH" || e == "HH12") {
      p.hour = readNumber(2) % 12;
    } else if (e == "MI") {
      p.minute = readNumber(2);
      if (p.minute > 59) ThrowOra(1851, "minutes must be between 0 and 59");
    } else if (e == "SS") {
      p.second = readNumber(2);
      if (p.second > 59) ThrowOra(1852, "seconds must be between 0 and 59");
    } else {
      readNumber(1);
    }
    i += e.size();
  }
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size()) ThrowOra(1830, "date format picture ends before converting entire input string");
  if (!yearSet) p.year = DecodeDateTime(Now()).year;
  if (p.year < 1 || p.year > 9999) ThrowOra(1841, "(full) year must be between -4713 and +9999, and not be 0");
  if (!IsValidDate(p.year, p.month, p.day)) ThrowOra(1847, "day of month must be between 1 and last day of month");
  return EncodeDateTime(p);
}
