#include "DistrictTables.h"

#include "SampleTables.h"
#include "core/DateTime.h"

#include <array>
#include <vector>

namespace {

const char* const kLetters[] = {"А", "Б", "В", "Г", "Д", "Е", "Є", "Ж", "З", "І", "Й", "Ї", "К", "Л", "М",
                                "Н", "О", "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ю", "Я"};
constexpr int kLetterCount = 30;

bool HasGuardian(int i) { return i % 50 == 0; }
// REZZAK 7, 8 or 9 for every tenth card.
int LeavingResult(int i) { return i % 10 == 0 ? 7 + (i / 10) % 3 : i % 7; }

}  // namespace

std::string DistrictClassCode(int index) {
  return std::to_string(1 + index / kLetterCount) + "-" + kLetters[index % kLetterCount];
}

int DistrictParentRows(int pupils) {
  int rows = 0;
  for (int i = 0; i < pupils; ++i) rows += HasGuardian(i) ? 3 : 2;
  return rows;
}

int DistrictPrivilegeRows(int pupils) {
  int rows = 0;
  for (int i = 0; i < pupils; ++i) rows += LeavingResult(i) >= 7 ? 1 : 0;
  return rows;
}

void WriteDistrictFolder(const std::filesystem::path& folder, int classes, int pupils) {
  std::filesystem::create_directories(folder);
  DbfWriter klask = KlaskWriter();
  for (int c = 0; c < classes; ++c) {
    const std::string code = DistrictClassCode(c);
    klask.Record({1 + c / kLetterCount, code, "Клас " + code, 25, 1 + c % 2, "101"});
  }
  klask.Write(folder / "klask.DBF");

  static const std::array<const char*, 8> lastNames = {"Коваленко", "Шевченко", "Бондаренко", "Ткаченко",
                                                       "Кравченко", "Олійник",  "Мар'яненко", "Ґудзь"};
  static const std::array<const char*, 6> firstNames = {"Олена", "Тарас", "Євген", "Їжак", "Ірина", "Юлія"};
  const Variant none = Variant::Null();
  DbfWriter kadr = KadrWriter(false);
  kadr.WriteGenerated(folder / "kadr.DBF", static_cast<uint32_t>(pupils), [&](uint32_t n, std::vector<Variant>& v) {
    const int i = static_cast<int>(n);
    const std::string last = lastNames[n % lastNames.size()];
    const std::string first = firstNames[(n / 8) % firstNames.size()];
    v = {i + 1,
         DistrictClassCode(i % classes),
         last + " " + first + " Петрович",
         Variant::FromDateTime(EncodeDate(2008 + i % 10, 1 + i % 12, 1 + i % 28)),
         1 + i % 2,
         "вул. Хрещатик, " + std::to_string(i % 200),
         "(044) 234-56-78",
         2014 + i % 10,
         last + " Петро Іванович",
         "235-11-22",
         last + " Марія Степанівна",
         "235-33-44",
         HasGuardian(i) ? Variant("Гнатюк Орест Богданович") : none,
         none,
         LeavingResult(i),
         "м. Київ",
         1 + i % 4,
         i % 7,
         2014 + i % 10,
         "Київська",
         "Печерський",
         i % 4 == 0 ? Variant("Школа № 12") : none,
         none,
         i % 20 == 0 ? Variant("бронхіальна астма") : none,
         none,
         none,
         none,
         none,
         none,
         none,
         i % 9 == 0,
         Variant::FromDateTime(EncodeDate(2023, 9, 1))};
  });
}
