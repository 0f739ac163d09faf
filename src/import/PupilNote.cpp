#include "import/PupilNote.h"

#include "core/Format.h"
#include "import/SourceFieldText.h"
#include "platform/db/DataSet.h"

#include <vector>

namespace {

// The code of a code field: its value as a whole number, 0 when empty.
int64_t CodeOf(const TDataSet& source, const char* name) {
  const TField& field = source.FieldByName(name);
  return field.IsNull() ? 0 : field.Value().AsInteger();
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

std::string BuildNoteText(const TDataSet& source, const std::string& currentNote) {
  const auto text = [&source](const char* name) { return Variant(SourceFieldText(source.FieldByName(name))); };
  const std::vector<Variant> values{
      text("MROJD"),
      Variant(GetFamilyStatusText(CodeOf(source, "ROD"))),
      Variant(GetPrivilegeText(CodeOf(source, "PILG"))),
      text("RKLAS"),
      text("KODZ"),
      text("OBL"),
      text("RAN"),
      text("NSKOL"),
      text("INOZD"),
      text("ZAHVOR"),
      text("KODZV"),
      text("DATZAK"),
      text("KUDA"),
      text("OLIMP"),
      text("UCHAST"),
      text("PREDM"),
      text("OBLIK"),
      text("REZZAK"),
      text("DATZP"),
  };
  return Format(currentNote.empty() ? PupilNoteTemplate() : currentNote, values);
}

void BuildNote(const TDataSet& source, TField& noteField) {
  noteField.SetAsString(BuildNoteText(source, noteField.AsString()));
}
