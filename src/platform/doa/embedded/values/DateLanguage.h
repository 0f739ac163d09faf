#pragma once

#include <string>
#include <string_view>

// The names of months and days in a date language (NLS_DATE_LANGUAGE), in
// capitals, as the server spells them; a format model's letter case decides how
// they are written.
struct DateLanguage {
  const char* name;
  const char* months[12];
  const char* monthAbbreviations[12];
  const char* days[7];  // Monday first
  const char* dayAbbreviations[7];
};

// The language of the name (AMERICAN, ENGLISH, UKRAINIAN); nullptr for one not known here.
const DateLanguage* FindDateLanguage(std::string_view name);
const DateLanguage& AmericanLanguage();

// What the format models read of the session: the names and the first day of the
// week (Sunday in AMERICA, Monday in the European territories).
struct DateLocale {
  const DateLanguage* language = &AmericanLanguage();
  bool mondayFirst = false;
};

// The locale the session's NLS_DATE_LANGUAGE and NLS_TERRITORY give.
DateLocale DateLocaleOf(std::string_view language, std::string_view territory);
