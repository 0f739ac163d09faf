#pragma once

#include "core/Variant.h"
#include "platform/doa/embedded/values/Decimal.h"

#include <cstdint>
#include <optional>

// How a NUMBER lives in a Variant and in SQLite. Every value has one form, so that
// SQLite's own equality (keys, joins, GROUP BY, DISTINCT) is exact, and a whole
// number stays a plain integer (the form nearly every value written has):
// - a whole number within 64 bits: an integer;
// - up to 15 significant digits: a double, which gives back exactly those digits and
//   compares right with every integer and every other such double;
// - more digits: an exact Decimal, which SQLite keeps as a blob of its digits.

// The exact value of an integer, a double (its 15 significant digits), a Decimal or a Boolean.
Decimal DecimalOf(const Variant& number);
// The one form of `value` (not rounded here: see Decimal::Normalized).
Variant NumberVariant(const Decimal& value);

// A number's whole part toward zero, held at the 64-bit limits: a position, length
// or count beyond them reaches past any text just as well.
int64_t TruncatedWhole(const Variant& number);

// What a NUMBER(precision, scale) holds of `value`: rounded half away from zero to
// the scale; nullopt when that needs more digits than the precision allows. Without
// a precision or scale, the server's precision (Decimal::Normalized).
std::optional<Decimal> FitNumber(const Decimal& value, int precision, int scale, bool hasScale);
