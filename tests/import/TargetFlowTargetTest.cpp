// The target side of the wizard's flow on a real target file: logon, remembered
// logon, settings, study years and the default cabinet.
#include "MarvaTargetImport.h"

#include "core/Errors.h"
#include "import/TargetConnection.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using TargetFlowTargetTest = MarvaTargetImportTest;

std::vector<std::string> ItemsOf(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

TEST_F(TargetFlowTargetTest, TheStudyYearsInUseWithTheCurrentOneSelected) {
  const TImportFlow::TStudyYearChoice years = flow_.LoadStudyYears();
  EXPECT_THAT(ItemsOf(years.Items), ElementsAre("2024/2025", "2025/2026"));
  EXPECT_THAT(ItemsOf(years.KeyItems), ElementsAre("1", "2"));
  EXPECT_EQ(years.ItemIndex, 1);
  EXPECT_EQ(years.SelectedKey(), 2);
  EXPECT_EQ(flow_.LoadSchool(), "Ліцей № 3");
  EXPECT_EQ(flow_.RunParams().SchoolId, 17);
  EXPECT_EQ(Dialogs(), "");
}

TEST_F(TargetFlowTargetTest, SettingsWithoutStudyYearOrSchoolAreReported) {
  Sql("delete from setting;");
  const TImportFlow::TStudyYearChoice years = flow_.LoadStudyYears();
  EXPECT_EQ(years.ItemIndex, -1);
  EXPECT_EQ(flow_.LoadSchool(), "");
  EXPECT_EQ(flow_.RunParams().SchoolId, 0);
  EXPECT_EQ(Dialogs(),
            "dialog: Помилка: Увага! В настройках не визначено навчальний рік. | \n"
            "dialog: Помилка: Увага! В настройках не визначена школа. | \n");
  // Leaving the page without a study year fails like a failed key lookup.
  WriteKadr({FullCard(1, "Коваль Петро")});
  EXPECT_THROW(flow_.CollectRunParameters(3, years), EConvertError);
}

TEST_F(TargetFlowTargetTest, ClassesNeedACabinetPupilsDoNot) {
  WriteKlask({{5, "5-А", "П'ятий А", 28, 1, Variant::Null()}});
  WriteKadr({FullCard(1, "Коваль Петро")});
  const TImportFlow::TStudyYearChoice years = flow_.LoadStudyYears();
  ASSERT_TRUE(flow_.CollectRunParameters(1, years));
  EXPECT_EQ(flow_.RunParams().CabinetId, "1");
  EXPECT_EQ(flow_.RunParams().CabinetName, "Кабінет фізики");
  EXPECT_EQ(flow_.RunParams().StudyYearId, 2);

  Sql("delete from cabinet;");
  EXPECT_FALSE(flow_.CollectRunParameters(2, years));
  EXPECT_THAT(Dialogs(), HasSubstr("Увага! В школі не знайдено жодного кабінету"));
  EXPECT_TRUE(flow_.CollectRunParameters(3, years));
}

TEST_F(TargetFlowTargetTest, AFailedLogonIsShownAndTheSessionStaysClosed) {
  ui_->shown.clear();
  EXPECT_EQ(ConnectToDatabase(dm_, synonyms_, {kUser, "wrong", "embedded:" + targetPath_}, true),
            TConnectOutcome::Failed);
  EXPECT_FALSE(dm_.ossnMain.Connected());
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].caption, kWizardCaption);
  EXPECT_EQ(ui_->shown[0].text, "QRT-0001. Помилка підключення до бази данних DOA. Перевірте параметри підключення");
  EXPECT_THAT(ui_->shown[0].details, HasSubstr("ORA-01017"));
  // Nothing is remembered from a logon that failed.
  EXPECT_EQ(RememberedLogon().User, "Admin");
  EXPECT_EQ(RememberedLogon().Server, "XE");
}

// A registry file this program cannot read: the logon starts from the defaults, the
// user is told which file and line, and the file is never written over.
TEST_F(TargetFlowTargetTest, AnUnreadableRegistryFileGivesTheDefaultsAndStaysAsItIs) {
  const std::string broken = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ardel\r\n\"USER_NAME\"=\"x\"\r\n";
  WriteFileBytes(dir_ / "registry.reg", broken);
  ui_->shown.clear();
  const TLogonValues logon = RememberedLogon();
  EXPECT_EQ(logon.User, "Admin");
  EXPECT_EQ(logon.Server, "XE");
  EXPECT_EQ(logon.Password, "");
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, "Файл реєстру " + (dir_ / "registry.reg").string() +
                                    ", рядок 3: рядок ключа без закривальної \"]\"\r\n"
                                    "Файл залишено без змін; вхід починається з типових значень.");

  // A logon that asks to be remembered still connects; only the remembering is left out.
  ui_->shown.clear();
  EXPECT_EQ(ConnectToDatabase(dm_, synonyms_, {kUser, kPassword, "embedded:" + targetPath_}, true),
            TConnectOutcome::Connected);
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_THAT(ui_->shown[0].text, HasSubstr("Користувача не запам'ятовано: файл залишено без змін."));
  EXPECT_EQ(ReadFileBytes(dir_ / "registry.reg"), broken);
}

TEST_F(TargetFlowTargetTest, ARememberedLogonKeepsUserAndTargetButNoPassword) {
  ASSERT_EQ(ConnectToDatabase(dm_, synonyms_, {kUser, kPassword, "embedded:" + targetPath_}, true),
            TConnectOutcome::Connected);
  const TLogonValues remembered = RememberedLogon();
  EXPECT_EQ(remembered.User, kUser);
  EXPECT_EQ(remembered.Server, "embedded:" + targetPath_);
  EXPECT_EQ(remembered.Password, "");
  EXPECT_EQ(ReadFileBytes(dir_ / "registry.reg").find(kPassword), std::string::npos);
}

TEST_F(TargetFlowTargetTest, AConnectStringIsRememberedWithoutItsPassword) {
  const struct {
    std::string server;
    std::string remembered;
  } cases[] = {
      {"DSN=school;UID=marva;PWD=Secret-1", "DSN=school;UID=marva"},
      {"Driver={Oracle};Password={Secret-1;x};Dbq=srv/MARVA", "Driver={Oracle};Dbq=srv/MARVA"},
  };
  for (const auto& c : cases) {
    ui_->shown.clear();
    RememberLogon({kUser, "Secret-1", c.server});
    EXPECT_EQ(RememberedLogon().Server, c.remembered);
    EXPECT_EQ(ReadFileBytes(dir_ / "registry.reg").find("Secret-1"), std::string::npos) << c.server;
    ASSERT_EQ(ui_->shown.size(), 1u) << c.server;
    EXPECT_EQ(ui_->shown[0].text, kPasswordNotRemembered);
  }
  // A target without a password is remembered as it is, without a word.
  ui_->shown.clear();
  RememberLogon({kUser, "Secret-1", "school"});
  EXPECT_EQ(RememberedLogon().Server, "school");
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(TargetFlowTargetTest, ATargetWithoutTheStorageSchemaIsReported) {
  const std::string other = (dir_ / "other.db").string();
  EmbeddedEngine::CreateFile(other, "teacher", "Other-1");
  ui_->shown.clear();
  EXPECT_EQ(ConnectToDatabase(dm_, synonyms_, {"teacher", "Other-1", "embedded:" + other}, false),
            TConnectOutcome::SchemaMissing);
  EXPECT_FALSE(dm_.ossnMain.Connected());
  EXPECT_EQ(Dialogs(), "dialog: Помилка: модуль експорту \"NELT3\" - АС \"Marva\" не встановлена на сервері. | \n");
}

}  // namespace
