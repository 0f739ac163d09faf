#include "import/SourceChecks.h"

#include "core/Format.h"
#include "core/Text.h"
#include "import/SourceFieldText.h"
#include "platform/bde/Query.h"
#include "platform/bde/Table.h"

namespace {

constexpr const char* kAllowedClassLetters = "АБВГДЕЄЖЗІЙЇКЛМНОПРСТУФХЦЧШЩЮЯ";

constexpr const char* kClassLettersSql =
    "select k.kodkl,\r\n"
    "       k.naimkl\r\n"
    "  from klask k";
constexpr const char* kClassLetterLine = "   літера \"%s\" навчального класу: \"%s\" не є великою українською.\r\n";
constexpr const char* kClassLettersError =
    "Помилка! Невідповідність літери навчального класу правилам найменування.\r\n"
    "%sІмпорт даних неможливий.\r\n"
    "Для подальшого імпорту неохідно виправити некоректну або малу українську літеру на велику українську";

constexpr const char* kDuplicateCodesSql =
    "select kl.kodkl, kl.kolvo\r\n"
    "              from klask kl,\r\n"
    "                   klask k\r\n"
    "     where upper(k.kodkl) = upper(kl.kodkl)\r\n"
    "       and (kl.naimkl <> k.naimkl or k.kolvo <> kl.kolvo)";
constexpr const char* kDuplicateCodeLine = "   код класу: %s , кількість учнів: %s\r\n";
constexpr const char* kDuplicateCodesError =
    "Помилка! Співпадання найменувань навчальних класів:\r\n"
    "%s\r\n"
    "Імпорт даних неможливий.\r\n"
    "Для подальшого імпорту неохідно з двох однакових за назвою класів залишити тільки один";

constexpr const char* kDuplicateNumbersSql =
    "select kd.tabn, kd.klas, kd.pib, kd.datr\r\n"
    "  from kadr kd\r\n"
    " where kd.tabn in (select k.tabn from kadr k\r\n"
    "                   group by k.tabn\r\n"
    "                   having count(k.tabn)>1)\r\n"
    "order by kd.tabn";
constexpr const char* kDuplicateNumberLine = "   таб.номер %s , ПІБ - %s, клас - %s, дата народження - %s\r\n";
constexpr const char* kDuplicateNumbersError =
    "Помилка! Співпадання даних по табельним номерам:\r\n"
    "%s\r\n"
    "Імпорт даних неможливий.\r\n"
    "Для подальшого імпорту неохідно змінити один з двох однакових таб.номерів";

std::string FieldText(const TDataSet& row, const char* name) { return SourceFieldText(row.FieldByName(name)); }

}  // namespace

bool IsAllowedClassLetter(const std::string& letter) {
  return CharLength(letter) == 1 && std::string_view(kAllowedClassLetters).find(letter) != std::string_view::npos;
}

bool CheckClassLetters(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager,
                       const TSourceValueReader& sourceValue) {
  const auto lineOfRow = [&sourceValue](TQuery& row) -> std::string {
    // The letter as it is written: a small letter is as wrong as a Latin one.
    const std::string letter = LastChar(Trim(sourceValue(row, "ALPHA").AsText()));
    if (IsAllowedClassLetter(letter)) return {};
    return Format(kClassLetterLine, {letter, FieldText(row, "KODKL")});
  };
  return check.Run(table, kClassLettersSql, lineOfRow, kClassLettersError, messager);
}

bool CheckDuplicateCodes(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager) {
  const auto lineOfRow = [](TQuery& row) {
    return Format(kDuplicateCodeLine, {FieldText(row, "KODKL"), FieldText(row, "KOLVO")});
  };
  return check.Run(table, kDuplicateCodesSql, lineOfRow, kDuplicateCodesError, messager);
}

bool CheckDepartmentSource(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager,
                           const TSourceValueReader& sourceValue) {
  if (table.TableName() != "klask") return true;
  messager.AddMessage("Перевірка даних в навчальних класах\r\n");
  return CheckClassLetters(check, table, messager, sourceValue) && CheckDuplicateCodes(check, table, messager);
}

bool CheckDuplicateNumbers(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager) {
  const auto lineOfRow = [](TQuery& row) {
    return Format(kDuplicateNumberLine,
                  {FieldText(row, "TABN"), FieldText(row, "PIB"), FieldText(row, "KLAS"), FieldText(row, "DATR")});
  };
  return check.Run(table, kDuplicateNumbersSql, lineOfRow, kDuplicateNumbersError, messager);
}

bool CheckPupilSource(TSourceTableCheck& check, TTable& table, IExpImpMessager& messager) {
  if (table.TableName() != "kadr") return true;
  messager.AddMessage("Перевірка даних учнів\r\n");
  return CheckDuplicateNumbers(check, table, messager);
}
