#include "DbfWriter.h"
#include "FormsTestSupport.h"
#include "TempDir.h"
#include "core/CodePage.h"
#include "core/Errors.h"
#include "forms/QtText.h"
#include "forms/fFormThread.h"
#include "forms/fMainNeltMarva.h"
#include "forms/libDialogs.h"
#include "platform/bde/Table.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// What the doubles of the data objects saw while the wizard ran them.
struct TRunLog {
  std::vector<std::string> waitTexts;
  bool failImport = false;
  bool failCheck = false;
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

class MainWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    WriteKlask(dir_.Path());
    WriteKadr(dir_.Path());
    wizard_ = CreateForm<TfrmMainNeltMarva>(Kinds());
    wizard_->show();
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

  // From the first page to the summary with the sample folder and the export kind.
  void WalkToSummary(int exportKindItem) {
    ClickNext();
    ClickIndicator(*wizard_->rgExportKind->Item(exportKindItem));
    ChooseFolder(dir_.Path().string());
    ClickNext();
    ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsFinish);
  }

  // The text of the next message dialog; it is answered with its first button.
  static void AnswerMessage(std::string& text) {
    WhenModal([&text](QWidget& window) {
      auto& dialog = As<TfrmMessageDlg>(window);
      text = dialog.MessageText();
      Click(*dialog.Buttons().at(0));
    });
  }

  std::string LogText() const { return ToUtf8(ReadFileBytes(dir_.Path() / "nelt3_marva.log"), CodePage::Windows1251); }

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
  TRunLog log_;
  std::unique_ptr<TfrmMainNeltMarva> wizard_;
};

TEST_F(MainWizardTest, TheFirstPageExplainsWhatTheImportNeeds) {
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

TEST_F(MainWizardTest, TheParametersPageNeedsAFolderToGoOn) {
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsStart);
  EXPECT_EQ(wizard_->lblZipDataCaption->text(), "Визначте параметри для експорту даних");
  EXPECT_EQ(wizard_->lbSchoolNameTo->text(), "Назва школи в яку імпортуються дані:");
  EXPECT_EQ(wizard_->lbStudyYear->text(), "Навчальний рік за який експортуються дані:");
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

  ChooseFolder(dir_.Path().string());
  EXPECT_EQ(FromQt(wizard_->dbeNelt3Directory->text()), dir_.Path().string());
  EXPECT_EQ(wizard_->Flow().Nelt3Directory(), dir_.Path().string());
  EXPECT_EQ(wizard_->focusWidget(), wizard_->dbeNelt3Directory);
  ExpectButtons({true, "Далі >", true, true});
  SaveScreenshot(*wizard_, "main-wizard-1-parameters");

  // Cancelled again while the folder still exists: the field keeps it.
  ChooseFolder("");
  EXPECT_EQ(FromQt(wizard_->dbeNelt3Directory->text()), dir_.Path().string());

  ClickBack();
  EXPECT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsAboutExport);
  ExpectButtons({false, "Далі >", true, true});
}

TEST_F(MainWizardTest, ACancelledChoiceClearsAFolderThatIsGone) {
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
  std::filesystem::remove(dir_.Path() / "KADR.DBF");
  ClickNext();
  ChooseFolder(dir_.Path().string());
  std::string message;
  AnswerMessage(message);
  ClickNext();
  EXPECT_EQ(message, "Увага! У вказаному каталозі \"" + dir_.Path().string() +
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

  ClickNext();
  EXPECT_FALSE(wizard_->isVisible());
}

TEST_F(MainWizardTest, AFailedCheckEndsTheRunWithItsMessages) {
  log_.failCheck = true;
  WalkToSummary(0);
  ClickNext();
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_EQ(FromQtLines(*wizard_->memResult), "Перевірка klask");
  EXPECT_TRUE(log_.waitTexts.empty());
  EXPECT_EQ(LogText(), "Перевірка klask\r\n");
  ExpectButtons({false, "Завершити", true, false});
}

TEST_F(MainWizardTest, ARunRepeatedAfterAnErrorIsReportedBelowTheFirst) {
  log_.failImport = true;
  WalkToSummary(2);
  std::string shown;
  WhenModal([&shown](QWidget& window) {
    shown = FromQt(As<QMessageBox>(window).text());
    PressKey(window, Qt::Key_Return);
  });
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
  WalkToSummary(0);
  std::filesystem::remove(dir_.Path() / "klask.DBF");
  std::string message;
  AnswerMessage(message);
  ClickNext();
  EXPECT_EQ(message.rfind("Увага! У вказаному каталозі", 0), 0u);
  ASSERT_EQ(wizard_->pcWizard->currentWidget(), wizard_->tsResult);
  EXPECT_TRUE(log_.waitTexts.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "nelt3_marva.log"));
  ExpectButtons({true, "Завершити", true, true});
}

TEST_F(MainWizardTest, CancelAsksAndOnlyYesEndsTheWizard) {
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

}  // namespace
