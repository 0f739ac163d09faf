#include "DistrictTarget.h"

#include "DistrictTables.h"
#include "ImportLauncher.h"

#include "platform/doa/embedded/marva/MarvaTarget.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A person's names and phones: the same for everyone, or the n-th of lists that
// change from one pupil to the next.
struct PersonTexts {
  std::string last, first, middle, address, phone;
};

PersonTexts PupilTexts(long long n, TExistingNames names) {
  if (names == TExistingNames::Repeated)
    return {"Коваленко", "Олена", "Петрівна", "вул. Хрещатик, 1", "(044) 234-56-78"};
  static const std::array<const char*, 8> lastNames = {"Коваленко", "Шевченко", "Бондаренко", "Ткаченко",
                                                       "Кравченко", "Олійник",  "Мар'яненко", "Ґудзь"};
  static const std::array<const char*, 7> firstNames = {"Олена", "Тарас", "Євген", "Ірина", "Юлія", "Богдан", "Ганна"};
  static const std::array<const char*, 5> middleNames = {"Петрівна", "Іванович", "Миколаївна", "Остапович",
                                                         "Семенівна"};
  const auto at = [n](const auto& list) { return list[static_cast<size_t>(n) % list.size()]; };
  return {at(lastNames), at(firstNames), at(middleNames), "вул. Хрещатик, " + std::to_string(n % 997),
          "(044) 234-" + std::to_string(10 + n % 89) + "-" + std::to_string(10 + n % 83)};
}

PersonTexts ParentTexts(long long n, int parent, TExistingNames names) {
  if (names == TExistingNames::Repeated) return {"Коваленко", "Петро", "Іванович", "", "235-11-22"};
  PersonTexts texts = PupilTexts(n + 3 * parent + 1, names);
  texts.phone = "235-" + std::to_string(10 + (n + parent) % 89) + "-" + std::to_string(10 + n % 71);
  return texts;
}

// The pupils a school has had: classes of the previous study year and their
// pupils, two parents and two states each, with keys the import never makes.
void SeedExistingPupils(const fs::path& target, int existing, int classes, TExistingNames names) {
  Sqlite db(target);
  db.Exec("begin");
  Insert department(db,
                    "insert into department (department_id, school_id, study_year_id, cabinet_id, parallel_id, alpha, "
                    "department_name, department_short_name, educational_language_id, is_under_school, pupil_count, "
                    "study_class_type_id) values (?, 1, 1, 1, ?, ?, ?, ?, 1, 0, 25, 6)");
  for (int c = 0; c < classes; ++c) {
    const std::string code = DistrictClassCode(c);
    department.Text(1, Key('e', c)).Int(2, 1 + c / 30).Text(3, code.substr(code.find('-') + 1));
    department.Text(4, "Клас " + code).Text(5, code).Run();
  }
  PupilRows rows(db);
  for (int i = 0; i < existing; ++i)
    rows.Add('a', i, Key('e', i % classes), "E" + std::to_string(i), 2, 0, 900'000'000'000LL + 2LL * i, names);
  db.Exec("commit");
}

}  // namespace

std::string Key(char prefix, long long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%011lld", prefix, n);
  return text;
}

PupilRows::PupilRows(Sqlite& db)
    : pupil(db,
            "insert into pupil (pupil_id, country_id, department_id, anketa_code, last_name, first_name, "
            "middle_name, date_of_birth, sex_id, address_of_location, phone, note, place_type_id) "
            "values (?, 380, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
      parent(db,
             "insert into pupil_parent (pupil_parent_id, pupil_id, parent_type_id, parent_order, last_name, "
             "first_name, middle_name, work_phone) values (?, ?, ?, ?, ?, ?, ?, ?)"),
      state(db,
            "insert into hist_pupil_state (hist_pupil_state_id, pupil_id, pupil_state_id, actual_from, note) "
            "values (?, ?, ?, ?, 'створено автоматично')"),
      privilege(db, "insert into pupil_privilege (pupil_id, privilege_id, doc_date) values (?, ?, ?)") {}

void PupilRows::Add(char prefix, long long i, const std::string& departmentId, const std::string& card, int parents,
                    int privilegeId, long long stateId, TExistingNames names) {
  const std::string id = Key(prefix, i);
  const PersonTexts own = PupilTexts(i, names);
  pupil.Text(1, id).Text(2, departmentId).Text(3, card).Text(4, own.last).Text(5, own.first).Text(6, own.middle);
  pupil.Text(7, "2012-03-09 00:00:00").Int(8, 1 + i % 2).Text(9, own.address).Text(10, own.phone);
  pupil.Text(11, std::string(620, 'n')).Run();
  for (int p = 0; p < parents; ++p) {
    const PersonTexts person = ParentTexts(i, p, names);
    parent.Text(1, Key(static_cast<char>(prefix + 1 + p), i)).Text(2, id).Int(3, p == 2 ? 7 : p + 1).Int(4, p);
    parent.Text(5, person.last).Text(6, person.first).Text(7, person.middle).Text(8, person.phone).Run();
  }
  for (int s = 0; s < 2; ++s)
    state.Int(1, stateId + s).Text(2, id).Int(3, s).Text(4, s ? "2019-09-01 00:00:00" : "2019-08-31 00:00:00").Run();
  if (privilegeId) privilege.Text(1, id).Int(2, privilegeId).Text(3, "2026-01-01 00:00:00").Run();
}

void PrepareDistrict(const fs::path& dir, int pupils, int classes, int existing, TExistingNames names) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "marva.db";
  TMarvaTargetSettings settings;
  settings.path = target.string();
  settings.user = kBenchUser;
  settings.password = kBenchPassword;
  settings.studyYear = "2025/2026";
  settings.cabinets = {"101"};
  CreateMarvaTarget(settings);
  SeedExistingPupils(target, existing, classes, names);
  WriteDistrictFolder(dir / "nelt3", classes, pupils);
}

void CopyTarget(const fs::path& from, const fs::path& to) {
  fs::remove(to.string() + "-wal");
  fs::remove(to.string() + "-shm");
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void CheckDistrictWritten(const fs::path& target, int pupils, int classes, int existing) {
  Sqlite check(target);
  const long long written = check.Count("select count(*) from pupil") - existing;
  const long long parents = check.Count("select count(*) from pupil_parent") - 2LL * existing;
  if (written != pupils || parents != DistrictParentRows(pupils) ||
      check.Count("select count(*) from pupil_privilege") != DistrictPrivilegeRows(pupils) ||
      check.Count("select count(*) from department where study_year_id = 2") != classes)
    throw std::runtime_error("the import did not write the district's rows");
}
