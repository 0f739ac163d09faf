#include "import/MarvaFieldMap.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "platform/db/DataSet.h"

TMarvaFieldMap::TMarvaFieldMap() {
  fieldCaptions_.Add("DATR=Дата народження");
  fieldCaptions_.Add("POL=Стать");
}

std::string TMarvaFieldMap::GetSourceFieldName(const std::string& fieldName) const {
  std::string sourceField = fieldMap_.Value(fieldName);
  return sourceField.empty() ? kNoSourceField : sourceField;
}

std::string TMarvaFieldMap::GetFieldCaption(const std::string& fieldName) const {
  std::string caption = fieldCaptions_.Value(fieldName);
  return caption.empty() ? fieldName : caption;
}

Variant TMarvaFieldMap::GetSourceValue(const TDataSet* source, const std::string& fieldName,
                                       const TGetDefaultValue& getDefault) const {
  Variant value{std::string()};
  if (source == nullptr) return value;
  const std::string sourceField = GetSourceFieldName(fieldName);
  if (sourceField != kNoSourceField) return source->FieldByName(sourceField).Value();
  getDefault(fieldName, value);
  return value;
}

void ApplyDefaultValue(TField& field, const TMarvaFieldMap::TGetDefaultValue& getDefault) {
  if (std::optional<Variant> value = DefaultToStore(field.FieldName(), getDefault)) field.SetValue(*value);
}

std::optional<Variant> DefaultToStore(const std::string& fieldName,
                                      const TMarvaFieldMap::TGetDefaultValue& getDefault) {
  Variant value;  // unassigned: not even null
  getDefault(fieldName, value);
  if (value.AsTextOr("not null").empty()) return std::nullopt;
  return value;
}

std::string MakeRequiredFieldMessage(TMarvaRecordKind kind, const TDataSet* source, const std::string& sourceFieldName,
                                     const TMarvaFieldMap& fieldMap) {
  Assert(source != nullptr && source->Active(),
         "cMarvaData: TAbstractMarvaData.MakeRequiredFieldMessage: джерело даних не відкрите\r\n");
  const std::string recordName =
      kind == TMarvaRecordKind::Department
          ? Format("навчальний клас: Назва класу - %s", {source->FieldByName("NAIMKL").AsString()})
          : Format("учня: ПІБ  - %s", {source->FieldByName("PIB").AsString()});
  return Format(
      "В запису про %s \r\nне визначене необхідне для\r\nекспорту поле - \"%s\".\r\nЗапис не був проекспортований.\r\n",
      {recordName, fieldMap.GetFieldCaption(sourceFieldName)});
}
