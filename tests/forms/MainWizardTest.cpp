#include "DbfWriter.h"
#include "FormsTestSupport.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "core/CodePage.h"
#include "core/Errors.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "forms/QtText.h"
#include "forms/fFormThread.h"
#include "forms/fMainNeltMarva.h"
#include "forms/fNelt3MarvaConnect.h"
#include "forms/libDialogs.h"
#include "forms/libErrorDlg.h"
#include "import/TargetConnection.h"
#include "platform/bde/Table.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/EmbeddedEngine.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"
#include "shared/ConnectParams.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include "SampleTables.h"
#include "import/ImportProgress.h"
#include "import/MarvaDataKinds.h"
#include "platform/registry/Registry.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// What the doubles of the data objects saw while the wizard ran them.
struct TRunLog {
  std::vector<std::string> waitTexts;
  bool failImport = false;
  bool failCheck = false;
  // Records reported as imported, one a millisecond, before the table's own, and
  // what runs after each of them.
  int longRun = 0;
  std::function<void(int record)> duringRun;
};

// A data object of one table: reports each record of its table by its first
// field, fails its check or its import when told, and says when it finished.
class TReportingDataObject : public TMarvaDataObject {
 public:
  TReportingDataObject(const TDefFieldsValRec& defaults, std::string tableName, TRunLog& log)
      : messager_(defaults.Messager), tableName_(std::move(tableName)), log_(log) {}

  bool CheckSource(TTable& table) override {
    if (table.TableName() != tableName_) return true;
    messager_->AddMessage("Перевірка " + tableName_);
    return !log_.failCheck;
  }
  void ImportSource(TTable& table) override {
    if (table.TableName() != tableName_) return;
    TfrmThread* wait = CurrentWaitWindow();
    log_.waitTexts.push_back(wait && wait->isVisible() ? FromQt(wait->lbMessage->text()) : "");
    if (log_.failImport) throw EDatabaseError("Помилка запису " + tableName_);
    for (int record = 1; record <= log_.longRun; ++record) {
      ReportImportProgress({TImportProgress::TPhase::Import, tableName_, record, log_.longRun});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (log_.duringRun) log_.duringRun(record);
    }
    table.Open();
    for (table.First(); !table.Eof(); table.Next())
      messager_->AddMessage(tableName_ + ": " + table.Fields()[0].AsString());
    table.Close();
  }
  void FinishSource(TTable& table) override {
    if (table.TableName() == tableName_) messager_->AddSummary("Кінець " + tableName_);
  }

 private:
  IExpImpMessagerPtr messager_;
  std::string tableName_;
  TRunLog& log_;
};

std::string FromQtLines(const QPlainTextEdit& memo) { return FromQt(memo.toPlainText()); }

// The first column of every row of `select`, run straight on the target's file.
std::vector<std::string> Column(const std::string& path, const std::string& select) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> values;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      values.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
    }
  } else {
    ADD_FAILURE() << sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return values;
}

void Exec(const std::string& path, const std::string& statements) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    ADD_FAILURE() << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The folders of the per-user ODBC data sources the program registered.
std::vector<std::string> DataSourceFolders() {
  TRegistry registry;
  std::vector<std::string> folders;
  if (!registry.OpenKey("Software\\ODBC\\ODBC.INI", false)) return folders;
  for (const std::string& name : registry.GetKeyNames()) {
    if (name == "ODBC Data Sources") continue;
    TRegistry source;
    if (source.OpenKey("Software\\ODBC\\ODBC.INI\\" + name, false)) folders.push_back(source.ReadString("SourceDB"));
  }
  return folders;
}

// A fresh embedded Marva target on a real file with the school user remembered
// as the last logon, a NELT3 folder written by the fixture writer, and the
// wizard shown with the program's data modules, its logon not yet answered.
class MainWizardTest : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "Admin";
  static constexpr const char* kPassword = "Secret-1";

  MainWizardTest()
      : registry_("NELT3MARVA_REGISTRY", (dir_.Path() / "registry.reg").c_str()),
        targetPath_((dir_.Path() / "target.db").string()),
        source_(dir_.Path() / "nelt3") {}

  void SetUp() override {
    EnsureQtApp();
    guard_ = std::make_unique<TUnansweredModalGuard>();
    RegisterEmbeddedDriver();
    CreateMarvaTarget({.path = targetPath_,
                       .user = kUser,
                       .password = kPassword,
                       .schoolId = 17,
                       .schoolName = "Ліцей № 3",
                       .studyYear = "2025/2026",
                       .cabinets = {"Кабінет фізики"}});
    SaveConnectParams(kConnectParamsKey, kUser, "embedded:" + targetPath_);
    std::filesystem::create_directory(source_);
    WriteKlask(source_);
    WriteKadr(source_);
    ShowWizard(Kinds());
  }

  void ShowWizard(TMarvaDataKinds kinds) {
    wizard_ = CreateForm<TfrmMainNeltMarva>(std::move(kinds), synonyms_);
    wizard_->show();
  }

  // Lets the wizard's posted logon run and answers its dialog with `password`
  // typed and Enter, or with Esc for none; `then` runs once it is answered.
  void LogOn(const std::string& password = kPassword, const std::function<void()>& then = {}) {
    std::string user;
    WhenModal([&user, password, then](QWidget& window) {
      auto& dialog = As<TfrmNelt3MarvaConnect>(window);
      user = FromQt(dialog.etUserName->text());
      if (password.empty()) {
        PressKey(dialog, Qt::Key_Escape);
        return;
      }
      TypeText(dialog, QString::fromStdString(password));
      PressKey(dialog, Qt::Key_Return);
      if (then) then();
    });
    QApplication::processEvents();
    EXPECT_EQ(user, kUser);
  }

  TMarvaDataKinds Kinds() {
    return {[this](const TDefFieldsValRec& defaults) {
              return std::make_unique<TReportingDataObject>(defaults, "klask", log_);
            },
            [this](const TDefFieldsValRec& defaults) {
              return std::make_unique<TReportingDataObject>(defaults, "kadr", log_);
            }};
  }

  static void WriteKlask(const std::filesystem::path& folder) {
    DbfWriter klask;
    klask.CodePageMark(0xC9).Field("KODKL", 'C', 8).Field("NAIMKL", 'C', 20);
    klask.Record({Variant("5-А"), Variant("5-А")}).Record({Variant("6-Б"), Variant("6-Б")});
    klask.Write(folder / "klask.DBF");
  }
  static void WriteKadr(const std::filesystem::path& folder) {
    DbfWriter kadr;
    kadr.CodePageMark(0xC9).Field("PIB", 'C', 40).Field("KLAS", 'C', 10);
    kadr.Record({Variant("Коваль Петро"), Variant("5-А")})
        .Record({Variant("Мельник Олена"), Variant("5-А")})
        .Record({Variant("Шевчук Іван"), Variant("6-Б")});
    kadr.Write(folder / "KADR.DBF");
  }

  // Opens the folder dialog with the ellipsis and types `folder` into it (or
  // presses Esc for an empty one).
  void ChooseFolder(const std::string& folder) {
    std::string title;
    WhenModal([&title, folder](QWidget& window) {
      auto& dialog = As<QFileDialog>(window);
      title = FromQt(dialog.windowTitle());
      if (folder.empty()) {
        PressKey(dialog, Qt::Key_Escape);
        return;
      }
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setFocus();
      name->setText(QString::fromStdString(folder));
      PressKey(dialog, Qt::Key_Return);
    });
    Click(*wizard_->dbeNelt3Directory->EditButton);
    EXPECT_EQ(title, "Виберіть каталог");
  }

  void ClickNext() { Click(*wizard_->btnNext); }
  void ClickBack() { Click(*wizard_->btnPrevious); }

  // From the first page to the summary, once logged on, with the sample folder and the export kind.
  void WalkToSummary(int exportKindItem) {
    ClickNext();
    ClickIndicator(*wizard_->rgExportKind->Item(exportKindItem));
    ChooseFolder(source_.string());
    ClickNext();
    ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsFinish);
  }

  // The text the general error handler shows next; its box is answered with Enter.
  static void AnswerGeneralHandler(std::string& text) {
    WhenModal([&text](QWidget& window) {
      text = FromQt(As<QMessageBox>(window).text());
      PressKey(window, Qt::Key_Return);
    });
  }

  // The text of the next message dialog; it is answered with its first button.
  static void AnswerMessage(std::string& text) {
    WhenModal([&text](QWidget& window) {
      auto& dialog = As<TfrmMessageDlg>(window);
      text = dialog.MessageText();
      Click(*dialog.Buttons().at(0));
    });
  }

  std::string LogText() const { return ToUtf8(ReadFileBytes(source_ / "nelt3_marva.log"), CodePage::Windows1251); }

  struct ButtonStates {
    bool back;
    QString next;
    bool nextEnabled;
    bool cancel;
  };
  void ExpectButtons(const ButtonStates& expected) {
    EXPECT_EQ(wizard_->btnPrevious->isEnabled(), expected.back);
    EXPECT_EQ(wizard_->btnNext->text(), expected.next);
    EXPECT_EQ(wizard_->btnNext->isEnabled(), expected.nextEnabled);
    EXPECT_EQ(wizard_->bbtnCancel->isEnabled(), expected.cancel);
  }

  TempDir dir_;
  ScopedEnv registry_;
  std::string targetPath_;
  std::filesystem::path source_;
  TdmMain dm_;
  TdmSynonym synonyms_;
  TRunLog log_;
  std::unique_ptr<TUnansweredModalGuard> guard_;
  std::unique_ptr<TfrmMainNeltMarva> wizard_;
};

TEST_F(MainWizardTest, TheFirstPageExplainsWhatTheImportNeeds) {
  LogOn();
  // A window of its own with the program's icon and a close box, nothing to minimise or maximise.
  const Qt::WindowFlags flags = wizard_->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_EQ(wizard_->parentWidget(), nullptr);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(wizard_->windowIcon().pixmap(48, 48).isNull());
  EXPECT_EQ(wizard_->windowTitle(), "Модуль експорту \"NELT3\" - АС \"Marva\"");
  EXPECT_EQ(wizard_->size(), QSize(511, 389));
  ASSERT_EQ(wizard_->pcWizard->count(), 4);
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsAboutExport);
  EXPECT_EQ(wizard_->lblAboutCaption->text(),
            "Даний модуль дозволить експортувати дані з програми \"NELT3\" в АС \"Marva\"");
  EXPECT_TRUE(wizard_->lblAboutCaption->font().bold());
  EXPECT_TRUE(wizard_->memFirst->isReadOnly());
  const QStringList lines = wizard_->memFirst->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 21);
  EXPECT_EQ(lines[0], "Необхідні вимоги для работи майстра:");
  EXPECT_EQ(lines[2], "  2. в настройках школи повиннен бути визначений ");
  EXPECT_EQ(lines[3], "параметр");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "Примітки:");
  EXPECT_EQ(lines[20], "  картки учня.");
  EXPECT_EQ(wizard_->imgWizard->pixmap().size(), QSize(190, 380));
  ExpectButtons({false, "Далі >", true, true});
  SaveScreenshot(*wizard_, "main-wizard-0-about");
}

TEST_F(MainWizardTest, TheParametersPageShowsTheTargetAndNeedsAFolderToGoOn) {
  LogOn();
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
  EXPECT_EQ(wizard_->lblZipDataCaption->text(), "Визначте параметри для експорту даних");
  EXPECT_EQ(wizard_->lbSchoolNameTo->text(), "Назва школи в яку імпортуються дані:");
  EXPECT_EQ(wizard_->lbStudyYear->text(), "Навчальний рік за який експортуються дані:");
  EXPECT_EQ(wizard_->dbeSchoolNameTo->text(), "Ліцей № 3");
  EXPECT_EQ(wizard_->Flow().RunParams().SchoolId, 17);
  ASSERT_EQ(wizard_->dbcbStudyYear->count(), 2);
  EXPECT_EQ(wizard_->dbcbStudyYear->itemText(0), "2024/2025");
  EXPECT_EQ(wizard_->dbcbStudyYear->currentText(), "2025/2026");
  EXPECT_FALSE(wizard_->dbcbStudyYear->isEnabled());
  EXPECT_TRUE(wizard_->dbeSchoolNameTo->isReadOnly());
  EXPECT_EQ(wizard_->rgExportKind->title(), " Об'єкти експорту ");
  ASSERT_EQ(wizard_->rgExportKind->Count(), 3);
  EXPECT_EQ(wizard_->rgExportKind->Item(0)->text(), "Навчальні класи та учні");
  EXPECT_EQ(wizard_->rgExportKind->Item(1)->text(), "Навчальні класи");
  EXPECT_EQ(wizard_->rgExportKind->Item(2)->text(), "Учні");
  EXPECT_EQ(wizard_->rgExportKind->ItemIndex(), 0);
  EXPECT_EQ(wizard_->lblLogDirectory->text(), "Каталог програми \"NELT3\":");
  EXPECT_TRUE(wizard_->dbeNelt3Directory->isReadOnly());
  EXPECT_EQ(wizard_->rgSourceKind->title(), " Використовувати механізм ");
  ASSERT_EQ(wizard_->rgSourceKind->Count(), 2);
  EXPECT_EQ(wizard_->rgSourceKind->Item(0)->text(), "BDE");
  EXPECT_EQ(wizard_->rgSourceKind->Item(1)->text(), "ODBC (при некоректному відображенні імпортованих даних)");
  EXPECT_EQ(wizard_->rgSourceKind->ItemIndex(), 0);
  ExpectButtons({true, "Далі >", false, true});

  // A cancelled first choice leaves the field empty.
  ChooseFolder("");
  EXPECT_EQ(wizard_->dbeNelt3Directory->text(), "");
  EXPECT_FALSE(wizard_->btnNext->isEnabled());

  ChooseFolder(source_.string());
  EXPECT_EQ(FromQt(wizard_->dbeNelt3Directory->text()), source_.string());
  EXPECT_EQ(wizard_->Flow().Nelt3Directory(), source_.string());
  EXPECT_EQ(wizard_->focusWidget(), wizard_->dbeNelt3Directory);
  ExpectButtons({true, "Далі >", true, true});
  SaveScreenshot(*wizard_, "main-wizard-1-parameters");

  // Cancelled again while the folder still exists: the field keeps it.
  ChooseFolder("");
  EXPECT_EQ(FromQt(wizard_->dbeNelt3Directory->text()), source_.string());

  ClickBack();
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsAboutExport);
  ExpectButtons({false, "Далі >", true, true});
}

TEST_F(MainWizardTest, ACancelledChoiceClearsAFolderThatIsGone) {
  LogOn();
  ClickNext();
  const std::filesystem::path gone = dir_.Path() / "gone";
  std::filesystem::create_directory(gone);
  ChooseFolder(gone.string());
  ASSERT_EQ(FromQt(wizard_->dbeNelt3Directory->text()), gone.string());
  std::filesystem::remove(gone);
  ChooseFolder("");
  EXPECT_EQ(wizard_->dbeNelt3Directory->text(), "");
  EXPECT_EQ(wizard_->Flow().Nelt3Directory(), "");
  EXPECT_FALSE(wizard_->btnNext->isEnabled());
}

TEST_F(MainWizardTest, AMissingSourceFileKeepsTheWizardOnTheParametersPage) {
  std::filesystem::remove(source_ / "KADR.DBF");
  LogOn();
  ClickNext();
  ChooseFolder(source_.string());
  std::string message;
  AnswerMessage(message);
  ClickNext();
  EXPECT_EQ(message, "Увага! У вказаному каталозі \"" + source_.string() +
                         "/\" \r\nвідсутні дані для експорту.\r\nЕкспорт даних неможливий.");
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
  ExpectButtons({true, "Далі >", true, true});

  // The classes alone need only klask.
  ClickIndicator(*wizard_->rgExportKind->Item(1));
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsFinish);
  EXPECT_EQ(FromQtLines(*wizard_->mmResult),
            "\nВ БД АС \"Marva\" з модуля \"NELT\" буде проекспортовано:\nнавчальних класів: 2.");
}

TEST_F(MainWizardTest, TheSummaryCountsTheRecordsOfTheChosenKind) {
  const struct {
    int item;
    std::string counts;
  } cases[] = {{0, "навчальних класів: 2; учнів: 3."}, {1, "навчальних класів: 2."}, {2, "учнів: 3."}};
  LogOn();
  for (const auto& c : cases) {
    WalkToSummary(c.item);
    EXPECT_EQ(FromQtLines(*wizard_->mmResult),
              "\nВ БД АС \"Marva\" з модуля \"NELT\" буде проекспортовано:\n" + c.counts);
    EXPECT_TRUE(wizard_->mmResult->isReadOnly());
    EXPECT_EQ(wizard_->lblFin->text(), "Завершення роботи майстра");
    ExpectButtons({true, "Виконати", true, true});
    if (c.item == 0) SaveScreenshot(*wizard_, "main-wizard-2-summary");
    ClickBack();
    ClickBack();
    ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsAboutExport);
  }
}

TEST_F(MainWizardTest, ARunShowsItsReportSavesItAndOnlyLetsTheWizardEnd) {
  LogOn();
  WalkToSummary(0);
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_EQ(log_.waitTexts, (std::vector<std::string>{"Відбувається експорт даних", "Відбувається експорт даних"}));
  EXPECT_EQ(CurrentWaitWindow(), nullptr);
  const std::string report =
      "Перевірка klask\nПеревірка kadr\nklask: 5-А\nklask: 6-Б\nkadr: Коваль Петро\nkadr: Мельник Олена\n"
      "kadr: Шевчук Іван\nКінець klask\nКінець kadr";
  EXPECT_EQ(FromQtLines(*wizard_->memResult), report);
  EXPECT_EQ(wizard_->Label1->text(), "Результат роботи");
  std::string crlf = report;
  for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.replace(at, 1, "\r\n");
  EXPECT_EQ(LogText(), crlf + "\r\n");
  ExpectButtons({false, "Завершити", true, false});
  SaveScreenshot(*wizard_, "main-wizard-3-result");
  // Where Cancel is not offered, the window manager's close box does nothing.
  CloseByWindowManager(*wizard_);
  EXPECT_TRUE(wizard_->isVisible());

  ClickNext();
  EXPECT_FALSE(wizard_->isVisible());
}

TEST_F(MainWizardTest, AFailedCheckEndsTheRunWithItsMessages) {
  log_.failCheck = true;
  LogOn();
  WalkToSummary(0);
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_EQ(FromQtLines(*wizard_->memResult), "Перевірка klask");
  EXPECT_EQ(wizard_->lblRunResult->text(), "Перевірку не пройдено: нічого не записано");
  EXPECT_TRUE(log_.waitTexts.empty());
  EXPECT_EQ(LogText(), "Перевірка klask\r\n");
  ExpectButtons({false, "Завершити", true, false});
}

TEST_F(MainWizardTest, ARunRepeatedAfterAnErrorIsReportedBelowTheFirst) {
  log_.failImport = true;
  LogOn();
  WalkToSummary(2);
  std::string shown;
  AnswerGeneralHandler(shown);
  ClickNext();
  EXPECT_EQ(shown, "Помилка запису kadr");
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_EQ(CurrentWaitWindow(), nullptr);
  EXPECT_FALSE(wizard_->Executed);
  ExpectButtons({true, "Завершити", false, true});
  EXPECT_EQ(LogText(), "Перевірка kadr\r\n");

  log_.failImport = false;
  ClickBack();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsFinish);
  ExpectButtons({true, "Виконати", true, true});
  ClickNext();
  const std::string both =
      "Перевірка kadr\nПеревірка kadr\nkadr: Коваль Петро\nkadr: Мельник Олена\nkadr: Шевчук Іван\nКінець kadr";
  EXPECT_EQ(FromQtLines(*wizard_->memResult), both);
  EXPECT_EQ(LogText(),
            "Перевірка kadr\r\nПеревірка kadr\r\nkadr: Коваль Петро\r\nkadr: Мельник Олена\r\nkadr: Шевчук Іван\r\n"
            "Кінець kadr\r\n");
  ExpectButtons({false, "Завершити", true, false});
}

TEST_F(MainWizardTest, ARunWhoseFilesVanishedMovesOnWithoutRunning) {
  LogOn();
  WalkToSummary(0);
  std::filesystem::remove(source_ / "klask.DBF");
  std::string message;
  AnswerMessage(message);
  ClickNext();
  EXPECT_EQ(message.rfind("Увага! У вказаному каталозі", 0), 0u);
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_TRUE(log_.waitTexts.empty());
  EXPECT_FALSE(std::filesystem::exists(source_ / "nelt3_marva.log"));
  ExpectButtons({true, "Завершити", true, true});
}

TEST_F(MainWizardTest, CancelAsksAndOnlyYesEndsTheWizard) {
  LogOn();
  ClickNext();
  for (int button : {1, 0}) {
    std::string question;
    WhenModal([&question, button](QWidget& window) {
      auto& dialog = As<TfrmMessageDlg>(window);
      question = dialog.MessageText();
      Click(*dialog.Buttons().at(static_cast<size_t>(button)));
    });
    Click(*wizard_->bbtnCancel);
    EXPECT_EQ(question, "Ви впевнені, що хочете перервати роботу майстра?");
    EXPECT_EQ(wizard_->isVisible(), button == 1);
  }
}

TEST_F(MainWizardTest, TheCloseBoxAsksTheCancelQuestion) {
  LogOn();
  ClickNext();
  for (int button : {1, 0}) {
    std::string question;
    WhenModal([&question, button](QWidget& window) {
      auto& dialog = As<TfrmMessageDlg>(window);
      question = dialog.MessageText();
      Click(*dialog.Buttons().at(static_cast<size_t>(button)));
    });
    CloseByWindowManager(*wizard_);
    EXPECT_EQ(question, "Ви впевнені, що хочете перервати роботу майстра?");
    EXPECT_EQ(wizard_->isVisible(), button == 1);
  }
}

TEST_F(MainWizardTest, TheWaitWindowMovesAndCountsWhileALongImportRuns) {
  LogOn();
  WalkToSummary(2);
  std::set<int> frames;
  std::vector<QString> counts;
  log_.longRun = 800;
  log_.duringRun = [&frames, &counts](int) {
    TfrmThread* wait = CurrentWaitWindow();
    ASSERT_NE(wait, nullptr);
    frames.insert(wait->aniMovie->currentFrameNumber());
    const QString count = wait->lbCount->text();
    if (!count.isEmpty() && (counts.empty() || counts.back() != count)) counts.push_back(count);
  };
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_GT(frames.size(), 3u);
  ASSERT_GT(counts.size(), 3u);
  int before = 0;
  for (const QString& count : counts) {
    ASSERT_TRUE(count.startsWith("учнів: ") && count.endsWith(" з 800")) << FromQt(count);
    QString digits = count.mid(7, count.size() - 7 - 6);
    digits.remove(QRegularExpression("\\D"));
    EXPECT_GT(digits.toInt(), before) << FromQt(count);
    before = digits.toInt();
  }
}

TEST_F(MainWizardTest, ClicksAndTheCloseBoxDuringTheRunAreDropped) {
  LogOn();
  WalkToSummary(2);
  log_.longRun = 300;
  log_.duringRun = [this](int record) {
    if (record != 1) return;
    QueueClick(*wizard_->bbtnCancel);
    CloseByWindowManager(*wizard_, true);
  };
  ClickNext();
  // Whatever the run left queued would act now.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(wizard_->isVisible());
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_TRUE(wizard_->Executed);
  // Input reaches the wizard again once the run is over.
  ClickNext();
  EXPECT_FALSE(wizard_->isVisible());
}

TEST_F(MainWizardTest, TheKeyboardReachesTheFolderChoice) {
  LogOn();
  ClickNext();
  wizard_->dbeNelt3Directory->setFocus();
  PressKey(*wizard_, Qt::Key_Tab);
  EXPECT_EQ(wizard_->focusWidget(), wizard_->dbeNelt3Directory->EditButton);
  PressKey(*wizard_, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(wizard_->focusWidget(), wizard_->dbeNelt3Directory);
  struct Opening {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Opening opening : {Opening{Qt::Key_Down, Qt::AltModifier}, Opening{Qt::Key_F4, Qt::NoModifier},
                                Opening{Qt::Key_Return, Qt::ControlModifier}}) {
    std::string title;
    QStringList qtTexts;
    WhenModal([&title, &qtTexts](QWidget& window) {
      title = FromQt(window.windowTitle());
      // Qt's own texts of the dialog come from Qt's Ukrainian translation.
      if (auto* lookIn = window.findChild<QLabel*>("lookInLabel")) qtTexts << lookIn->text();
      if (auto* buttons = window.findChild<QDialogButtonBox*>("buttonBox"))
        qtTexts << buttons->button(QDialogButtonBox::Cancel)->text();
      // The type shown beside each folder.
      if (const QAbstractFileIconProvider* types = As<QFileDialog>(window).iconProvider())
        qtTexts << types->type(QFileInfo(QDir::tempPath()));
      PressKey(window, Qt::Key_Escape);
    });
    wizard_->dbeNelt3Directory->setFocus();
    PressKey(*wizard_, opening.key, opening.modifiers);
    EXPECT_EQ(title, "Виберіть каталог") << opening.key;
    ASSERT_EQ(qtTexts.size(), 3);
    for (const QString& text : qtTexts) {
      EXPECT_TRUE(text.contains(QRegularExpression("[а-яіїєґА-ЯІЇЄҐ]"))) << FromQt(text);
      EXPECT_NE(QString(text).remove(QChar('&')), "Cancel");
    }
  }
  // The chosen folder enables Next, all from the keyboard.
  WhenModal([this](QWidget& window) {
    auto* name = window.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText(QString::fromStdString(source_.string()));
    PressKey(window, Qt::Key_Return);
  });
  wizard_->dbeNelt3Directory->EditButton->setFocus();
  PressKey(*wizard_, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(FromQt(wizard_->dbeNelt3Directory->text()), source_.string());
  EXPECT_TRUE(wizard_->btnNext->isEnabled());
}

TEST_F(MainWizardTest, ACancelledLogonLeavesOnlyCancel) {
  LogOn("");
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsAboutExport);
  EXPECT_FALSE(dm_.ossnMain.Connected());
  ExpectButtons({false, "Далі >", false, true});
  std::string question;
  WhenModal([&question](QWidget& window) {
    auto& dialog = As<TfrmMessageDlg>(window);
    question = dialog.MessageText();
    PressKey(dialog, Qt::Key_Return);
  });
  Click(*wizard_->bbtnCancel);
  EXPECT_EQ(question, "Ви впевнені, що хочете перервати роботу майстра?");
  EXPECT_FALSE(wizard_->isVisible());
}

// A registry file that cannot be parsed: a warning naming its file and line, then
// the logon dialog with the defaults; the file is left as it is.
TEST_F(MainWizardTest, AnUnreadableRegistryFileIsReportedAndTheLogonStartsFromTheDefaults) {
  const std::filesystem::path hive = dir_.Path() / "registry.reg";
  const std::string broken = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\r\n";
  WriteFileBytes(hive, broken);
  std::string warning, server;
  WhenModal([&](QWidget& window) {
    warning = As<TfrmMessageDlg>(window).MessageText();
    PressKey(window, Qt::Key_Return);
    WhenModal([&server](QWidget& dialog) {
      server = FromQt(As<TfrmNelt3MarvaConnect>(dialog).etServer->text());
      PressKey(dialog, Qt::Key_Escape);
    });
  });
  QApplication::processEvents();
  EXPECT_EQ(warning.rfind("Файл реєстру " + hive.string() + ", рядок 3: рядок ключа без закривальної \"]\"", 0), 0u)
      << warning;
  EXPECT_EQ(server, "XE");
  EXPECT_FALSE(dm_.ossnMain.Connected());
  ExpectButtons({false, "Далі >", false, true});
  EXPECT_EQ(ReadFileBytes(hive), broken);
}

TEST_F(MainWizardTest, AFailedLogonIsShownAndEndsTheWizard) {
  std::string caption, message;
  LogOn("не той пароль", [&caption, &message] {
    WhenModal([&caption, &message](QWidget& window) {
      auto& dialog = As<TfrmErrorDlg>(window);
      caption = FromQt(dialog.windowTitle());
      message = FromQt(dialog.memDetail->toPlainText());
      Click(*dialog.btnOk);
    });
  });
  EXPECT_EQ(caption, "Модуль експорту \"NELT3\" - АС \"Marva\"");
  EXPECT_EQ(message.rfind("QRT-0001. Помилка підключення до бази данних DOA. Перевірте параметри підключення", 0), 0u)
      << message;
  EXPECT_FALSE(dm_.ossnMain.Connected());
  EXPECT_FALSE(wizard_->isVisible());
}

TEST_F(MainWizardTest, WithoutCabinetsOnlyPupilsCanBeImported) {
  Exec(targetPath_, "delete from cabinet;");
  LogOn();
  ClickNext();
  ChooseFolder(source_.string());
  for (int item : {0, 1}) {
    ClickIndicator(*wizard_->rgExportKind->Item(item));
    std::string message;
    AnswerMessage(message);
    ClickNext();
    EXPECT_EQ(message,
              "Увага! В школі не знайдено жодного кабінету\r\n(для експорту даних по класах необхідна наявність "
              "\r\nхочя б одного кабінету. Створіть кабінет).\r\nЕкспорт даних неможливий.");
    EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
  }
  ClickIndicator(*wizard_->rgExportKind->Item(2));
  ClickNext();
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsFinish);
}

TEST_F(MainWizardTest, TheDataSourceIsWorkedOutOncePerFolderChoice) {
  LogOn();
  ClickNext();
  ChooseFolder(source_.string());
  ClickIndicator(*wizard_->rgSourceKind->Item(1));
  ClickNext();
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  ASSERT_TRUE(wizard_->Executed);
  EXPECT_EQ(DataSourceFolders(), std::vector<std::string>{source_.string()});

  // Another run from the same folder, now without ODBC: the name worked out stays.
  ShowWizard(Kinds());
  LogOn();
  ClickNext();
  const std::filesystem::path other = dir_.Path() / "other";
  std::filesystem::create_directory(other);
  WriteKlask(other);
  WriteKadr(other);
  ChooseFolder(source_.string());
  ClickIndicator(*wizard_->rgSourceKind->Item(1));
  ClickNext();
  ClickBack();
  // A new folder choice: the next run registers a data source for it instead.
  ChooseFolder(other.string());
  ClickNext();
  ClickNext();
  ASSERT_TRUE(wizard_->Executed);
  EXPECT_EQ(DataSourceFolders(), std::vector<std::string>{other.string()});
  wizard_.reset();
  EXPECT_EQ(DataSourceFolders(), std::vector<std::string>{});
}

TEST_F(MainWizardTest, TheSampleFolderIsImportedIntoTheTarget) {
  ShowWizard(DefaultMarvaDataKinds());
  const std::filesystem::path sample = dir_.Path() / "sample";
  WriteSampleFolder(sample);
  LogOn();
  ClickNext();
  ChooseFolder(sample.string());
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsFinish);
  EXPECT_EQ(FromQtLines(*wizard_->mmResult),
            "\nВ БД АС \"Marva\" з модуля \"NELT\" буде проекспортовано:\nнавчальних класів: 7; учнів: 12.");
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  SaveScreenshot(*wizard_, "main-wizard-3-result-sample");
  const std::string report = FromQtLines(*wizard_->memResult);
  std::string crlf = report;
  for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.replace(at, 1, "\r\n");
  EXPECT_EQ(ToUtf8(ReadFileBytes(sample / "nelt3_marva.log"), CodePage::Windows1251), crlf + "\r\n");
  // Below the report, and only there: what was stored.
  EXPECT_EQ(FromQt(wizard_->lblRunResult->text()),
            "Навчальні класи: записано, додано 6, оновлено 0\nУчні: записано 11, вже були в БД 0, пропущено 1");
  EXPECT_GT(wizard_->lblRunResult->y(), wizard_->memResult->geometry().bottom());
  EXPECT_EQ(report.rfind("Перевірка даних в навчальних класах\n\nПеревірка даних учнів\n\n", 0), 0u) << report;
  EXPECT_NE(report.find("Невизначено \"дата народження\"\n для учня: \"табельний номер\" - 203"), std::string::npos);
  // Every class of the school's current study year, the repeated 7-Б once.
  EXPECT_EQ(Column(targetPath_,
                   "select department_name from department where school_id = 17 and study_year_id = 2 order by 1"),
            (std::vector<std::string>{"Дев'ятий В", "Одинадцятий А", "П'ятий А", "П'ятий Б", "Перший А", "Сьомий Б"}));
  // Every pupil but the one without a birth date.
  EXPECT_EQ(Column(targetPath_, "select last_name from pupil order by 1"),
            (std::vector<std::string>{"Єрмоленко", "Іваненко", "Їжаченко", "Дорошенко-Вовк", "Коваленко", "Мар'яненко",
                                      "Остап", "Ткаченко", "Шевченко", "Ярошенко", "Ґудзь"}));
  ExpectButtons({false, "Завершити", true, false});
}

TEST_F(MainWizardTest, WithoutACurrentStudyYearTheParametersPageCannotBeLeft) {
  Exec(targetPath_, "delete from setting where setting_name = 'STUDY_YEAR_ID';");
  LogOn();
  std::string message;
  AnswerMessage(message);
  ClickNext();
  EXPECT_EQ(message, "Увага! В настройках не визначено навчальний рік.");
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
  EXPECT_EQ(wizard_->dbcbStudyYear->count(), 2);
  EXPECT_EQ(wizard_->dbcbStudyYear->currentIndex(), -1);
  ChooseFolder(source_.string());
  std::string shown;
  AnswerGeneralHandler(shown);
  ClickNext();
  EXPECT_NE(shown.find("навчальний рік"), std::string::npos) << shown;
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
}

TEST_F(MainWizardTest, ATargetWithoutTheStorageSchemaIsReportedAndLeavesTheSessionClosed) {
  const std::string other = (dir_.Path() / "other.db").string();
  EmbeddedEngine::CreateFile(other, "teacher", "Other-1");
  SaveConnectParams(kConnectParamsKey, "teacher", "embedded:" + other);
  std::string message;
  WhenModal([&message](QWidget& window) {
    TypeText(window, "Other-1");
    PressKey(window, Qt::Key_Return);
    WhenModal([&message](QWidget& dialog) {
      message = As<TfrmMessageDlg>(dialog).MessageText();
      PressKey(dialog, Qt::Key_Return);
    });
  });
  QApplication::processEvents();
  EXPECT_EQ(message, "модуль експорту \"NELT3\" - АС \"Marva\" не встановлена на сервері.");
  EXPECT_FALSE(dm_.ossnMain.Connected());
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsAboutExport);
  ExpectButtons({false, "Далі >", true, true});

  // Every later step on the target fails, and the general handler says so.
  std::string shown;
  AnswerGeneralHandler(shown);
  ClickNext();
  EXPECT_NE(shown.find("odsStudyYear"), std::string::npos) << shown;
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
}

}  // namespace
