#include "platform/bde/DbfFieldTypes.h"

namespace {

TFieldType TypeOf(char type, int width, int decimals) {
  switch (type) {
    case 'C':
    case 'V':
    case 'Q': return TFieldType::ftString;
    case 'N':
      if (decimals > 0) return TFieldType::ftFloat;
      if (width <= 9) return TFieldType::ftInteger;
      return width <= 18 ? TFieldType::ftLargeint : TFieldType::ftFloat;
    case 'F':
    case 'B': return width == 8 || type == 'F' ? TFieldType::ftFloat : TFieldType::ftBlob;
    case 'I': return TFieldType::ftInteger;
    case 'Y': return TFieldType::ftCurrency;
    case 'D': return TFieldType::ftDate;
    case 'T': return TFieldType::ftDateTime;
    case 'L': return TFieldType::ftBoolean;
    case 'M': return TFieldType::ftMemo;
    default: return TFieldType::ftBlob;
  }
}

}  // namespace

TFieldDef FieldDefOf(const std::string& name, char type, int width, int decimals) {
  TFieldDef def;
  def.name = name;
  def.dataType = TypeOf(type, width, decimals);
  def.size = def.dataType == TFieldType::ftString ? width : 0;
  def.precision = width;
  def.scale = decimals;
  return def;
}

TFieldDef FieldDefOf(const DbfField& field) { return FieldDefOf(field.name, field.type, field.width, field.decimals); }
