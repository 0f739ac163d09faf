#include "import/SourceFieldText.h"

#include "core/DateTime.h"
#include "platform/db/Field.h"

std::string SourceFieldText(const TField& field) {
  std::string text;
  AppendSourceFieldText(text, field);
  return text;
}

void AppendSourceFieldText(std::string& out, const TField& field) {
  const Variant& value = field.HeldValue();
  if (value.IsEmpty()) return;
  if (IsDateFieldType(field.DataType()))
    out += FormatShortDate(field.AsDateTime());
  else if (value.GetType() == Variant::Type::Text)
    out += value.TextView();
  else
    out += value.AsText();
}
