#include "platform/doa/embedded/values/NumberFormat.h"

#include "core/Text.h"
#include "platform/doa/embedded/OraErrors.h"

#include <algorithm>
#include <cstdlib>

namespace {

[[noreturn]] void InvalidModel() { ThrowOra(1481, "invalid number format model"); }

// A model read once: the digit positions (9, 0, separators) and the elements around them.
struct Model {
  bool fill = true;        // no FM
  bool blankZero = false;  // B
  bool dollar = false, currency = false;
  enum class Sign { Default, LeadingS, TrailingS, Minus, Brackets } sign = Sign::Default;
  bool scientific = false;  // EEEE
  bool hex = false, hexLower = false;
  std::string integral;  // 9, 0, G and "," before the decimal point (or V)
  std::string fraction;  // 9 and 0 after it
  bool point = false;    // a decimal point element was given
  char pointElement = '.';
  int shift = 0;  // the 9s and 0s after V
  size_t length = 0;
};

Model ReadModel(const std::string& format) {
  Model m;
  std::string f = UpperAscii(format);
  size_t at = 0;
  auto take = [&](std::string_view word) {
    if (f.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
  };
  bool digitsSeen = false, afterV = false;
  while (at < f.size()) {
    const char c = f[at];
    if (take("FM")) {
      m.fill = false;
    } else if (take("EEEE")) {
      if (!digitsSeen || m.scientific) InvalidModel();
      m.scientific = true;
    } else if (take("MI")) {
      if (at != f.size() || m.sign != Model::Sign::Default) InvalidModel();
      m.sign = Model::Sign::Minus;
    } else if (take("PR")) {
      if (at != f.size() || m.sign != Model::Sign::Default) InvalidModel();
      m.sign = Model::Sign::Brackets;
    } else if (c == 'S') {
      ++at;
      if (m.sign != Model::Sign::Default || (digitsSeen && at != f.size())) InvalidModel();
      m.sign = digitsSeen ? Model::Sign::TrailingS : Model::Sign::LeadingS;
    } else if (c == 'B') {
      ++at;
      m.blankZero = true;
    } else if (c == '$') {
      ++at;
      m.dollar = true;
    } else if (c == 'L') {
      ++at;
      m.currency = true;
    } else if (c == 'X') {
      if (m.point || afterV || (digitsSeen && m.integral.find('9') != std::string::npos)) InvalidModel();
      m.hexLower = format[at] == 'x';
      for (; at < f.size() && f[at] == 'X'; ++at) m.integral += 'X';
      m.hex = true;
    } else if (c == 'V') {
      ++at;
      if (m.point || afterV) InvalidModel();
      afterV = true;
    } else if (c == '9' || c == '0') {
      ++at;
      digitsSeen = true;
      // The digits after V are positions of the whole number the value is shifted to.
      if (afterV) ++m.shift;
      (m.point ? m.fraction : m.integral) += c;
    } else if (c == ',' || c == 'G') {
      ++at;
      if (!digitsSeen || m.point || afterV) InvalidModel();
      m.integral += c;
    } else if (c == '.' || c == 'D') {
      ++at;
      if (m.point || afterV) InvalidModel();
      m.point = true;
      m.pointElement = c;
    } else {
      InvalidModel();
    }
  }
  if (m.hex && (m.point || m.scientific || afterV || m.sign != Model::Sign::Default || m.dollar || m.currency))
    InvalidModel();
  if (!m.integral.empty() && (m.integral.back() == ',' || m.integral.back() == 'G')) InvalidModel();
  m.length = format.size();
  return m;
}

int DigitCount(const std::string& part) {
  return static_cast<int>(std::count_if(part.begin(), part.end(), [](char c) { return c == '9' || c == '0'; }));
}

std::string Hex(const Decimal& value, const Model& m) {
  const Decimal whole = value.Rounded(0);
  if (whole.Sign() < 0) return std::string(m.length + 1, '#');
  std::string digits = mpz_class(whole.ToText()).get_str(16);
  if (!m.hexLower) digits = UpperAscii(digits);
  if (digits.size() > m.integral.size()) return std::string(m.length + 1, '#');
  // A 0 before the Xs writes leading zeros; without FM there is one leading blank.
  const bool zeros = m.integral.find('0') != std::string::npos;
  if (!m.fill && !zeros) return digits;
  return std::string(m.fill ? " " : "") + std::string(m.integral.size() - digits.size(), zeros ? '0' : ' ') + digits;
}

// |value| as the model's EEEE writes it: one digit before the point.
std::string Scientific(const Decimal& value, const Model& m, char decimal) {
  const int decimals = DigitCount(m.fraction);
  Decimal mantissa = value.Abs();
  int exponent = 0;
  if (!mantissa.IsZero()) {
    exponent = mantissa.Magnitude();
    mantissa = mantissa.Rounded(decimals - exponent);
    exponent = mantissa.Magnitude();
  }
  std::string digits = mantissa.IsZero() ? "0" : mantissa.Digits();
  digits.resize(static_cast<size_t>(decimals) + 1, '0');
  std::string out = digits.substr(0, 1);
  if (m.point) out += decimal + digits.substr(1);
  // The exponent has room for three digits: a blank in front when it needs two.
  const std::string power = std::to_string(std::abs(exponent));
  const std::string room = power.size() < 3 ? " " : "";
  return room + out + "E" + (exponent < 0 ? "-" : "+") + (power.size() < 2 ? "0" : "") + power;
}

// |value| in the model's positions, blanks where no digit goes; `overflow` when it does not fit.
std::string Plain(const Decimal& value, const Model& m, const NumberFormatSymbols& s, bool& overflow) {
  const int decimals = DigitCount(m.fraction);
  Decimal x = value.Abs();
  if (m.shift > 0) x = x * Decimal::Parse("1E" + std::to_string(m.shift)).value();
  x = x.Rounded(decimals);
  const std::string text = x.ToText('.');
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  fraction.resize(static_cast<size_t>(decimals), '0');
  if (whole == "0") whole.clear();
  if (static_cast<int>(whole.size()) > DigitCount(m.integral)) {
    overflow = true;
    return {};
  }
  // Integer positions from the right: digits, then zeros where a 0 leads, then blanks.
  const size_t firstZero = m.integral.find('0');
  std::string out;
  size_t next = whole.size();
  bool anyDigit = false;
  for (size_t i = m.integral.size(); i-- > 0;) {
    const char e = m.integral[i];
    if (e == ',' || e == 'G') {
      const bool digitLeft = next > 0 || (firstZero != std::string::npos && firstZero < i);
      out += digitLeft ? (e == 'G' ? s.group : ',') : ' ';
      continue;
    }
    if (next > 0) {
      out += whole[--next];
      anyDigit = true;
    } else if (firstZero != std::string::npos && firstZero <= i) {
      out += '0';
      anyDigit = true;
    } else {
      out += ' ';
    }
  }
  std::reverse(out.begin(), out.end());
  // A number without integer digits shows a 0 when the model has no decimals to show.
  if (!anyDigit && decimals == 0 && !out.empty()) out.back() = '0';
  if (m.point) out += m.pointElement == 'D' ? s.decimal : '.';
  if (!m.fill) {
    // FM drops the zeros of 9 positions at the end of the decimals.
    std::string kept = fraction;
    for (size_t i = m.fraction.size(); i-- > 0 && m.fraction[i] == '9' && !kept.empty() && kept.back() == '0';)
      kept.pop_back();
    fraction = kept;
  }
  return out + fraction;
}

}  // namespace

std::string FormatNumber(const Decimal& value, const std::string& format, const NumberFormatSymbols& symbols) {
  const Model m = ReadModel(format);
  if (m.hex) return Hex(value, m);
  bool overflow = false;
  const std::string body = m.scientific ? Scientific(value, m, symbols.decimal) : Plain(value, m, symbols, overflow);
  if (overflow) return std::string(m.length + 1, '#');
  // The positions of the digits, and beside them the sign's place and the currency.
  size_t width = body.size() + (m.sign == Model::Sign::Brackets ? 2 : 1);
  if (m.dollar) ++width;
  if (m.currency) width += CharLength(symbols.currency);
  if (m.blankZero && value.IsZero()) return m.fill ? std::string(width, ' ') : "";
  // Sign and currency float next to the first character written.
  std::string number = body.substr(std::min(body.find_first_not_of(' '), body.size()));
  if (m.dollar) number = "$" + number;
  if (m.currency) number = symbols.currency + number;
  const bool negative = value.Sign() < 0;
  switch (m.sign) {
    case Model::Sign::Default: number = (negative ? "-" : "") + number; break;
    case Model::Sign::LeadingS: number = (negative ? "-" : "+") + number; break;
    case Model::Sign::TrailingS: number += negative ? "-" : "+"; break;
    case Model::Sign::Minus: number += negative ? "-" : m.fill ? " " : ""; break;
    case Model::Sign::Brackets: number = negative ? "<" + number + ">" : m.fill ? number + " " : number; break;
  }
  if (!m.fill) return number;
  const size_t length = CharLength(number);
  return length < width ? std::string(width - length, ' ') + number : number;
}

Decimal ParseNumber(const std::string& text, const std::string& format, const NumberFormatSymbols& symbols) {
  const Model m = ReadModel(format);
  std::string t = Trim(text);
  if (m.hex) {
    if (t.empty() || t.size() > m.integral.size() || t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      ThrowInvalidNumber();
    return *Decimal::Parse(mpz_class(t, 16).get_str());
  }
  bool negative = false;
  auto stripFront = [&](std::string_view s) {
    if (!t.starts_with(s)) return false;
    t.erase(0, s.size());
    return true;
  };
  auto stripBack = [&](std::string_view s) {
    if (!t.ends_with(s)) return false;
    t.erase(t.size() - s.size());
    return true;
  };
  switch (m.sign) {
    case Model::Sign::Default: negative = stripFront("-"); break;
    case Model::Sign::LeadingS:
      negative = stripFront("-");
      if (!negative && !stripFront("+")) ThrowInvalidNumber();
      break;
    case Model::Sign::TrailingS:
      negative = stripBack("-");
      if (!negative && !stripBack("+")) ThrowInvalidNumber();
      break;
    case Model::Sign::Minus: negative = stripBack("-"); break;
    case Model::Sign::Brackets:
      negative = stripFront("<");
      if (negative && !stripBack(">")) ThrowInvalidNumber();
      break;
  }
  if (m.dollar && !stripFront("$")) ThrowInvalidNumber();
  if (m.currency && !stripFront(symbols.currency)) ThrowInvalidNumber();
  const char decimal = m.pointElement == 'D' ? symbols.decimal : '.';
  const bool grouped = m.integral.find_first_of(",G") != std::string::npos;
  const char group = m.integral.find('G') != std::string::npos ? symbols.group : ',';
  std::string digits;
  int whole = 0, fraction = 0;
  bool inFraction = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      (inFraction ? fraction : whole) += 1;
    } else if (m.point && c == decimal && !inFraction) {
      inFraction = true;
      digits += '.';
    } else if (grouped && c == group && !inFraction) {
      continue;
    } else if (m.scientific && (c == 'E' || c == 'e')) {
      digits += t.substr(i);
      break;
    } else {
      ThrowInvalidNumber();
    }
  }
  if (whole > DigitCount(m.integral) || fraction > DigitCount(m.fraction) || (whole == 0 && fraction == 0))
    ThrowInvalidNumber();
  std::optional<Decimal> value = Decimal::Parse((negative ? "-" : "") + digits);
  if (!value) ThrowInvalidNumber();
  if (m.shift > 0) return value->DividedBy(*Decimal::Parse("1E" + std::to_string(m.shift)));
  return value->Normalized();
}
