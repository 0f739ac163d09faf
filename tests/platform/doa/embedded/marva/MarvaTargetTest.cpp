#include "MarvaTargetFixture.h"

#include "TargetStatements.h"
#include "core/Errors.h"
#include "platform/doa/embedded/marva/MarvaSchema.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST_F(MarvaTargetTest, TheWizardsQueriesFindTheSettings) {
  auto marva = Connect("MARVA");
  EXPECT_EQ(Rows(*marva, kSchemaInstalled, {{"SCHEM", "MARVA"}}), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Rows(*marva, kSchool), (std::vector<std::string>{"17|Ліцей № 3"}));
  EXPECT_EQ(Rows(*marva, kCurrentStudyYear), (std::vector<std::string>{"2"}));
  EXPECT_EQ(Rows(*marva, kStudyYears), (std::vector<std::string>{"1|2024/2025", "2|2025/2026"}));
  EXPECT_EQ(Rows(*marva, kDefaultCabinet), (std::vector<std::string>{"1|Кабінет фізики"}));
  EXPECT_EQ(Rows(*marva, kCabinetByName, {{"CABINET_NAME", "101"}}), (std::vector<std::string>{"2"}));
  EXPECT_TRUE(Rows(*marva, kCabinetByName, {{"CABINET_NAME", "кабінет фізики"}}).empty());
  EXPECT_EQ(Rows(*marva, "select study_year_name, is_used from dict_study_year order by study_year_id"),
            (std::vector<std::string>{"2024/2025|1", "2025/2026|1", "2026/2027|0"}));
  EXPECT_EQ(Rows(*marva, "select country_name from dict_country where country_id = 380"),
            (std::vector<std::string>{"Україна"}));
}

TEST_F(MarvaTargetTest, TheSessionSetUpRunsOnIt) {
  auto admin = Connect("Admin");
  for (const std::string& text : kSessionSettings) EXPECT_EQ(Error(*admin, text), "") << text;
  EXPECT_EQ(Error(*admin, kTraceAndSeed, {{"SEED", int64_t{12345}}}), "");
}

TEST_F(MarvaTargetTest, AnExistingFileIsNeverOverwritten) {
  const auto before = fs::file_size(settings_.path);
  TMarvaTargetSettings again = settings_;
  again.schoolName = "Інша школа";
  EXPECT_THROW(CreateMarvaTarget(again), EDatabaseError);
  EXPECT_EQ(fs::file_size(settings_.path), before);
  auto marva = Connect("MARVA");
  EXPECT_EQ(Rows(*marva, kSchool), (std::vector<std::string>{"17|Ліцей № 3"}));
}

TEST_F(MarvaTargetTest, RefusedSettingsLeaveNoFile) {
  struct Case {
    const char* what;
    TMarvaTargetSettings settings;
  };
  auto with = [&](auto change) {
    TMarvaTargetSettings s = settings_;
    s.path = (dir_ / "other.db").string();
    change(s);
    return s;
  };
  const std::vector<Case> cases = {
      {"quote in password", with([](auto& s) { s.password = "a\"b"; })},
      {"user name that is no identifier", with([](auto& s) { s.user = "x y"; })},
      {"user name with a quote", with([](auto& s) { s.user = "a\"--"; })},
      {"study year", with([](auto& s) { s.studyYear = "2025/2027"; })},
      {"cabinet without name", with([](auto& s) { s.cabinets = {" "}; })},
      {"two cabinets with one name", with([](auto& s) {
         s.cabinets = {"101", "101"};
       })},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(CreateMarvaTarget(c.settings), EDatabaseError) << c.what;
    EXPECT_FALSE(fs::exists(c.settings.path)) << c.what;
  }
}

TEST_F(MarvaTargetTest, DefaultsGiveOneCabinetAndTheStudyYearOfToday) {
  TMarvaTargetSettings plain;
  plain.path = (dir_ / "plain.db").string();
  plain.user = "Admin";
  plain.password = kPassword;
  CreateMarvaTarget(plain);
  settings_.path = plain.path;
  auto admin = Connect("MARVA");
  EXPECT_EQ(Rows(*admin, "select cabinet_id, cabinet_name from cabinet"), (std::vector<std::string>{"1|Кабінет № 1"}));
  EXPECT_EQ(
      Rows(*admin,
           "select study_year_name from dict_study_year where study_year_id = to_number(pck_setting.get_study_year)"),
      (std::vector<std::string>{StudyYearOf(Now())}));
  EXPECT_EQ(Rows(*admin, "select pck_setting.get_school_id from dual"), (std::vector<std::string>{"1"}));
}

TEST(StudyYearOfTest, TheYearTurnsOnTheFirstOfSeptember) {
  EXPECT_EQ(StudyYearOf(EncodeDate(2026, 8, 31)), "2025/2026");
  EXPECT_EQ(StudyYearOf(EncodeDate(2026, 9, 1)), "2026/2027");
  EXPECT_EQ(StudyYearOf(EncodeDate(2027, 1, 15)), "2026/2027");
}

}  // namespace
