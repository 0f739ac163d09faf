#include "import/SourceFieldText.h"

#include "core/DateTime.h"
#include "platform/db/Field.h"

std::string SourceFieldText(const TField& field) {
  if (field.IsNull()) return {};
  if (IsDateFieldType(field.DataType())) return FormatShortDate(field.AsDateTime());
  return field.AsString();
}
