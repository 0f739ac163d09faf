#include "platform/doa/embedded/values/DateLanguage.h"

namespace {

const DateLanguage kAmerican = {
    "AMERICAN",
    {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER",
     "DECEMBER"},
    {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
    {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"},
    {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"},
};

const DateLanguage kUkrainian = {
    "UKRAINIAN",
    {"СІЧЕНЬ", "ЛЮТИЙ", "БЕРЕЗЕНЬ", "КВІТЕНЬ", "ТРАВЕНЬ", "ЧЕРВЕНЬ", "ЛИПЕНЬ", "СЕРПЕНЬ", "ВЕРЕСЕНЬ", "ЖОВТЕНЬ",
     "ЛИСТОПАД", "ГРУДЕНЬ"},
    {"СІЧ", "ЛЮТ", "БЕР", "КВІ", "ТРА", "ЧЕР", "ЛИП", "СЕР", "ВЕР", "ЖОВ", "ЛИС", "ГРУ"},
    {"ПОНЕДІЛОК", "ВІВТОРОК", "СЕРЕДА", "ЧЕТВЕР", "П'ЯТНИЦЯ", "СУБОТА", "НЕДІЛЯ"},
    {"ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ", "НД"},
};

}  // namespace

const DateLanguage& AmericanLanguage() { return kAmerican; }

const DateLanguage* FindDateLanguage(std::string_view name) {
  // ENGLISH differs from AMERICAN in nothing a date shows.
  if (name == "AMERICAN" || name == "ENGLISH") return &kAmerican;
  if (name == "UKRAINIAN") return &kUkrainian;
  return nullptr;
}

DateLocale DateLocaleOf(std::string_view language, std::string_view territory) {
  DateLocale locale;
  if (const DateLanguage* found = FindDateLanguage(language)) locale.language = found;
  locale.mondayFirst = territory != "AMERICA";
  return locale;
}
