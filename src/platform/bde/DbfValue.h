#pragma once

#include "core/DateTime.h"
#include "core/Variant.h"

#include <cstdint>
#include <string>

// One decoded field value. Readers fill the same object record after record, so a
// full scan keeps reusing one text buffer instead of allocating per value.
struct DbfValue {
  enum class Kind { Null, Integer, Float, Text, Date, DateTime, Boolean };

  Kind kind = Kind::Null;
  int64_t integer = 0;
  double number = 0;  // Float, and the days of Date and DateTime
  bool boolean = false;
  std::string text;

  bool IsNull() const { return kind == Kind::Null; }
  Variant ToVariant() const;
};
