#include "platform/doa/embedded/values/Decimal.h"

#include "platform/doa/embedded/OraErrors.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// The server keeps twenty base-100 digits and numbers below 1e126.
constexpr int kBase100Digits = 20;
constexpr int kOverflowMagnitude = 126;
constexpr int kUnderflowMagnitude = -130;
// Digits a quotient is worked out to before it is rounded: more than the server keeps.
constexpr int kQuotientDigits = 2 * kBase100Digits + 4;

mpz_class PowerOfTen(int digits) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(digits));
  return power;
}

// `value` divided by 10^digits, rounded half away from zero.
mpz_class DivideRounded(const mpz_class& value, int digits) {
  const mpz_class divisor = PowerOfTen(digits);
  mpz_class quotient, rest;
  mpz_tdiv_qr(quotient.get_mpz_t(), rest.get_mpz_t(), value.get_mpz_t(), divisor.get_mpz_t());
  if (2 * abs(rest) >= divisor) quotient += sgn(value);
  return quotient;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void Decimal::Strip() {
  if (mantissa_ == 0) {
    exponent_ = 0;
    return;
  }
  while (mpz_divisible_ui_p(mantissa_.get_mpz_t(), 10)) {
    mpz_divexact_ui(mantissa_.get_mpz_t(), mantissa_.get_mpz_t(), 10);
    ++exponent_;
  }
}

mpz_class Decimal::ScaledTo(int exponent) const { return mantissa_ * PowerOfTen(exponent_ - exponent); }

std::optional<Decimal> Decimal::Parse(std::string_view text, char separator) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::string digits;
  int exponent = 0;
  bool separatorSeen = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      digits += text[at];
      if (separatorSeen) --exponent;
    } else if (text[at] == separator && !separatorSeen) {
      separatorSeen = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativePower = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativePower = text[at++] == '-';
    const size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == start) return std::nullopt;
    // A power of more than six digits is far beyond the range either way.
    int power = 999999;
    if (at - start <= 6) std::from_chars(text.data() + start, text.data() + at, power);
    exponent += negativePower ? -power : power;
  }
  if (at != text.size()) return std::nullopt;
  mpz_class mantissa(digits, 10);
  if (negative) mantissa = -mantissa;
  return Decimal(std::move(mantissa), exponent);
}

Decimal Decimal::FromDouble(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);  // one digit, the point, 14 more
  std::optional<Decimal> parsed = Parse(buffer);
  if (!parsed) ThrowOra(1426, "numeric overflow");  // an infinity or NaN
  return *parsed;
}

int Decimal::SignificantDigits() const {
  if (IsZero()) return 0;
  // sizeinbase may count one digit too many; the comparison settles it.
  int digits = static_cast<int>(mpz_sizeinbase(mantissa_.get_mpz_t(), 10));
  if (abs(mantissa_) < PowerOfTen(digits - 1)) --digits;
  return digits;
}

Decimal Decimal::Normalized() const {
  if (IsZero()) return *this;
  int magnitude = Magnitude();
  if (magnitude < kUnderflowMagnitude) return Decimal();
  // The lowest decimal place the base-100 digits reach from this value's first one.
  const int base100 = magnitude >= 0 ? magnitude / 2 : -((-magnitude + 1) / 2);
  const int lowest = 2 * (base100 - kBase100Digits + 1);
  Decimal result = *this;
  if (exponent_ < lowest) result = Decimal(DivideRounded(mantissa_, lowest - exponent_), lowest);
  if (result.Magnitude() >= kOverflowMagnitude) ThrowOra(1426, "numeric overflow");
  return result;
}

Decimal Decimal::operator+(const Decimal& other) const {
  const int exponent = std::min(exponent_, other.exponent_);
  return Decimal(ScaledTo(exponent) + other.ScaledTo(exponent), exponent);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + -other; }

Decimal Decimal::operator*(const Decimal& other) const {
  return Decimal(mantissa_ * other.mantissa_, exponent_ + other.exponent_);
}

Decimal Decimal::operator-() const { return Decimal(-mantissa_, exponent_); }

Decimal Decimal::DividedBy(const Decimal& divisor) const {
  const int extra = std::max(0, kQuotientDigits - SignificantDigits() + divisor.SignificantDigits());
  const mpz_class dividend = mantissa_ * PowerOfTen(extra);
  mpz_class quotient;
  // Cut, not rounded: the digits beyond still decide the rounding of Normalized,
  // and a cut quotient never crosses the half way that a longer one would not.
  mpz_tdiv_q(quotient.get_mpz_t(), dividend.get_mpz_t(), divisor.mantissa_.get_mpz_t());
  return Decimal(std::move(quotient), exponent_ - extra - divisor.exponent_).Normalized();
}

Decimal Decimal::Remainder(const Decimal& divisor) const {
  const int exponent = std::min(exponent_, divisor.exponent_);
  mpz_class rest;
  mpz_tdiv_r(rest.get_mpz_t(), ScaledTo(exponent).get_mpz_t(), divisor.ScaledTo(exponent).get_mpz_t());
  return Decimal(std::move(rest), exponent);
}

Decimal Decimal::Power(unsigned long exponent) const {
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), mantissa_.get_mpz_t(), exponent);
  return Decimal(std::move(power), exponent_ * static_cast<int>(exponent));
}

Decimal Decimal::SquareRoot() const {
  if (IsZero()) return *this;
  // Enough digits for the root, and an even power of ten to halve.
  int extra = std::max(0, 2 * kQuotientDigits - SignificantDigits());
  if ((exponent_ - extra) % 2 != 0) ++extra;
  const mpz_class scaled = mantissa_ * PowerOfTen(extra);
  mpz_class root;
  mpz_sqrt(root.get_mpz_t(), scaled.get_mpz_t());
  return Decimal(std::move(root), (exponent_ - extra) / 2).Normalized();
}

Decimal Decimal::Rounded(int places) const {
  if (exponent_ >= -places) return *this;
  return Decimal(DivideRounded(mantissa_, -places - exponent_), -places);
}

Decimal Decimal::Truncated(int places) const {
  if (exponent_ >= -places) return *this;
  mpz_class quotient;
  mpz_tdiv_q(quotient.get_mpz_t(), mantissa_.get_mpz_t(), PowerOfTen(-places - exponent_).get_mpz_t());
  return Decimal(std::move(quotient), -places);
}

Decimal Decimal::Floor() const {
  if (IsWhole()) return *this;
  mpz_class quotient;
  mpz_fdiv_q(quotient.get_mpz_t(), mantissa_.get_mpz_t(), PowerOfTen(-exponent_).get_mpz_t());
  return Decimal(std::move(quotient), 0);
}

Decimal Decimal::Ceil() const {
  if (IsWhole()) return *this;
  mpz_class quotient;
  mpz_cdiv_q(quotient.get_mpz_t(), mantissa_.get_mpz_t(), PowerOfTen(-exponent_).get_mpz_t());
  return Decimal(std::move(quotient), 0);
}

int Decimal::Compare(const Decimal& other) const {
  if (Sign() != other.Sign()) return Sign() < other.Sign() ? -1 : 1;
  if (Sign() == 0) return 0;
  // Different magnitudes decide without scaling (a huge power of ten costs).
  if (Magnitude() != other.Magnitude()) return (Magnitude() < other.Magnitude()) == (Sign() > 0) ? -1 : 1;
  const int exponent = std::min(exponent_, other.exponent_);
  const int order = cmp(ScaledTo(exponent), other.ScaledTo(exponent));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::optional<int64_t> Decimal::AsInt64() const {
  if (!IsWhole() || Magnitude() > 18) return std::nullopt;
  const mpz_class whole = ScaledTo(0);
  if (!mpz_fits_slong_p(whole.get_mpz_t())) return std::nullopt;
  return static_cast<int64_t>(whole.get_si());
}

double Decimal::ToDouble() const {
  const std::string text = mantissa_.get_str() + "e" + std::to_string(exponent_);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Decimal::Digits() const { return IsZero() ? "0" : mpz_class(abs(mantissa_)).get_str(); }

std::string Decimal::ToText(char separator) const {
  if (IsZero()) return "0";
  std::string digits = Digits();
  std::string out = Sign() < 0 ? "-" : "";
  if (exponent_ >= 0) return out + digits + std::string(static_cast<size_t>(exponent_), '0');
  const size_t fraction = static_cast<size_t>(-exponent_);
  if (digits.size() > fraction)
    return out + digits.substr(0, digits.size() - fraction) + separator + digits.substr(digits.size() - fraction);
  return out + separator + std::string(fraction - digits.size(), '0') + digits;
}
