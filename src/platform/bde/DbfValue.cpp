#include "platform/bde/DbfValue.h"

Variant DbfValue::ToVariant() const {
  switch (kind) {
    case Kind::Null: return Variant::Null();
    case Kind::Integer: return Variant(integer);
    case Kind::Float: return Variant(number);
    case Kind::Text: return Variant(text);
    case Kind::Date:
    case Kind::DateTime: return Variant::FromDateTime(number);
    case Kind::Boolean: return Variant(boolean);
  }
  return Variant::Null();
}
