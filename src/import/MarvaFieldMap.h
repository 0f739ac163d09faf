#pragma once

#include "core/StringList.h"
#include "core/Variant.h"

#include <functional>
#include <optional>
#include <string>

class TDataSet;
class TField;

// What the data object's base holds about fields: the readable captions of source
// fields (FieldCaptions) and, per target field, the source field it is filled from
// (FieldMap, filled by each kind). Both are name=value lists whose names compare
// without regard to case.
class TMarvaFieldMap {
 public:
  // The reserved source field name of a target field that has no source field.
  static constexpr const char* kNoSourceField = "#:#";

  // A kind's GetDefaultValue: sets `value` for a target field without a source
  // field, or leaves it as it is.
  using TGetDefaultValue = std::function<void(const std::string& fieldName, Variant& value)>;

  // FieldCaptions gets its two lines (DATR, POL); FieldMap starts empty.
  TMarvaFieldMap();

  TStringList& FieldCaptions() { return fieldCaptions_; }
  const TStringList& FieldCaptions() const { return fieldCaptions_; }
  TStringList& FieldMap() { return fieldMap_; }
  const TStringList& FieldMap() const { return fieldMap_; }

  // The source field of target field `fieldName`; kNoSourceField when it has none.
  std::string GetSourceFieldName(const std::string& fieldName) const;
  // The caption of source field `fieldName`; the name itself when it has none.
  std::string GetFieldCaption(const std::string& fieldName) const;
  // What the current record of `source` gives target field `fieldName`: the empty
  // text without a source; the mapped source field's value (EDatabaseError when
  // the source lacks it); for a field without a source field, what `getDefault`
  // makes of the empty text.
  Variant GetSourceValue(const TDataSet* source, const std::string& fieldName,
                         const TGetDefaultValue& getDefault) const;

 private:
  TStringList fieldCaptions_;
  TStringList fieldMap_;
};

// Gives `field` its default the one way every kind does: a null default clears the
// field, the empty text or no default at all leaves it as it is, any other value
// is stored.
void ApplyDefaultValue(TField& field, const TMarvaFieldMap::TGetDefaultValue& getDefault);
// The value ApplyDefaultValue stores in field `fieldName`; nullopt when it leaves
// the field as it is.
std::optional<Variant> DefaultToStore(const std::string& fieldName, const TMarvaFieldMap::TGetDefaultValue& getDefault);

// Which kind of record a data object imports; it names the record in a report.
enum class TMarvaRecordKind { Department, Pupil };

// The report text of a source record refused because the field `sourceFieldName`,
// which the target requires, is empty: the record named by its kind ("NAIMKL" of a
// class, "PIB" of a pupil), the field by its caption. `source` must be present
// and open (EAssertionFailed naming cMarvaData otherwise).
std::string MakeRequiredFieldMessage(TMarvaRecordKind kind, const TDataSet* source, const std::string& sourceFieldName,
                                     const TMarvaFieldMap& fieldMap);
