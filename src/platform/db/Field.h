#pragma once

#include "core/Variant.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TDataSet;

enum class TFieldType {
  ftUnknown,
  ftString,     // text cut to Size characters
  ftFixedChar,  // text of a fixed width, cut like ftString
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftBoolean,
  ftDate,
  ftTime,
  ftDateTime,
  ftMemo,  // long text, never cut
  ftBlob,  // bytes, kept as text
};

// The name of a field type as messages show it ("String", "Integer", ...).
std::string FieldTypeName(TFieldType type);
bool IsTextFieldType(TFieldType type);
bool IsIntegerFieldType(TFieldType type);
bool IsNumericFieldType(TFieldType type);
bool IsDateFieldType(TFieldType type);

// Turns `value` into what a field of `type` and `size` stores: null for an empty
// or null value, text cut to `size` characters for a sized text field, and the
// field's own kind of value otherwise. Throws EConvertError when the value has no
// such form. A value that is already of that form is handed back as it is (moved
// when it is given to keep).
Variant ConvertToFieldType(Variant value, TFieldType type, int size);

// Shape of a field as a data set's source describes it.
struct TFieldDef {
  std::string name;
  TFieldType dataType = TFieldType::ftString;
  int size = 0;  // characters for text fields, 0 for all others
  bool required = false;
  int precision = 0;
  int scale = 0;
};

// One column of a data set. Reading gives the value of the current record (or of
// the record being edited); writing is allowed only in edit and insert state.
class TField {
 public:
  TField(TDataSet& dataSet, int index, TFieldDef def);

  TDataSet& DataSet() const { return dataSet_; }
  const std::string& FieldName() const { return def_.name; }
  std::string DisplayName() const { return def_.name; }
  TFieldType DataType() const { return def_.dataType; }
  int Size() const { return def_.size; }
  // A wider field than the column describes: for a column the select computes
  // whose values are stored in a wider one of the database.
  void SetSize(int size) { def_.size = size; }
  int Precision() const { return def_.precision; }
  int Scale() const { return def_.scale; }
  bool Required() const { return def_.required; }
  void SetRequired(bool value) { def_.required = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // Position among the data set's fields, from 0.
  int Index() const { return index_; }
  const TFieldDef& Def() const { return def_; }

  Variant Value() const;
  // The value read in place (TDataSet::HeldFieldValue): for a reader that only
  // looks, valid until the data set moves or changes.
  const Variant& HeldValue() const;
  void SetValue(const Variant& value);
  bool IsNull() const { return HeldValue().IsEmpty(); }
  void Clear() { SetValue(Variant::Null()); }

  // Null reads as "", 0, 0.0, false and 0 (the epoch) respectively.
  std::string AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;

  void SetAsString(const std::string& value) { SetValue(Variant(value)); }
  void SetAsInteger(int64_t value) { SetValue(Variant(value)); }
  void SetAsFloat(double value) { SetValue(Variant(value)); }
  void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDateTime(value)); }
  void SetAsBoolean(bool value) { SetValue(Variant(value)); }

 private:
  TDataSet& dataSet_;
  int index_;
  TFieldDef def_;
  bool readOnly_ = false;
};

// The fields of a data set, by position and by name (without regard to case).
class TFields {
 public:
  explicit TFields(TDataSet& dataSet) : dataSet_(dataSet) {}

  int Count() const { return static_cast<int>(fields_.size()); }
  // Throws EDatabaseError for a position out of range.
  TField& operator[](int index) const;
  // nullptr when there is no such field.
  TField* FindField(const std::string& name) const;
  // Throws EDatabaseError "Field '%s' not found".
  TField& FieldByName(const std::string& name) const;
  // Adds a field at the end; a name already present throws EDatabaseError.
  TField& Add(TFieldDef def);
  void Clear();

  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

 private:
  TDataSet& dataSet_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::unordered_map<std::string, int> byName_;  // upper-cased name -> position
};
