#include "SampleTables.h"

#include "core/DateTime.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kWindows1251Mark = 0xC9;

Variant Date(int year, int month, int day) { return Variant::FromDateTime(EncodeDate(year, month, day)); }

const Variant kNull = Variant::Null();

}  // namespace

DbfWriter KlaskWriter() {
  DbfWriter writer(DbfWriter::kDBase3);
  writer.CodePageMark(kWindows1251Mark)
      .Field("KOD", 'N', 2)
      .Field("KODKL", 'C', 5)
      .Field("NAIMKL", 'C', 20)
      .Field("KOLVO", 'N', 3)
      .Field("JAZ", 'N', 1)
      .Field("AUDITOR", 'C', 20);
  return writer;
}

DbfWriter KadrWriter(bool withMemo) {
  DbfWriter writer(withMemo ? DbfWriter::kFoxPro2Memo : DbfWriter::kDBase3);
  writer.CodePageMark(kWindows1251Mark)
      .Field("TABN", 'N', 6)
      .Field("KLAS", 'C', 12)
      .Field("PIB", 'C', 40)
      .Field("DATR", 'D', 8)
      .Field("POL", 'N', 1)
      .Field("ADRES", 'C', 50)
      .Field("DTELE", 'C', 15)
      .Field("RKLAS", 'N', 4)
      .Field("BAT", 'C', 40)
      .Field("TBAT", 'C', 15)
      .Field("MAMA", 'C', 40)
      .Field("TMAMA", 'C', 15)
      .Field("OPIKUN", 'C', 40)
      .Field("TOPIKUN", 'C', 15)
      .Field("REZZAK", 'N', 1)
      .Field("MROJD", 'C', 30)
      .Field("ROD", 'N', 1)
      .Field("PILG", 'N', 1)
      .Field("KODZ", 'N', 4)
      .Field("OBL", 'C', 20)
      .Field("RAN", 'C', 20)
      .Field("NSKOL", 'C', 30)
      .Field("INOZD", 'C', 20)
      .Field("ZAHVOR", 'C', 30)
      .Field("KODZV", 'N', 2)
      .Field("DATZAK", 'N', 4)
      .Field("KUDA", 'C', 30)
      .Field("OLIMP", 'C', 15)
      .Field("UCHAST", 'C', 15)
      .Field("PREDM", 'C', 15)
      .Field("OBLIK", 'L', 1)
      .Field("DATZP", 'D', 8);
  if (withMemo) writer.Field("PRIM", 'M', 10);
  return writer;
}

void WriteSampleFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);

  DbfWriter klask = KlaskWriter();
  klask.Record({1, "1-А", "Перший А", 24, 1, "Кабінет 101"})
      .Record({5, "5-А", "П'ятий А", 28, 1, "Кабінет 205"})
      .Record({5, "5-Б", "П'ятий Б", kNull, kNull, kNull})
      .Record({7, "7-Б", "Сьомий Б", 25, 2, "Актова зала"})
      // The same class twice with equal name and count: no conflict, an update.
      .Record({7, "7-Б", "Сьомий Б", 25, 2, "Актова зала"})
      .Record({9, "9-В", "Дев'ятий В", 30, 3, "Кабінет 309 (хімія)"})
      .Record({11, "11-А", "Одинадцятий А", 19, 1, "Кабінет 401"})
      // A deleted class whose name conflicts with 5-А: hidden, so no conflict.
      .Record({5, "5-А", "Скасований", 3, 1, kNull}, true);
  klask.Write(folder / "klask.DBF");

  DbfWriter kadr = KadrWriter(true);
  const auto pupil = [&](int tabn, const char* klas, const char* pib, Variant datr, int pol, const char* adres,
                         Variant rklas, const char* bat, const char* mama, Variant opikun, Variant rezzak, Variant pilg,
                         Variant prim, bool deleted = false) {
    kadr.Record({tabn,
                 klas,
                 pib,
                 datr,
                 pol,
                 adres,
                 "(044) 234-56-78",
                 rklas,
                 bat,
                 "235-11-22",
                 mama,
                 "235-33-44",
                 opikun,
                 kNull,
                 rezzak,
                 "м. Київ",
                 1,
                 pilg,
                 rklas,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 kNull,
                 false,
                 Date(2023, 9, 1),
                 prim},
                deleted);
  };
  pupil(101, "1-А", "Коваленко Олена Петрівна", Date(2017, 3, 14), 2, "вул. Хрещатик, 1, кв. 5", 2023,
        "Коваленко Петро Іванович", "Коваленко Марія Степанівна", kNull, kNull, kNull, kNull);
  pupil(102, "1-А", "Мар'яненко Мар'яна Олегівна", Date(2017, 7, 1), 2, "вул. Лук'янівська, 12", 2023,
        "Мар'яненко Олег В'ячеславович", "Мар'яненко Ірина Юріївна", kNull, kNull, 3, "Алергія на цитрусові");
  pupil(201, "5-А", "Шевченко Тарас Григорович", Date(2013, 3, 9), 1, "просп. Перемоги, 33", 2019,
        "Шевченко Григорій Іванович", "Шевченко Катерина Якимівна", kNull, kNull, 2, kNull);
  pupil(202, "5-А", "Ґудзь Євген Їжакович", Date(2013, 12, 31), 1, "вул. Ґонти, 7", 2019, "Ґудзь Їжак Юрійович", "",
        kNull, kNull, kNull, "Прізвище з літерою Ґ");
  // No birth date: reported and skipped.
  pupil(203, "5-Б", "Бондар Андрій Сергійович", kNull, 1, "вул. Січових Стрільців, 5", 2019,
        "Бондар Сергій Миколайович", "Бондар Наталія Петрівна", kNull, kNull, kNull, kNull);
  // Year of entering the first class missing: imported with 31.08.1900.
  pupil(204, "5-Б", "Ткаченко  Оксана   Василівна", Date(2013, 5, 20), 2, "  вул. Саксаганського, 40  ", kNull, "",
        "Ткаченко Василина Іванівна", kNull, kNull, 4, kNull);
  // One word only; a guardian instead of parents.
  pupil(301, "7-Б", "Остап", Date(2011, 1, 1), 1, "", 2017, "", "", "Гнатюк Орест Богданович", kNull, 1,
        "Під опікою дідуся.\r\nДокументи в особовій справі.");
  // Percent signs and quotes in the values.
  pupil(302, "7-Б", "Дорошенко-Вовк Софія \"Соня\" Ігорівна", Date(2011, 8, 24), 2, "вул. 100% Незалежності, 1", 2017,
        "Дорошенко Ігор Олексійович", "Вовк Любов Петрівна", kNull, kNull, kNull, kNull);
  pupil(401, "9-В", "Іваненко Іван Іванович", Date(2009, 2, 28), 1, "вул. Інститутська, 9", 2015,
        "Іваненко Іван Петрович", "Іваненко Інна Іллівна", kNull, kNull, kNull, kNull);
  // Class name wider than the target's ten characters.
  pupil(501, "11-А фізмат", "Ярошенко Юлія Андріївна", Date(2007, 10, 10), 2, "вул. Ярославів Вал, 15", 2013,
        "Ярошенко Андрій Юрійович", "Ярошенко Ольга Вікторівна", kNull, 7, kNull, kNull);
  pupil(502, "11-А", "Єрмоленко Єлизавета Євгенівна", Date(2007, 4, 2), 2, "вул. Єреванська, 3", 1899,
        "Єрмоленко Євген Олегович", "Єрмоленко Алла Борисівна", kNull, 9, kNull, kNull);
  pupil(503, "11-А", "Їжаченко Юрій", Date(2007, 6, 15), 1, "вул. Їжакевича, 2", 2013, "Їжаченко Юрій Юрійович", "",
        kNull, 8, 6, kNull);
  // A deleted card with a number already in use: hidden, so no duplicate.
  pupil(201, "5-А", "Видалений Запис", Date(2013, 1, 1), 1, "", 2019, "", "", kNull, kNull, kNull, kNull, true);
  kadr.Write(folder / "kadr.DBF");
}

void WriteLargeKadr(const std::filesystem::path& path, uint32_t count) {
  static const std::array<const char*, 8> lastNames = {"Коваленко", "Шевченко", "Бондаренко", "Ткаченко",
                                                       "Кравченко", "Олійник",  "Мар'яненко", "Ґудзь"};
  static const std::array<const char*, 6> firstNames = {"Олена", "Тарас", "Євген", "Їжак", "Ірина", "Юлія"};
  static const std::array<const char*, 5> classes = {"1-А", "5-Б", "7-В", "9-А", "11-Б"};
  DbfWriter writer = KadrWriter(false);
  writer.WriteGenerated(path, count, [&](uint32_t i, std::vector<Variant>& values) {
    const std::string last = lastNames[i % lastNames.size()];
    const std::string first = firstNames[(i / 8) % firstNames.size()];
    values = {static_cast<int>(i % 999'999 + 1),
              classes[i % classes.size()],
              last + " " + first + " Петрович",
              Date(2005 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28)),
              static_cast<int>(1 + i % 2),
              "вул. Хрещатик, " + std::to_string(i % 200) + ", кв. " + std::to_string(i % 90),
              "(044) 234-56-78",
              2012 + static_cast<int>(i % 10),
              last + " Петро Іванович",
              "235-11-22",
              last + " Марія Степанівна",
              i % 3 == 0 ? Variant::Null() : Variant("235-33-44"),
              i % 50 == 0 ? Variant("Гнатюк Орест Богданович") : Variant::Null(),
              kNull,
              static_cast<int>(i % 10),
              "м. Київ",
              static_cast<int>(1 + i % 4),
              static_cast<int>(i % 7),
              2012 + static_cast<int>(i % 10),
              "Київська",
              "Печерський",
              i % 4 == 0 ? Variant("Школа № 12") : Variant::Null(),
              kNull,
              i % 20 == 0 ? Variant("бронхіальна астма") : Variant::Null(),
              kNull,
              kNull,
              kNull,
              kNull,
              kNull,
              kNull,
              i % 9 == 0,
              Date(2023, 9, 1)};
  });
}
