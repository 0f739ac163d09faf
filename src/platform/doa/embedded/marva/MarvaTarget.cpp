#include "platform/doa/embedded/marva/MarvaTarget.h"

#include "core/Errors.h"
#include "core/Secret.h"
#include "core/SystemErrorText.h"
#include "core/Text.h"
#include "core/WholeFile.h"
#include "platform/doa/embedded/EmbeddedEngine.h"
#include "platform/doa/embedded/SqliteDb.h"
#include "platform/doa/embedded/marva/MarvaSchema.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

void Run(EmbeddedEngine& engine, const std::string& text, const std::map<std::string, Variant>& values = {}) {
  auto statement = engine.Prepare(text);
  for (const auto& [name, value] : values) statement->SetVariable(name, value);
  statement->Execute();
}

// The first year of a study year "YYYY/YYYY"; EDatabaseError for any other text.
int FirstYearOf(const std::string& studyYear) {
  static const std::regex kStudyYear(R"(([0-9]{4})/([0-9]{4}))");
  std::smatch match;
  if (!std::regex_match(studyYear, match, kStudyYear) || std::stoi(match[2]) != std::stoi(match[1]) + 1)
    throw EDatabaseError("Навчальний рік записують як два роки поспіль, наприклад 2025/2026: \"" + studyYear + "\"");
  return std::stoi(match[1]);
}

std::string StudyYearFrom(int firstYear) { return std::to_string(firstYear) + "/" + std::to_string(firstYear + 1); }

// User names and passwords cannot be bound in data definition, so they reach
// its text only in forms that cannot change what the statement does.
void CheckLogonValues(const TMarvaTargetSettings& settings) {
  static const std::regex kUserName(R"([A-Za-z][A-Za-z0-9_$#]{0,29})");
  if (!std::regex_match(settings.user, kUserName))
    throw EDatabaseError(
        "Ім'я користувача — латинська літера, за якою йде до 29 латинських літер, цифр, _, $ чи #: \"" + settings.user +
        "\"");
  if (settings.password.empty()) throw EDatabaseError("Пароль порожній");
  for (unsigned char c : settings.password)
    if (c == '"' || c < 0x20) throw EDatabaseError("Пароль не може містити подвійних лапок чи керівних символів");
}

void CheckSchoolValues(const TMarvaTargetSettings& settings) {
  if (settings.schoolId <= 0) throw EDatabaseError("Ідентифікатор школи — додатне число");
  if (Trim(settings.schoolName).empty()) throw EDatabaseError("Назва школи порожня");
  for (const std::string& cabinet : settings.cabinets)
    if (Trim(cabinet).empty()) throw EDatabaseError("Назва кабінету порожня");
}

void FillSchool(EmbeddedEngine& engine, const TMarvaTargetSettings& settings, int firstYear) {
  const Variant schoolId(static_cast<int64_t>(settings.schoolId));
  Run(engine, "insert into school (school_id, school_name) values (:school_id, :school_name)",
      {{"SCHOOL_ID", schoolId}, {"SCHOOL_NAME", Variant(settings.schoolName)}});
  const char* insertYear =
      "insert into dict_study_year (study_year_id, study_year_name, is_used) values (:id, :name, :is_used)";
  Run(engine, insertYear,
      {{"ID", Variant(int64_t{1})}, {"NAME", StudyYearFrom(firstYear - 1)}, {"IS_USED", int64_t{1}}});
  Run(engine, insertYear, {{"ID", Variant(int64_t{2})}, {"NAME", StudyYearFrom(firstYear)}, {"IS_USED", int64_t{1}}});
  Run(engine, insertYear,
      {{"ID", Variant(int64_t{3})}, {"NAME", StudyYearFrom(firstYear + 1)}, {"IS_USED", int64_t{0}}});
  const char* insertSetting = "insert into setting (setting_name, setting_value) values (:name, :value)";
  Run(engine, insertSetting, {{"NAME", "SCHOOL_ID"}, {"VALUE", std::to_string(settings.schoolId)}});
  Run(engine, insertSetting, {{"NAME", "STUDY_YEAR_ID"}, {"VALUE", "2"}});
  const std::vector<std::string> cabinets =
      settings.cabinets.empty() ? std::vector<std::string>{"Кабінет № 1"} : settings.cabinets;
  for (size_t i = 0; i < cabinets.size(); ++i)
    Run(engine,
        "insert into cabinet (cabinet_id, school_id, cabinet_name) values (:cabinet_id, :school_id, :cabinet_name)",
        {{"CABINET_ID", Variant(static_cast<int64_t>(i + 1))}, {"SCHOOL_ID", schoolId}, {"CABINET_NAME", cabinets[i]}});
}

void AddSchoolUser(EmbeddedEngine& engine, const TMarvaTargetSettings& settings) {
  if (SameText(settings.user, kMarvaStorageSchema)) return;
  const SecretText createUser{"create user ", settings.user, " identified by \"", settings.password, "\""};
  Run(engine, createUser.Text());
  Run(engine, std::string("grant ") + kMarvaUserRole + " to " + settings.user);
  // The synonym script run at every logon makes the user's synonyms.
  Run(engine, "grant create synonym to " + settings.user);
}

// Removes the folder a target was built in, with whatever a failed build left there.
class TBuildFolder {
 public:
  explicit TBuildFolder(const fs::path& target) : path_(CreateFolderBeside(target)) {}
  ~TBuildFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TBuildFolder(const TBuildFolder&) = delete;
  TBuildFolder& operator=(const TBuildFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void BuildTarget(const std::string& path, const TMarvaTargetSettings& settings, int firstYear) {
  EmbeddedEngine::CreateFile(path, kMarvaStorageSchema, settings.password);
  EmbeddedEngine engine(path);
  engine.Logon(kMarvaStorageSchema, settings.password);
  InstallMarvaSchema(engine);
  FillSchool(engine, settings, firstYear);
  AddSchoolUser(engine, settings);
  engine.Commit();
  engine.Logoff();
}

}  // namespace

std::string StudyYearOf(TDateTime day) {
  const DateParts parts = DecodeDateTime(day);
  return StudyYearFrom(parts.month >= 9 ? parts.year : parts.year - 1);
}

void CreateMarvaTarget(const TMarvaTargetSettings& settings, const std::function<void()>& beforePlacing) {
  CheckLogonValues(settings);
  CheckSchoolValues(settings);
  const int firstYear = FirstYearOf(settings.studyYear.empty() ? StudyYearOf(Now()) : settings.studyYear);
  const std::string exists = SystemErrorText(EEXIST) + ": " + settings.path;
  std::error_code error;
  if (fs::exists(settings.path, error) || fs::is_symlink(settings.path, error)) throw EDatabaseError(exists);
  // No half-made target ever bears the name: it is made in a folder of its own and
  // moved there once complete, and what a failed build leaves goes with the folder.
  const TBuildFolder folder(settings.path);
  const fs::path built = folder.Path() / fs::path(settings.path).filename();
  try {
    BuildTarget(built.string(), settings, firstYear);
  } catch (const ESqliteError& e) {
    // The file that failed is the target, whatever its name while it is made.
    throw ESqliteError(e.Code(), settings.path + ": " + e.what());
  }
  // Closing the last session folds the write-ahead log into the file; a log still
  // there would hold part of the target.
  if (fs::exists(built.string() + "-wal", error))
    throw EDatabaseError("Журнал попереджувального запису нової бази не перенесено у файл " + built.string());
  if (beforePlacing) beforePlacing();
  if (!RenameWithoutReplacing(built, settings.path)) throw EDatabaseError(exists);
}
