#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An exact decimal number as Oracle's NUMBER holds it: a whole mantissa (GMP's
// integer) times a power of ten. The arithmetic is exact; Normalized() then rounds
// to the server's precision (twenty base-100 digits, so 38 to 40 decimal digits
// as the point falls) and range (below 1e126, zero below 1e-130).
class Decimal {
 public:
  Decimal() = default;
  explicit Decimal(int64_t whole) : mantissa_(static_cast<long>(whole)) { Strip(); }

  // "[+-]digits[sep digits][E[+-]digits]" (also ".5" and "5."), blanks around it
  // allowed; nullopt for anything else.
  static std::optional<Decimal> Parse(std::string_view text, char separator = '.');
  // A double as the decimal of its 15 significant digits, the digits a double holds
  // exactly (0.1 + 0.2 computed in binary is .3).
  static Decimal FromDouble(double value);

  // Rounded half away from zero to the server's precision; ORA-01426 beyond its range.
  Decimal Normalized() const;

  Decimal operator+(const Decimal& other) const;
  Decimal operator-(const Decimal& other) const;
  Decimal operator*(const Decimal& other) const;
  Decimal operator-() const;
  // Normalized quotient; the caller refuses a zero divisor.
  Decimal DividedBy(const Decimal& divisor) const;
  // The rest of a division whose quotient is truncated (Oracle's mod has the sign of the dividend).
  Decimal Remainder(const Decimal& divisor) const;

  // Exact power and normalized square root (the caller refuses a negative radicand).
  Decimal Power(unsigned long exponent) const;
  Decimal SquareRoot() const;

  // To `places` digits after the point (before it when negative): half away from zero, or cut.
  Decimal Rounded(int places) const;
  Decimal Truncated(int places) const;
  Decimal Floor() const;
  Decimal Ceil() const;
  Decimal Abs() const { return Sign() < 0 ? -*this : *this; }

  int Compare(const Decimal& other) const;
  int Sign() const { return sgn(mantissa_); }
  bool IsZero() const { return Sign() == 0; }
  bool IsWhole() const { return exponent_ >= 0; }
  std::optional<int64_t> AsInt64() const;
  double ToDouble() const;
  // Significant digits of the mantissa (12.50 has three: 1, 2, 5).
  int SignificantDigits() const;
  // The power of ten of the first significant digit (12.5: 1; .05: -2); 0 for zero.
  int Magnitude() const { return IsZero() ? 0 : exponent_ + SignificantDigits() - 1; }
  // The significant digits alone, without sign ("125" for -12.5).
  std::string Digits() const;
  // The value as the server writes it without a format: "12.5", ".5", "-.5", "100".
  std::string ToText(char separator = '.') const;

 private:
  Decimal(mpz_class mantissa, int exponent) : mantissa_(std::move(mantissa)), exponent_(exponent) { Strip(); }
  // Drops trailing zeros of the mantissa, so that every value has one form.
  void Strip();
  // The mantissa scaled to the power of ten `exponent` (not above this value's).
  mpz_class ScaledTo(int exponent) const;

  mpz_class mantissa_;  // value = mantissa_ * 10^exponent_
  int exponent_ = 0;
};
