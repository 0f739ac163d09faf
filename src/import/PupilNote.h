#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TDataSet;
class TField;

// The notes text of a new pupil: the fields of the source card that the target's
// pupil row has no column for, in readable form (TMarvaPupil's BuildNote and its
// two code tables).

// The 19-line template; its placeholders take the card's values in order.
const std::string& PupilNoteTemplate();

// The family status of code ROD; "" for a code outside the table.
std::string GetFamilyStatusText(int64_t code);
// The privilege category of code PILG, with a leading blank; "" outside the table.
std::string GetPrivilegeText(int64_t code);

// `currentNote` (the template when it is empty) filled with the 19 values of the
// current record of `source`. A missing field fails with the data set's "Field
// '%s' not found"; a ROD or PILG that is not a whole number with EConvertError
// naming the file, the record and the field.
std::string BuildNoteText(const TDataSet& source, const std::string& currentNote);
// Sets `noteField` to BuildNoteText of its own current text, which the field cuts
// to its width; true when that cut something off.
bool BuildNote(const TDataSet& source, TField& noteField);

// The fields of a source the notes read, looked up once: a caller that builds the
// notes of many records of one source keeps one, as looking the fields up by name
// for every note would cost more than the note. The source must outlive it and
// keep its fields.
class TPupilNoteFields {
 public:
  static constexpr size_t kSlots = 19;  // the template's placeholders

  explicit TPupilNoteFields(const TDataSet& source);
  // BuildNoteText of the source's current record, with the same errors in the
  // same order (a field the source lacks fails when the note reaches it).
  std::string Text(const std::string& currentNote) const;

 private:
  const TField& Field(size_t slot) const;
  void AppendValue(std::string& out, size_t slot) const;

  const TDataSet& source_;
  std::array<const TField*, kSlots> fields_{};  // null for a field the source lacks
};

// BuildNote with the fields looked up already.
bool BuildNote(const TPupilNoteFields& fields, TField& noteField);
