#include "import/SourceValueAssign.h"

#include "core/Text.h"
#include "platform/bde/SourceValueError.h"
#include "platform/bde/Table.h"
#include "platform/db/Field.h"

#include <charconv>
#include <cmath>

namespace {

bool IsTextField(const TField& field) {
  return field.DataType() == TFieldType::ftString || field.DataType() == TFieldType::ftFixedChar;
}

// The text a number is stored as in a text field: a whole number with its digits
// alone, however large, any other as its usual text.
std::string NumberText(const Variant& number) {
  const double value = number.AsFloat();
  if (number.GetType() != Variant::Type::Float || !std::isfinite(value) || value != std::trunc(value))
    return number.AsText();
  char digits[400];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(digits, end) : number.AsText();
}

bool IsNumber(const Variant& value) {
  return value.GetType() == Variant::Type::Integer || value.GetType() == Variant::Type::Float;
}

}  // namespace

void FailSourceValue(const TField& source, const std::string& problem) {
  const TDataSet& data = source.DataSet();
  const auto* table = dynamic_cast<const TTable*>(&data);
  const std::string file = table != nullptr ? table->FilePath().string() : data.Name();
  const std::string record = table != nullptr ? table->FileRecordNumber() : std::to_string(data.RecNo());
  throw EConvertError(SourceValueMessage(file, record, source.FieldName(), source.HeldValue().AsText(), problem));
}

void SetFromSource(TField& target, const Variant& value, const TField& source) {
  if (!IsTextField(target)) {
    ConvertSourceValue(source, "поле " + target.FieldName() + " АС \"Marva\" не може його прийняти",
                       [&] { target.SetValue(value); });
    return;
  }
  if (IsNumber(value)) {
    const std::string digits = NumberText(value);
    if (target.Size() > 0 && CharLength(digits) > static_cast<size_t>(target.Size()))
      FailSourceValue(source, "в ньому " + std::to_string(CharLength(digits)) + " цифр, а поле " + target.FieldName() +
                                  " АС \"Marva\" вміщає не більше " + std::to_string(target.Size()) + " знаків");
    target.SetValue(Variant(digits));
    return;
  }
  // A text with nothing to trim is stored as it is, shared rather than copied.
  if (value.GetType() == Variant::Type::Text && IsTrimmed(value.TextView()))
    target.SetValue(value);
  else
    target.SetValue(Variant(Trim(value.AsText())));
}
