// Every text of every window shows whole, in the forms' own font and, in the
// binary built with a font configuration of DejaVu Sans alone, on a desktop
// without that font. Each window is measured while it is shown, once its
// layout has run.

#include "FormsTestSupport.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "forms/OracleMessageDOA.h"
#include "forms/QtText.h"
#include "forms/ResponsiveRun.h"
#include "forms/fFormThread.h"
#include "forms/fMainNeltMarva.h"
#include "forms/fNelt3MarvaConnect.h"
#include "forms/libDialogs.h"
#include "forms/libErrorDlg.h"
#include "forms/libMessageMemo.h"
#include "import/ImportProgress.h"
#include "import/MarvaDataKinds.h"
#include "import/TargetConnection.h"
#include "platform/doa/embedded/EmbeddedDriver.h"
#include "platform/doa/embedded/marva/MarvaTarget.h"
#include "shared/ConnectParams.h"
#include "shared/libDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include "SampleTables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#ifdef NELT3_FONTCONFIG_FILE
// Chosen before the first font is looked up.
static const bool fontsChosen = [] { return setenv("FONTCONFIG_FILE", NELT3_FONTCONFIG_FILE, 1) == 0; }();
#endif

namespace {

using ::testing::IsEmpty;

std::string Name(const QWidget& widget) {
  const QString name = widget.objectName();
  return FromQt(name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name);
}

// The widest line of `text` as `control` draws it; blanks at the end of a line
// are not drawn.
int TextAdvance(const QWidget& control, QString text, bool mnemonic) {
  if (mnemonic) text.replace(QRegularExpression("&(.)"), "\\1");
  int widest = 0;
  for (QString line : text.split('\n')) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    widest = std::max(widest, control.fontMetrics().horizontalAdvance(line));
  }
  return widest;
}

int Metric(const QWidget& control, QStyle::PixelMetric metric) {
  return control.style()->pixelMetric(metric, nullptr, &control);
}

// What a control's text needs as the style draws it: the text's advance and, for
// a label, its frame and margins; for a check box or radio item, the indicator
// and the gap after it; for a button, the style's button margin (its frame lies
// within the margin).
int NeededWidth(const QWidget& control, const QString& text) {
  if (auto* label = qobject_cast<const QLabel*>(&control))
    return TextAdvance(control, text, false) + control.width() - control.contentsRect().width() + 2 * label->margin();
  const int advance = TextAdvance(control, text, true);
  if (qobject_cast<const QRadioButton*>(&control))
    return Metric(control, QStyle::PM_ExclusiveIndicatorWidth) + Metric(control, QStyle::PM_RadioButtonLabelSpacing) +
           advance;
  if (qobject_cast<const QCheckBox*>(&control))
    return Metric(control, QStyle::PM_IndicatorWidth) + Metric(control, QStyle::PM_CheckBoxLabelSpacing) + advance;
  return advance + Metric(control, QStyle::PM_ButtonMargin);
}

QString ShownText(const QWidget& control) {
  if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  return {};
}

// Why a control of `window` does not show its whole text, or sticks out of what
// holds it: one line for each.
std::vector<std::string> CutTexts(QWidget& window) {
  QApplication::processEvents();
  std::vector<std::string> cuts;
  const std::string in = Name(window) + ": ";
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&window) || control->isWindow()) continue;
    if (!control->parentWidget()->rect().contains(control->geometry()))
      cuts.push_back(in + Name(*control) + " sticks out of " + Name(*control->parentWidget()));
    const QString text = ShownText(*control);
    if (text.isEmpty()) continue;
    auto* label = qobject_cast<QLabel*>(control);
    if (label && label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height())
        cuts.push_back(in + Name(*control) + " \"" + FromQt(text) + "\" needs " + std::to_string(needed) +
                       " pixels of height, has " + std::to_string(label->height()));
      continue;
    }
    const int needed = NeededWidth(*control, text);
    if (needed > control->width())
      cuts.push_back(in + Name(*control) + " \"" + FromQt(text) + "\" needs " + std::to_string(needed) +
                     " pixels, has " + std::to_string(control->width()));
  }
  return cuts;
}

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    guard_ = std::make_unique<TUnansweredModalGuard>();
  }

  // The forms are drawn in the font this binary is about.
  static void ExpectFormFont(const QWidget& window) {
    EXPECT_EQ(QFontInfo(window.font()).family(), NELT3_FORM_FONT) << Name(window);
  }
  static bool InIntendedFont(const QWidget& window) { return QFontInfo(window.font()).family() == "Liberation Sans"; }

  // Measures the next modal window (once the nested loop has shown it), then `answer`s it.
  void MeasureModal(std::function<void(QWidget&)> answer) {
    WhenModal([this, answer = std::move(answer)](QWidget& window) {
      ExpectFormFont(window);
      EXPECT_THAT(CutTexts(window), IsEmpty());
      answer(window);
    });
  }

  std::unique_ptr<TUnansweredModalGuard> guard_;
};

TEST_F(TextFitTest, TheLogonDialogInBothStates) {
  auto dialog = CreateForm<TfrmNelt3MarvaConnect>();
  dialog->show();
  ExpectFormFont(*dialog);
  EXPECT_THAT(CutTexts(*dialog), IsEmpty());
  if (InIntendedFont(*dialog)) {
    EXPECT_EQ(dialog->size(), QSize(296, 143));
  }
  dialog->bbtnSelectZero->click();
  ASSERT_TRUE(dialog->etServer->isVisible());
  EXPECT_THAT(CutTexts(*dialog), IsEmpty());
  // The connect string's row keeps to the column of the fields above it.
  EXPECT_EQ(dialog->etServer->x(), dialog->etUserName->x());
  EXPECT_GT(dialog->cbPasswordSave->y(), dialog->etServer->geometry().bottom());
  SaveScreenshot(*dialog, "text-fit-logon-" + FromQt(QFontInfo(dialog->font()).family()));
  dialog->bbtnSelectZero->click();
  EXPECT_THAT(CutTexts(*dialog), IsEmpty());
}

TEST_F(TextFitTest, TheWaitWindowWithItsCount) {
  ShowWaitWindow("Відбувається експорт даних");
  TfrmThread* window = CurrentWaitWindow();
  ASSERT_NE(window, nullptr);
  ExpectFormFont(*window);
  using TPhase = TImportProgress::TPhase;
  for (const TImportProgress& progress :
       {TImportProgress{TPhase::Check, "klask", 0, 0}, TImportProgress{TPhase::Import, "klask", 19999, 20000},
        TImportProgress{TPhase::Write, "klask", 20000, 20000}, TImportProgress{TPhase::Import, "kadr", 199999, 200000},
        TImportProgress{TPhase::Write, "kadr", 200000, 200000}}) {
    ShowWaitCount(WaitCountText(progress));
    EXPECT_THAT(CutTexts(*window), IsEmpty());
  }
  HideWaitWindow();
}

TEST_F(TextFitTest, MessageDialogsWithEveryButton) {
  for (uint8_t kind = 0; kind <= 4; ++kind) {
    MeasureModal([](QWidget& window) { PressKey(window, Qt::Key_Escape); });
    MessageDialog(
        "Увага! У вказаному каталозі \"/home/школа/nelt3/\" \r\nвідсутні дані для експорту.\r\nЕкспорт "
        "даних неможливий",
        kind, 0x1FFF);
  }
  MeasureModal([](QWidget& window) { PressKey(window, Qt::Key_Escape); });
  MessageDialog("Ви впевнені, що хочете перервати роботу майстра?", mkWarning, mbYesNo);
}

TEST_F(TextFitTest, TheMemoTheErrorDialogWithItsDetailsAndTheStatementWindow) {
  MeasureModal([](QWidget& window) { PressKey(window, Qt::Key_Escape); });
  ShowMemoMessage("Запит", "select *\r\nfrom pupil");

  MeasureModal([this](QWidget& window) {
    auto& dialog = As<TfrmErrorDlg>(window);
    dialog.btnDetail->click();
    ASSERT_TRUE(dialog.memErrorDetail->isVisible());
    EXPECT_THAT(CutTexts(dialog), IsEmpty());
    dialog.btnOk->click();
  });
  ShowErrorDialog("Помилка підключення", "Не можу створити синоніми", "ORA-00942: table or view does not exist");

  TDebugStatement statement;
  statement.Name = "oqryPupils";
  statement.OwnerName = "dmMain";
  statement.Text = "select * from pupil";
  MeasureModal([](QWidget& window) { PressKey(window, Qt::Key_Escape); });
  ShowDebugQuery(&statement, false);
}

// The wizard on a real target: the logon, each page once its handlers ran, the
// Cancel question, and the result page after the sample folder was imported.
TEST_F(TextFitTest, EveryPageOfTheMainWizardAndTheResultOfARealRun) {
  TempDir dir;
  const ScopedEnv registry("NELT3MARVA_REGISTRY", (dir.Path() / "registry.reg").c_str());
  const std::string target = (dir.Path() / "target.db").string();
  RegisterEmbeddedDriver();
  CreateMarvaTarget({.path = target,
                     .user = "Admin",
                     .password = "Secret-1",
                     .schoolId = 17,
                     .schoolName = "Навчально-виховний комплекс \"Загальноосвітня школа I-III ступенів № 3\"",
                     .studyYear = "2025/2026",
                     .cabinets = {"Кабінет фізики"}});
  SaveConnectParams(kConnectParamsKey, "Admin", "embedded:" + target);
  const std::filesystem::path sample = dir.Path() / "sample";
  WriteSampleFolder(sample);
  TdmMain dm;
  TdmSynonym synonyms;
  auto wizard = CreateForm<TfrmMainNeltMarva>(DefaultMarvaDataKinds(), synonyms);
  wizard->show();
  ExpectFormFont(*wizard);
  if (InIntendedFont(*wizard)) {
    EXPECT_EQ(wizard->size(), QSize(511, 389));
  }

  MeasureModal([](QWidget& window) {
    TypeText(window, "Secret-1");
    PressKey(window, Qt::Key_Return);
  });
  QApplication::processEvents();
  ASSERT_TRUE(dm.ossnMain.Connected());
  EXPECT_THAT(CutTexts(*wizard), IsEmpty());

  MeasureModal([](QWidget& window) { PressKey(window, Qt::Key_Escape); });
  Click(*wizard->bbtnCancel);

  Click(*wizard->btnNext);
  ASSERT_EQ(wizard->pcWizard->currentWidget(), wizard->tsStart);
  EXPECT_THAT(CutTexts(*wizard), IsEmpty());
  ClickIndicator(*wizard->rgSourceKind->Item(1));
  EXPECT_THAT(CutTexts(*wizard), IsEmpty());
  ClickIndicator(*wizard->rgSourceKind->Item(0));

  WhenModal([&sample](QWidget& window) {
    auto& dialog = As<QFileDialog>(window);
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText(QString::fromStdString(sample.string()));
    PressKey(dialog, Qt::Key_Return);
  });
  Click(*wizard->dbeNelt3Directory->EditButton);
  EXPECT_THAT(CutTexts(*wizard), IsEmpty());

  Click(*wizard->btnNext);
  ASSERT_EQ(wizard->pcWizard->currentWidget(), wizard->tsFinish);
  EXPECT_THAT(CutTexts(*wizard), IsEmpty());

  Click(*wizard->btnNext);
  ASSERT_EQ(wizard->pcWizard->currentWidget(), wizard->tsResult);
  ASSERT_FALSE(wizard->lblRunResult->text().isEmpty());
  EXPECT_THAT(CutTexts(*wizard), IsEmpty());
  SaveScreenshot(*wizard, "text-fit-result-" + FromQt(QFontInfo(wizard->font()).family()));
  if (InIntendedFont(*wizard)) {
    EXPECT_EQ(wizard->size(), QSize(511, 389));
  }
}

}  // namespace
