#pragma once

#include "core/DateTime.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
  Variant(const char* value) : value_(SharedText(value)) {}
  Variant(const std::string& value) : value_(SharedText(value)) {}
  Variant(std::string_view value) : value_(SharedText(value)) {}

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
  // The text of a Text value, read in place (valid while this value or a copy of it
  // lives; a NUL follows its characters, so a C library may take them without a
  // copy); "" for every other type.
  // Inline: every cell a large select reads compares its text with the one before.
  std::string_view TextView() const {
    const SharedText* text = std::get_if<SharedText>(&value_);
    return text ? text->View() : std::string_view();
  }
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
  // A text once made never changes, so copies of a value share it: a cached row's
  // value read through a field, or the same long text in many rows, is held once.
  class SharedText {
   public:
    explicit SharedText(std::string_view text);
    SharedText(const SharedText& other) noexcept;
    SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText() { Release(); }
    // A text moved away from reads as "".
    std::string_view View() const {
      return block_ ? std::string_view(reinterpret_cast<const char*>(block_ + 1), block_->size) : std::string_view();
    }
    bool operator==(const SharedText& other) const { return block_ == other.block_ || View() == other.View(); }

   private:
    // The characters and a NUL follow the block in the same allocation; a small
    // header keeps a short text within the smallest allocation.
    struct Block {
      std::atomic<uint32_t> references;
      uint32_t size;
    };
    void Release() noexcept;
    Block* block_;
  };

  explicit Variant(NullTag tag) : value_(tag) {}
  explicit Variant(DateTag tag) : value_(tag) {}

  // Order matches Type.
  std::variant<std::monostate, NullTag, int64_t, double, SharedText, DateTag, bool> value_;
};

// Text of a float in its shortest form that reads back to the same double.
std::string FloatToText(double value);
