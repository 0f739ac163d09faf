#pragma once

#include "core/Variant.h"
#include "import/uNeltMarvaTypes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDataSet;
class TField;
class TKeySupply;

// The value rules of the pupil kind that need only the source record (and, for a
// match, the target row that was found). TMarvaPupil's operations of the same
// names call these.

// The word of full name `sourceValue` that target field `targetField` takes: the
// first for a "LAST_NAME" field, the second for a "FIRST_NAME" field when there
// are two, the third (or the empty text) for a "MIDDLE_NAME" field; otherwise the
// source value itself. Words are separated by runs of blanks and control characters
// (codes 1 to 32); a word that begins with a double quote runs to the closing one
// and is taken without the quotes, a doubled quote inside standing for one.
Variant SplitFullName(const std::string& targetField, const Variant& sourceValue);
// SplitFullName in two steps, for a caller that maps many records through the
// same fields: which name words a target field's name speaks of, worked out once,
// and the value that gives for one source value.
struct TNameField {
  bool last = false;    // the name contains LAST_NAME
  bool first = false;   // ... FIRST_NAME
  bool middle = false;  // ... MIDDLE_NAME

  // Whether the field takes a word of the name at all; the others keep the value.
  bool TakesAWord() const { return last || first || middle; }
};
TNameField NameFieldOf(const std::string& targetField);
// The first three words of a full name, split once for all the fields that take a
// word of the same value.
struct TNameWords {
  std::optional<Variant> words[3];
};
TNameWords NameWordsOf(const Variant& sourceValue);
Variant TakeNameWord(TNameField nameField, const Variant& sourceValue, const TNameWords& words);

// How the warnings name the pupil of the current record: "таб.ном. - " TABN
// ", ПІБ - " PIB.
std::string PupilOfRecord(const TDataSet& source);
// The warning that the note of the current record's pupil was cut to `width`
// characters, the width of the target's note.
std::string NoteCutMessage(const TDataSet& source, int width);

// The text of FOR_FIRST_TIME from the year in `sourceField` (RKLAS): "31.08."
// and the year. A year that is missing, not a whole number or below 1900 becomes
// 1900, after a warning naming the pupil (TABN, PIB of the same record).
std::string FirstClassDate(const TField& sourceField, IExpImpMessager& messager);
void SetFirstClassDate(TField& targetField, const TField& sourceField, IExpImpMessager& messager);

// When TABN, PIB or DATR of the current record is empty: reports which ones
// (and the ones present) and returns true, the record is skipped.
bool SkipSource(const TDataSet& source, IExpImpMessager& messager);

// Fills the four keys of the new row (PUPIL_ID and the three parent slots), each a
// fresh key of `keys`, also for parents the card does not name.
void AssignNewKeys(TDataSet& row, TKeySupply& keys);
// The same with the four fields looked up once, for a caller that inserts many rows.
using TNewKeyFields = std::array<TField*, 4>;
TNewKeyFields NewKeyFields(const TDataSet& row);
void AssignNewKeys(const TNewKeyFields& fields, TKeySupply& keys);

// The report of a source record whose personnel number is already the card
// number of the target's current row. `target` must be open (EAssertionFailed).
std::string MakeMatchMessage(const TDataSet& source, const TDataSet& target);
