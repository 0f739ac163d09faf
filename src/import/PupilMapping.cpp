#include "import/PupilMapping.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "core/Text.h"
#include "import/SourceFieldText.h"
#include "platform/db/DataSet.h"
#include "shared/KeySupply.h"

#include <charconv>
#include <iterator>
#include <optional>

namespace {

bool IsWordSeparator(char c) { return c >= 1 && c <= 32; }

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A whole number of decimal digits with an optional sign, nothing else.
int64_t WholeNumberOr0(const std::string& text) {
  const std::string t = Trim(text);
  const char* first = t.data();
  if (!t.empty() && *first == '+') ++first;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(first, t.data() + t.size(), value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size() ? value : 0;
}

std::string FieldText(const TDataSet& data, const char* name) { return SourceFieldText(data.FieldByName(name)); }

}  // namespace

namespace {

// Where a word of a full name lies: `start` to `end` are its characters (for a
// quoted word the ones between the quotes, doubled quotes still doubled), `next`
// is where the scan goes on.
struct TWordSpan {
  size_t start = 0;
  size_t end = 0;
  size_t next = 0;
  bool quoted = false;
};

// The word that starts at or after `i` (past the separators); nullopt when no
// word is left.
std::optional<TWordSpan> ScanNameWord(std::string_view fullName, size_t i) {
  while (i < fullName.size() && IsWordSeparator(fullName[i])) ++i;
  if (i >= fullName.size()) return std::nullopt;
  TWordSpan span;
  if (fullName[i] == '"') {
    // A quoted word ends at a quote that is not doubled (or with the text).
    span.quoted = true;
    span.start = ++i;
    for (; i < fullName.size(); ++i) {
      if (fullName[i] != '"') continue;
      if (i + 1 < fullName.size() && fullName[i + 1] == '"') {
        ++i;
        continue;
      }
      span.end = i;
      span.next = i + 1;
      return span;
    }
    span.end = span.next = i;
    return span;
  }
  span.start = i;
  while (i < fullName.size() && !IsWordSeparator(fullName[i])) ++i;
  span.end = span.next = i;
  return span;
}

// The characters of a word found by ScanNameWord, a doubled quote inside a quoted
// word taken as one.
std::string WordText(std::string_view fullName, const TWordSpan& span) {
  const std::string_view raw = fullName.substr(span.start, span.end - span.start);
  if (!span.quoted) return std::string(raw);
  std::string word;
  word.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    word.push_back(raw[i]);
    if (raw[i] == '"') ++i;  // the second of a doubled pair (a pair is all a quote can be here)
  }
  return word;
}

}  // namespace

TNameField NameFieldOf(const std::string& targetField) {
  const std::string field = UpperAscii(targetField);
  return {Contains(field, "LAST_NAME"), Contains(field, "FIRST_NAME"), Contains(field, "MIDDLE_NAME")};
}

TNameWords NameWordsOf(const Variant& sourceValue) {
  // A text is read in place; only another kind of value needs its text made.
  const bool isText = sourceValue.GetType() == Variant::Type::Text;
  const std::string madeText = isText ? std::string() : sourceValue.AsText();
  const std::string_view fullName = isText ? sourceValue.TextView() : std::string_view(madeText);
  TNameWords words;
  size_t i = 0;
  for (std::optional<Variant>& word : words.words) {
    const std::optional<TWordSpan> span = ScanNameWord(fullName, i);
    if (!span) break;
    // An unquoted word becomes the value without a copy of its own.
    word = span->quoted ? Variant(WordText(fullName, *span))
                        : Variant(fullName.substr(span->start, span->end - span->start));
    i = span->next;
  }
  return words;
}

Variant TakeNameWord(TNameField nameField, const Variant& sourceValue, const TNameWords& words) {
  if (nameField.last) return words.words[0].value_or(sourceValue);
  if (nameField.first && words.words[1]) return *words.words[1];
  if (nameField.middle) return words.words[2].value_or(Variant(std::string()));
  return sourceValue;
}

Variant SplitFullName(const std::string& targetField, const Variant& sourceValue) {
  const TNameField nameField = NameFieldOf(targetField);
  if (!nameField.TakesAWord()) return sourceValue;
  return TakeNameWord(nameField, sourceValue, NameWordsOf(sourceValue));
}

std::string PupilOfRecord(const TDataSet& source) {
  return "таб.ном. - " + FieldText(source, "TABN") + ", ПІБ - " + FieldText(source, "PIB");
}

std::string NoteCutMessage(const TDataSet& source, int width) {
  return Format(
      "Примітка учня %s довша за %d знаків.\r\nДо АС \"Marva\" записано перші %d знаків, решту "
      "відкинуто.\r\nВ подальшому доповніть примітку\r\n",
      {PupilOfRecord(source), static_cast<int64_t>(width), static_cast<int64_t>(width)});
}

std::string FirstClassDate(const TField& sourceField, IExpImpMessager& messager) {
  int64_t year = WholeNumberOr0(sourceField.AsString());
  if (year < 1900) {
    messager.AddMessage(
        Format("Дата вступу учня %s до 1 класу не визначена або невірна.\r\nАвтоматично встановлена дата %s.\r\n"
               "В подальшому встановіть коректну дату\r\n",
               {PupilOfRecord(sourceField.DataSet()), "31.08.1900"}));
    year = 1900;
  }
  return "31.08." + std::to_string(year);
}

void SetFirstClassDate(TField& targetField, const TField& sourceField, IExpImpMessager& messager) {
  targetField.SetAsString(FirstClassDate(sourceField, messager));
}

bool SkipSource(const TDataSet& source, IExpImpMessager& messager) {
  struct TKeyField {
    const char* name;
    const char* missing;
    const char* present;
  };
  static const TKeyField kKeyFields[] = {
      {"TABN", " \"табельний номер\"", "\"табельний номер\" - "},
      {"PIB", " \"ПІБ\"", " \"ПІБ\" - "},
      {"DATR", " \"дата народження\"", " \"дата народження\" - "},
  };
  // Most records have all three: their texts are made only for a report.
  const TField* fields[std::size(kKeyFields)];
  bool anyMissing = false;
  for (size_t i = 0; i < std::size(kKeyFields); ++i) {
    fields[i] = &source.FieldByName(kKeyFields[i].name);
    anyMissing = anyMissing || fields[i]->IsNull();
  }
  if (!anyMissing) return false;
  std::string missing;
  std::string present;
  for (size_t i = 0; i < std::size(kKeyFields); ++i) {
    const TField& field = *fields[i];
    std::string& list = field.IsNull() ? missing : present;
    if (!list.empty()) list += ",";
    list += field.IsNull() ? std::string(kKeyFields[i].missing) : kKeyFields[i].present + SourceFieldText(field);
  }
  std::string message = "Невизначено" + missing;
  if (!present.empty()) message += "\r\n для учня: " + present + "\r\n";
  messager.AddMessage(message);
  return true;
}

void AssignNewKeys(TDataSet& row, TKeySupply& keys) { AssignNewKeys(NewKeyFields(row), keys); }

TNewKeyFields NewKeyFields(const TDataSet& row) {
  return {&row.FieldByName("PUPIL_ID"), &row.FieldByName("F_PUPIL_PARENT_ID"), &row.FieldByName("M_PUPIL_PARENT_ID"),
          &row.FieldByName("O_PUPIL_PARENT_ID")};
}

void AssignNewKeys(const TNewKeyFields& fields, TKeySupply& keys) {
  for (TField* field : fields) field->SetAsString(keys.Take());
}

std::string MakeMatchMessage(const TDataSet& source, const TDataSet& target) {
  Assert(target.Active(), "TMarvaPupil.MakeMatchMessage: набір даних не відкритий\r\n");
  const std::string targetName =
      FieldText(target, "LAST_NAME") + " " + FieldText(target, "FIRST_NAME") + " " + FieldText(target, "MIDDLE_NAME");
  return Format(
      "Співпадання даних по номеру карточки:\r\n   NELT3 - табельний номер %s , ПІБ %s\r\n"
      "   АС \"Marva\" - код анкети %s , ПІБ %s\r\n",
      {FieldText(source, "TABN"), FieldText(source, "PIB"), FieldText(target, "ANKETA_CODE"), targetName});
}
