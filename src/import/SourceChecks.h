#pragma once

#include "core/Variant.h"
#include "import/SourceTableCheck.h"
#include "import/uNeltMarvaTypes.h"

#include <functional>
#include <string>

class TDataSet;
class TTable;

// The whole-table checks of the check phase, for the data objects to call with
// their own SourceQuery/SourceLink (`check`), their run's messager and, where a
// check reads a row through the field map, their own GetSourceValue.

// What the current record of `source` gives the target field `targetField`: the
// data object's GetSourceValue.
using TSourceValueReader = std::function<Variant(TDataSet& source, const std::string& targetField)>;

// The 30 capital Ukrainian letters a class letter may be (no Ґ, И or Ь).
bool IsAllowedClassLetter(const std::string& letter);

// Study classes, table "klask": the last character of every trimmed class code
// (ALPHA, read through `sourceValue`) must be one of the allowed letters. A code
// that is empty after trimming has no letter and is reported as wrong.
bool CheckClassLetters(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager,
                       const TSourceValueReader& sourceValue);
// Study classes: no two classes of one code (letter case aside) may differ in name
// or pupil count; both records of such a pair are reported.
bool CheckDuplicateCodes(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager);
// The class kind's CheckSource: true for any table but "klask"; for it the
// heading, the letter check and, only when that passed, the duplicate check.
bool CheckDepartmentSource(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager,
                           const TSourceValueReader& sourceValue);

// Pupils, table "kadr": no personnel number may occur twice; every record of a
// repeated number is reported, in number order.
bool CheckDuplicateNumbers(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager);
// The pupil kind's CheckSource: true for any table but "kadr"; for it the heading
// and the duplicate check.
bool CheckPupilSource(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager);
