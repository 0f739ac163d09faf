#include "platform/db/Field.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "core/Text.h"
#include "platform/db/DataSet.h"

#include <cmath>

std::string FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftUnknown: return "Unknown";
    case TFieldType::ftString: return "String";
    case TFieldType::ftFixedChar: return "FixedChar";
    case TFieldType::ftSmallint: return "Smallint";
    case TFieldType::ftInteger: return "Integer";
    case TFieldType::ftLargeint: return "Largeint";
    case TFieldType::ftFloat: return "Float";
    case TFieldType::ftCurrency: return "Currency";
    case TFieldType::ftBCD: return "BCD";
    case TFieldType::ftBoolean: return "Boolean";
    case TFieldType::ftDate: return "Date";
    case TFieldType::ftTime: return "Time";
    case TFieldType::ftDateTime: return "DateTime";
    case TFieldType::ftMemo: return "Memo";
    case TFieldType::ftBlob: return "Blob";
  }
  return "Unknown";
}

bool IsTextFieldType(TFieldType type) {
  return type == TFieldType::ftString || type == TFieldType::ftFixedChar || type == TFieldType::ftMemo ||
         type == TFieldType::ftBlob || type == TFieldType::ftUnknown;
}

bool IsIntegerFieldType(TFieldType type) {
  return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftLargeint;
}

bool IsNumericFieldType(TFieldType type) {
  return IsIntegerFieldType(type) || type == TFieldType::ftFloat || type == TFieldType::ftCurrency ||
         type == TFieldType::ftBCD;
}

bool IsDateFieldType(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

Variant ConvertToFieldType(Variant value, TFieldType type, int size) {
  if (value.IsEmpty()) return Variant::Null();
  // An empty text is no value, for every kind of field: a required field
  // assigned "" is still empty at post.
  const bool isText = value.GetType() == Variant::Type::Text;
  if (isText && value.TextView().empty()) return Variant::Null();
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar: {
      if (!isText) return ConvertToFieldType(Variant(value.AsText()), type, size);
      const std::string_view text = value.TextView();
      if (size <= 0) return value;
      // A text that fits is kept as it is, shared with the value given; one walk
      // over the characters finds both whether it fits and where it is cut.
      const std::string_view kept = FirstChars(text, static_cast<size_t>(size));
      if (kept.size() == text.size()) return value;
      return Variant(kept);
    }
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: return Variant(value.AsInteger());
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: return Variant(value.AsFloat());
    case TFieldType::ftBoolean: return Variant(value.AsBoolean());
    case TFieldType::ftDate: return Variant::FromDateTime(std::floor(value.AsDateTime()));
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return Variant::FromDateTime(value.AsDateTime());
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown:
      if (isText) return value;
      return Variant(value.AsText());
  }
  return value;
}

TField::TField(TDataSet& dataSet, int index, TFieldDef def) : dataSet_(dataSet), index_(index), def_(std::move(def)) {}

Variant TField::Value() const { return dataSet_.GetFieldValue(index_); }

const Variant& TField::HeldValue() const { return dataSet_.HeldFieldValue(index_); }

void TField::SetValue(const Variant& value) { dataSet_.SetFieldValue(index_, value); }

std::string TField::AsString() const { return HeldValue().AsText(); }

int64_t TField::AsInteger() const {
  const Variant& value = HeldValue();
  return value.IsEmpty() ? 0 : value.AsInteger();
}

double TField::AsFloat() const {
  const Variant& value = HeldValue();
  return value.IsEmpty() ? 0.0 : value.AsFloat();
}

TDateTime TField::AsDateTime() const {
  const Variant& value = HeldValue();
  return value.IsEmpty() ? 0.0 : value.AsDateTime();
}

bool TField::AsBoolean() const {
  const Variant& value = HeldValue();
  return value.IsEmpty() ? false : value.AsBoolean();
}

TField& TFields::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EDatabaseError(Format("Field index out of range: %d", {index}));
  return *fields_[static_cast<size_t>(index)];
}

TField* TFields::FindField(const std::string& name) const {
  // Names mostly come upper-cased already; only the others need the case mapping.
  auto found = byName_.find(name);
  if (found == byName_.end()) found = byName_.find(UpperText(name));
  return found == byName_.end() ? nullptr : fields_[static_cast<size_t>(found->second)].get();
}

TField& TFields::FieldByName(const std::string& name) const {
  TField* field = FindField(name);
  if (field == nullptr) throw EDatabaseError(Format("Field '%s' not found", {name}));
  return *field;
}

TField& TFields::Add(TFieldDef def) {
  const std::string key = UpperText(def.name);
  if (byName_.count(key) > 0) throw EDatabaseError(Format("Duplicate field name '%s'", {def.name}));
  byName_[key] = Count();
  fields_.push_back(std::make_unique<TField>(dataSet_, Count(), std::move(def)));
  return *fields_.back();
}

void TFields::Clear() {
  fields_.clear();
  byName_.clear();
}
