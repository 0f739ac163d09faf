#include "import/PupilMapping.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "core/Text.h"
#include "import/SourceFieldText.h"
#include "platform/db/DataSet.h"
#include "shared/RandomGenerator.h"

#include <charconv>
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

// Reads the word that starts at or after `i` (past the separators) into `word`
// when one is given; returns the position after it, or npos when no word is left.
size_t ScanNameWord(std::string_view fullName, size_t i, std::string* word) {
  while (i < fullName.size() && IsWordSeparator(fullName[i])) ++i;
  if (i >= fullName.size()) return std::string_view::npos;
  if (fullName[i] == '"') {
    // A quoted word ends at a quote that is not doubled (or with the text).
    for (++i; i < fullName.size(); ++i) {
      if (fullName[i] != '"') {
        if (word != nullptr) word->push_back(fullName[i]);
      } else if (i + 1 < fullName.size() && fullName[i + 1] == '"') {
        if (word != nullptr) word->push_back('"');
        ++i;
      } else {
        return i + 1;
      }
    }
    return i;
  }
  const size_t start = i;
  while (i < fullName.size() && !IsWordSeparator(fullName[i])) ++i;
  if (word != nullptr) word->assign(fullName.substr(start, i - start));
  return i;
}

// Word number `index` (from 0) of a full name; nullopt when it has fewer words.
// The words before it are walked over without being copied.
std::optional<std::string> NameWord(std::string_view fullName, size_t index) {
  size_t i = 0;
  for (size_t n = 0; n < index; ++n)
    if ((i = ScanNameWord(fullName, i, nullptr)) == std::string_view::npos) return std::nullopt;
  std::string word;
  if (ScanNameWord(fullName, i, &word) == std::string_view::npos) return std::nullopt;
  return word;
}

}  // namespace

std::vector<std::string> SplitNameWords(std::string_view fullName) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    std::string word;
    if ((i = ScanNameWord(fullName, i, &word)) == std::string_view::npos) return words;
    words.push_back(std::move(word));
  }
}

TNameField NameFieldOf(const std::string& targetField) {
  const std::string field = UpperAscii(targetField);
  return {Contains(field, "LAST_NAME"), Contains(field, "FIRST_NAME"), Contains(field, "MIDDLE_NAME")};
}

Variant TakeNameWord(TNameField nameField, const Variant& sourceValue) {
  if (!nameField.last && !nameField.first && !nameField.middle) return sourceValue;
  const std::string fullName = sourceValue.AsText();
  if (nameField.last) {
    std::optional<std::string> word = NameWord(fullName, 0);
    return word ? Variant(*word) : sourceValue;
  }
  if (nameField.first)
    if (std::optional<std::string> word = NameWord(fullName, 1)) return Variant(*word);
  if (nameField.middle) return Variant(NameWord(fullName, 2).value_or(std::string()));
  return sourceValue;
}

Variant SplitFullName(const std::string& targetField, const Variant& sourceValue) {
  return TakeNameWord(NameFieldOf(targetField), sourceValue);
}

std::string FirstClassDate(const TField& sourceField, IExpImpMessager& messager) {
  int64_t year = WholeNumberOr0(sourceField.AsString());
  if (year < 1900) {
    const TDataSet& source = sourceField.DataSet();
    const std::string pupil = "таб.ном. - " + FieldText(source, "TABN") + ", ПІБ - " + FieldText(source, "PIB");
    messager.AddMessage(
        Format("Дата вступу учня %s до 1 класу не визначена або невірна.\r\nАвтоматично встановлена дата %s.\r\n"
               "В подальшому встановіть коректну дату\r\n",
               {pupil, "31.08.1900"}));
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
  std::string missing;
  std::string present;
  for (const TKeyField& key : kKeyFields) {
    const TField& field = source.FieldByName(key.name);
    std::string& list = field.IsNull() ? missing : present;
    if (!list.empty()) list += ",";
    list += field.IsNull() ? std::string(key.missing) : key.present + SourceFieldText(field);
  }
  if (missing.empty()) return false;
  std::string message = "Невизначено" + missing;
  if (!present.empty()) message += "\r\n для учня: " + present + "\r\n";
  messager.AddMessage(message);
  return true;
}

void AssignNewKeys(TDataSet& row) {
  for (const char* key : {"PUPIL_ID", "F_PUPIL_PARENT_ID", "M_PUPIL_PARENT_ID", "O_PUPIL_PARENT_ID"})
    row.FieldByName(key).SetAsString(RandomString(12));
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
