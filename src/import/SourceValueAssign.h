#pragma once

#include "core/Errors.h"
#include "core/Variant.h"

#include <string>

class TField;

// A source value that its target field cannot take ends the run with one message
// naming the source file, the record and the field (EConvertError), rather than
// with the bare conversion error of the value or a value changed on the way.

// Stores `value`, made from source field `source` on its current record, in
// `target`: a text field gets it as trimmed text (a whole number written with its
// digits alone); a number whose digits the text field cannot hold fails, since a
// personnel number cut to the field's width would be another one, and so does a
// value the field cannot convert to its type.
void SetFromSource(TField& target, const Variant& value, const TField& source);

// The failure of the current value of `source`: `problem` says what is wrong.
[[noreturn]] void FailSourceValue(const TField& source, const std::string& problem);

// Runs `convert` on the current value of `source`; a conversion it cannot make
// becomes FailSourceValue with `problem`.
template <typename TConvert>
auto ConvertSourceValue(const TField& source, const std::string& problem, TConvert&& convert) {
  try {
    return convert();
  } catch (const EConvertError&) {
    FailSourceValue(source, problem);
  }
}
