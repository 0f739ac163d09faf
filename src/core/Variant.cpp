#include "core/Variant.h"

#include "core/Errors.h"
#include "core/Text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

[[noreturn]] void ConversionFails(const Variant& value, const char* target) {
  throw EConvertError("Could not convert variant of value '" + value.AsText() + "' into type " + target);
}

bool ParseFloat(std::string_view text, double& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  std::string normal = t;
  for (char& c : normal)
    if (c == ',') c = '.';
  const char* first = normal.data();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, normal.data() + normal.size(), out);
  return error == std::errc() && end == normal.data() + normal.size();
}

}  // namespace

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Plain digits as long as the number has at most 15 integer digits and is not
  // tiny; only beyond that the exponent form, as the report readers expect.
  const double magnitude = std::fabs(value);
  const bool plain = magnitude == 0.0 || (magnitude < 1e15 && magnitude >= 1e-4);
  char buffer[400];
  const auto [end, error] = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                  : std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  return std::string(buffer, end);
}

Variant::SharedText::SharedText(std::string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("Variant: text too long");
  void* memory = std::malloc(sizeof(Block) + text.size() + 1);
  if (memory == nullptr) throw std::bad_alloc();
  block_ = new (memory) Block{{1}, static_cast<uint32_t>(text.size())};
  char* characters = static_cast<char*>(memory) + sizeof(Block);
  if (!text.empty()) std::memcpy(characters, text.data(), text.size());
  characters[text.size()] = '\0';
}

Variant::SharedText::SharedText(const SharedText& other) noexcept : block_(other.block_) {
  if (block_ != nullptr) block_->references.fetch_add(1, std::memory_order_relaxed);
}

Variant::SharedText& Variant::SharedText::operator=(const SharedText& other) noexcept {
  if (other.block_ != nullptr) other.block_->references.fetch_add(1, std::memory_order_relaxed);
  Release();
  block_ = other.block_;
  return *this;
}

Variant::SharedText& Variant::SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

void Variant::SharedText::Release() noexcept {
  if (block_ == nullptr || block_->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block_->~Block();
  std::free(block_);
}

std::string Variant::AsText() const { return AsTextOr(""); }

std::string Variant::AsTextOr(const std::string& nullText) const {
  switch (GetType()) {
    case Type::Unassigned: return "";
    case Type::Null: return nullText;
    case Type::Integer: return std::to_string(std::get<int64_t>(value_));
    case Type::Float: return FloatToText(std::get<double>(value_));
    case Type::Text: return std::string(TextView());
    case Type::DateTime: return FormatDateTime(std::get<DateTag>(value_).value);
    case Type::Boolean: return std::get<bool>(value_) ? "True" : "False";
  }
  return "";
}

int64_t Variant::AsInteger() const {
  switch (GetType()) {
    case Type::Integer: return std::get<int64_t>(value_);
    case Type::Boolean: return std::get<bool>(value_) ? 1 : 0;
    case Type::Float:
    case Type::DateTime: {
      const double d = GetType() == Type::Float ? std::get<double>(value_) : std::get<DateTag>(value_).value;
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) ConversionFails(*this, "Int64");
      return std::llround(d);  // variants round half away from zero to the nearest integer
    }
    case Type::Text: {
      const std::string t = Trim(TextView());
      int64_t out = 0;
      const char* first = t.data();
      if (!t.empty() && *first == '+') ++first;
      const auto [end, error] = std::from_chars(first, t.data() + t.size(), out);
      if (!t.empty() && error == std::errc() && end == t.data() + t.size()) return out;
      double d = 0;
      if (ParseFloat(t, d) && std::fabs(d) < 9.2e18) return std::llround(d);
      ConversionFails(*this, "Int64");
    }
    default: ConversionFails(*this, "Int64");
  }
}

double Variant::AsFloat() const {
  switch (GetType()) {
    case Type::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case Type::Float: return std::get<double>(value_);
    case Type::DateTime: return std::get<DateTag>(value_).value;
    case Type::Boolean: return std::get<bool>(value_) ? 1.0 : 0.0;
    case Type::Text: {
      double d = 0;
      if (ParseFloat(TextView(), d)) return d;
      ConversionFails(*this, "Double");
    }
    default: ConversionFails(*this, "Double");
  }
}

TDateTime Variant::AsDateTime() const {
  switch (GetType()) {
    case Type::DateTime: return std::get<DateTag>(value_).value;
    case Type::Integer:
    case Type::Float: return AsFloat();
    case Type::Text: {
      if (auto parsed = ParseDateTime(Trim(TextView()))) return *parsed;
      ConversionFails(*this, "Date");
    }
    default: ConversionFails(*this, "Date");
  }
}

bool Variant::AsBoolean() const {
  switch (GetType()) {
    case Type::Boolean: return std::get<bool>(value_);
    case Type::Integer: return std::get<int64_t>(value_) != 0;
    case Type::Float: return std::get<double>(value_) != 0.0;
    case Type::Text: {
      const std::string t = UpperAscii(Trim(TextView()));
      if (t == "TRUE") return true;
      if (t == "FALSE") return false;
      double d = 0;
      if (ParseFloat(t, d)) return d != 0.0;
      ConversionFails(*this, "Boolean");
    }
    default: ConversionFails(*this, "Boolean");
  }
}

bool Variant::operator==(const Variant& other) const { return value_ == other.value_; }
