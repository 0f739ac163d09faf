#include "platform/doa/embedded/values/SpelledNumber.h"

#include <string_view>

namespace {

constexpr std::string_view kSmall[] = {"ZERO",     "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",    "SIX",
                                       "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
                                       "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
constexpr std::string_view kTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                      "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// 1 to 999.
std::string BelowThousand(long long n) {
  std::string out;
  if (n >= 100) {
    out = std::string(kSmall[n / 100]) + " HUNDRED";
    n %= 100;
    if (n == 0) return out;
    out += ' ';
  }
  if (n < 20) return out.append(kSmall[n]);
  out.append(kTens[n / 10]);
  if (n % 10 != 0) out.append("-").append(kSmall[n % 10]);
  return out;
}

}  // namespace

std::string SpelledNumber(long long n) {
  if (n < 0) return "MINUS " + SpelledNumber(-n);
  if (n == 0) return std::string(kSmall[0]);
  static constexpr std::pair<long long, std::string_view> kScales[] = {
      {1000000000, " BILLION"}, {1000000, " MILLION"}, {1000, " THOUSAND"}};
  std::string out;
  for (const auto& [scale, name] : kScales) {
    if (n < scale) continue;
    out += (out.empty() ? "" : " ") + BelowThousand(n / scale) + std::string(name);
    n %= scale;
  }
  if (n > 0) out += (out.empty() ? "" : " ") + BelowThousand(n);
  return out;
}

std::string SpelledOrdinal(long long n) {
  std::string words = SpelledNumber(n);
  // The last word (after a blank or a hyphen) becomes an ordinal.
  const size_t start = words.find_last_of(" -") + 1;
  const std::string last = words.substr(start);
  static constexpr std::pair<std::string_view, std::string_view> kIrregular[] = {
      {"ZERO", "ZEROETH"}, {"ONE", "FIRST"},    {"TWO", "SECOND"}, {"THREE", "THIRD"},
      {"FIVE", "FIFTH"},   {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
  for (const auto& [cardinal, ordinal] : kIrregular)
    if (last == cardinal) return words.substr(0, start) + std::string(ordinal);
  if (last.back() == 'Y') return words.substr(0, words.size() - 1) + "IETH";
  return words + "TH";
}

std::string OrdinalSuffix(long long n) {
  if (n < 0) n = -n;
  if (n % 100 >= 11 && n % 100 <= 13) return "TH";
  switch (n % 10) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
  }
}
