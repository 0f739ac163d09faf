#include "import/PupilNote.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "core/Text.h"
#include "import/SourceFieldText.h"
#include "import/SourceValueAssign.h"
#include "platform/db/DataSet.h"

#include <string_view>
#include <vector>

namespace {

// The code of a code field: its value as a whole number, 0 when empty.
int64_t CodeOf(const TField& field) {
  const Variant& value = field.HeldValue();
  if (value.IsEmpty()) return 0;
  return ConvertSourceValue(field, "це не ціле число", [&] { return value.AsInteger(); });
}

}  // namespace

const std::string& PupilNoteTemplate() {
  static const std::string kTemplate =
      "місце народження: %s;\r\n"
      "дані про батьків: %s;\r\n"
      "пільгова категорія: %s;\r\n"
      "рік зарахування в 1 клас: %s;\r\n"
      "рік зарахування в дану школу: %s;\r\n"
      "область в котрій раніше вчився учень: %s;\r\n"
      "назва району, в якому раніше вчився учень: %s;\r\n"
      "школа, в якій раніше вчився учень: %s;\r\n"
      "назва іншої держави, в якій раніше вчився учень: %s;\r\n"
      "назва хронічного захворювання учня: %s;\r\n"
      "код відрахування: %s;\r\n"
      "рік закінчення школи: %s;\r\n"
      "куди пішов після школи: %s;\r\n"
      "участь в олімпіадах, тип: %s;\r\n"
      "участь в олімпіадах, результат: %s;\r\n"
      "участь в олімпіадах, предмет: %s;\r\n"
      "стоїть на обліку: %s;\r\n"
      "закінчив без атестата: %s\r\n"
      "дата заповнення картки: %s;";
  return kTemplate;
}

std::string GetFamilyStatusText(int64_t code) {
  switch (code) {
    case 1: return "є батькі";
    case 2: return "один з батьків";
    case 3: return "без батьків";
    case 4: return "позбавл. батьківського піклування";
    default: return {};
  }
}

std::string GetPrivilegeText(int64_t code) {
  switch (code) {
    case 1: return " інвалід";
    case 2: return " багатодітна сім'я";
    case 3: return " малозабезпечена сім'я";
    case 4: return " мати одиночка";
    case 5: return " потерпілий у наслідок аварії на ЧАЕС";
    case 6: return " користується безплатним харчуванням";
    default: return {};
  }
}

namespace {

enum class TNoteValue { Text, FamilyStatus, Privilege };

struct TNoteSlot {
  const char* field;
  TNoteValue value;
};

// The template's placeholders in order: which field fills each and how.
constexpr TNoteSlot kNoteSlots[TPupilNoteFields::kSlots] = {
    {"MROJD", TNoteValue::Text},  {"ROD", TNoteValue::FamilyStatus}, {"PILG", TNoteValue::Privilege},
    {"RKLAS", TNoteValue::Text},  {"KODZ", TNoteValue::Text},        {"OBL", TNoteValue::Text},
    {"RAN", TNoteValue::Text},    {"NSKOL", TNoteValue::Text},       {"INOZD", TNoteValue::Text},
    {"ZAHVOR", TNoteValue::Text}, {"KODZV", TNoteValue::Text},       {"DATZAK", TNoteValue::Text},
    {"KUDA", TNoteValue::Text},   {"OLIMP", TNoteValue::Text},       {"UCHAST", TNoteValue::Text},
    {"PREDM", TNoteValue::Text},  {"OBLIK", TNoteValue::Text},       {"REZZAK", TNoteValue::Text},
    {"DATZP", TNoteValue::Text},
};

// The template's text around its placeholders: the note of a new pupil is these
// pieces and the values in turn, with no directive to read on the way.
const std::vector<std::string_view>& TemplatePieces() {
  static const std::vector<std::string_view> kPieces = [] {
    const std::string_view text = PupilNoteTemplate();
    std::vector<std::string_view> pieces;
    size_t from = 0;
    for (size_t at; (at = text.find("%s", from)) != std::string_view::npos; from = at + 2)
      pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    for (std::string_view piece : pieces)
      Assert(piece.find('%') == std::string_view::npos, "PupilNote: the template has a directive other than %s");
    Assert(pieces.size() == TPupilNoteFields::kSlots + 1, "PupilNote: the template does not take every value");
    return pieces;
  }();
  return kPieces;
}

}  // namespace

TPupilNoteFields::TPupilNoteFields(const TDataSet& source) : source_(source) {
  for (size_t i = 0; i < kSlots; ++i) fields_[i] = source.FindField(kNoteSlots[i].field);
}

const TField& TPupilNoteFields::Field(size_t slot) const {
  // A field the source lacks fails with the data set's own message.
  return fields_[slot] != nullptr ? *fields_[slot] : source_.FieldByName(kNoteSlots[slot].field);
}

void TPupilNoteFields::AppendValue(std::string& out, size_t slot) const {
  const TField& field = Field(slot);
  switch (kNoteSlots[slot].value) {
    case TNoteValue::Text: AppendSourceFieldText(out, field); return;
    case TNoteValue::FamilyStatus: out += GetFamilyStatusText(CodeOf(field)); return;
    case TNoteValue::Privilege: out += GetPrivilegeText(CodeOf(field)); return;
  }
}

std::string TPupilNoteFields::Text(const std::string& currentNote) const {
  if (!currentNote.empty()) {
    // A text of its own is a format like any other.
    std::vector<Variant> values;
    values.reserve(kSlots);
    for (size_t i = 0; i < kSlots; ++i) {
      std::string value;
      AppendValue(value, i);
      values.emplace_back(value);
    }
    return Format(currentNote, values);
  }
  const std::vector<std::string_view>& pieces = TemplatePieces();
  std::string note;
  note.reserve(PupilNoteTemplate().size() + 64 * kSlots);
  for (size_t i = 0; i < kSlots; ++i) {
    note += pieces[i];
    AppendValue(note, i);
  }
  note += pieces[kSlots];
  return note;
}

std::string BuildNoteText(const TDataSet& source, const std::string& currentNote) {
  return TPupilNoteFields(source).Text(currentNote);
}

bool BuildNote(const TDataSet& source, TField& noteField) { return BuildNote(TPupilNoteFields(source), noteField); }

bool BuildNote(const TPupilNoteFields& fields, TField& noteField) {
  const std::string note = fields.Text(noteField.AsString());
  noteField.SetAsString(note);
  return noteField.Size() > 0 && LongerThanChars(note, static_cast<size_t>(noteField.Size()));
}
