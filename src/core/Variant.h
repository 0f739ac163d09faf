#pragma once

#include "core/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>

// A value as the data layers pass it around. Unassigned (no value at all) and
// null are different: a default that is unassigned leaves a field alone, a null
// one clears it.
class Variant {
 public:
  enum class Type { Unassigned, Null, Integer, Float, Text, DateTime, Boolean };

  Variant() = default;
  Variant(int value) : value_(static_cast<int64_t>(value)) {}
  Variant(int64_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(bool value) : value_(value) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(std::string value) : value_(std::move(value)) {}

  static Variant Null() { return Variant(NullTag{}); }
  static Variant FromDateTime(TDateTime value) { return Variant(DateTag{value}); }

  Type GetType() const { return static_cast<Type>(value_.index()); }
  bool IsUnassigned() const { return GetType() == Type::Unassigned; }
  bool IsNull() const { return GetType() == Type::Null; }
  // Unassigned or null.
  bool IsEmpty() const { return IsUnassigned() || IsNull(); }
  bool IsNumeric() const { return GetType() == Type::Integer || GetType() == Type::Float; }

  // Text form: a whole number is its digits alone, a float its shortest exact
  // form with "." as separator, a date "dd.mm.yyyy" (plus " hh:mm:ss" when it has
  // a time), a Boolean "True"/"False"; unassigned and null give "".
  std::string AsText() const;
  // As AsText, but `nullText` for a null value.
  std::string AsTextOr(const std::string& nullText) const;
  // Conversions throw EConvertError naming the value when it does not convert.
  int64_t AsInteger() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;

  // Same type and value; unassigned equals unassigned, null equals null.
  bool operator==(const Variant& other) const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  struct DateTag {
    TDateTime value;
    bool operator==(const DateTag&) const = default;
  };
  explicit Variant(NullTag tag) : value_(tag) {}
  explicit Variant(DateTag tag) : value_(tag) {}

  // Order matches Type.
  std::variant<std::monostate, NullTag, int64_t, double, std::string, DateTag, bool> value_;
};

// Text of a float in its shortest form that reads back to the same double.
std::string FloatToText(double value);
