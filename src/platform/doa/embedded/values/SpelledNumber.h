#pragma once

#include <string>

// Numbers as the suffixes of date format elements show them, always in English and
// in capitals: SP spells a number (2026: TWO THOUSAND TWENTY-SIX), SPTH spells it
// as an ordinal (TWENTY-FIRST), TH gives digits their ordinal ending (ST, ND, RD, TH).
std::string SpelledNumber(long long n);
std::string SpelledOrdinal(long long n);
std::string OrdinalSuffix(long long n);
