#include "FormsTestSupport.h"
#include "RecordingUi.h"
#include "core/Errors.h"
#include "forms/fTemplateWizardSmall.h"
#include "platform/db/DataSet.h"
#include "shared/libDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class WizardTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

// Pages: an extra page, the start page, the finish page, the result page.
class TTestWizard : public TfrmTemplateWizardSmall {
 public:
  explicit TTestWizard(bool hasResultPage) : hasResultPage_(hasResultPage) {
    setWindowTitle("Майстер перевірки");
    extra = new QWidget;
    pcWizard->insertWidget(0, extra);
    for (QWidget* page : {extra, tsStart, tsFinish, tsResult}) {
      auto* layout = new QVBoxLayout(page);
      auto* label = new QLabel(QString("Сторінка «%1» майстра імпорту").arg(page->objectName()), page);
      label->setWordWrap(true);
      layout->addWidget(label);
      layout->addStretch();
    }
    imgWizard->SetResourseName("WIZARD");
  }

  void Execute() override {
    ++executions;
    if (failExecute) throw Exception("Не вдалося виконати імпорт");
    Executed = executeSucceeds;
  }

  int GetNextPageIndex(int index) override {
    return refuseToLeave ? index : TfrmTemplateWizardSmall::GetNextPageIndex(index);
  }

  QWidget* extra;
  int executions = 0;
  bool failExecute = false;
  bool executeSucceeds = true;
  bool refuseToLeave = false;

 protected:
  void FormCreate() override {
    TfrmTemplateWizardSmall::FormCreate();
    HasResultPage = hasResultPage_;
  }

 private:
  bool hasResultPage_;
};

struct PageState {
  QWidget* page;
  QString next;
  bool backEnabled;
};

TEST_F(WizardTemplateTest, CreationPutsFinishAndResultLast) {
  auto wizard = CreateForm<TTestWizard>(true);
  ASSERT_EQ(wizard->pcWizard->count(), 4);
  EXPECT_EQ(wizard->pcWizard->widget(0), wizard->extra);
  EXPECT_EQ(wizard->pcWizard->widget(1), wizard->tsStart);
  EXPECT_EQ(wizard->pcWizard->widget(2), wizard->tsFinish);
  EXPECT_EQ(wizard->pcWizard->widget(3), wizard->tsResult);
  EXPECT_EQ(wizard->pcWizard->currentIndex(), 0);
  EXPECT_FALSE(wizard->btnPrevious->isEnabled());
  EXPECT_TRUE(wizard->btnNext->isEnabled());
  EXPECT_EQ(wizard->btnNext->text(), "Далі >");
  EXPECT_TRUE(wizard->bbtnCancel->isEnabled());
  EXPECT_EQ(wizard->bbtnCancel->text(), "Відмінити");
  EXPECT_FALSE(wizard->bbtnCancel->isHidden());
  EXPECT_TRUE(wizard->bbtnSave->isHidden());
  EXPECT_FALSE(wizard->bbtnSave->isEnabled());
  EXPECT_TRUE(wizard->bbtnSelectZero->isHidden());
  EXPECT_FALSE(wizard->Executed);
  EXPECT_EQ(wizard->imgWizard->pixmap().size(), QSize(140, 280));
}

TEST_F(WizardTemplateTest, WalkWithResultPage) {
  auto wizard = CreateForm<TTestWizard>(true);
  const PageState walk[] = {
      {wizard->tsStart, "Далі >", true}, {wizard->tsFinish, "Виконати", true}, {wizard->tsResult, "Завершити", false}};
  for (const PageState& state : walk) {
    wizard->btnNext->click();
    EXPECT_EQ(wizard->pcWizard->currentWidget(), state.page);
    EXPECT_EQ(wizard->btnNext->text(), state.next);
    EXPECT_EQ(wizard->btnPrevious->isEnabled(), state.backEnabled);
  }
  EXPECT_EQ(wizard->executions, 1);
  // Executed: the result page allows only the end.
  EXPECT_FALSE(wizard->bbtnCancel->isEnabled());
  EXPECT_TRUE(wizard->btnNext->isEnabled());
  WhenModal([](QWidget& window) { As<TTestWizard>(window).btnNext->click(); });
  EXPECT_EQ(wizard->ShowModal(), mrOk);
}

TEST_F(WizardTemplateTest, WithoutResultPageTheWizardStaysOnTheFinishPage) {
  auto wizard = CreateForm<TTestWizard>(false);
  wizard->btnNext->click();
  wizard->btnNext->click();
  ASSERT_EQ(wizard->pcWizard->currentWidget(), wizard->tsFinish);
  EXPECT_EQ(wizard->btnNext->text(), "Виконати");
  wizard->btnNext->click();
  EXPECT_EQ(wizard->executions, 1);
  EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsFinish);
  EXPECT_EQ(wizard->btnNext->text(), "Виконати");
}

TEST_F(WizardTemplateTest, BackFromTheFinishPageEnablesNext) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->btnNext->click();
  wizard->btnNext->click();
  wizard->btnNext->setEnabled(false);
  wizard->btnPrevious->click();
  EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsStart);
  EXPECT_TRUE(wizard->btnNext->isEnabled());
  EXPECT_EQ(wizard->btnNext->text(), "Далі >");
  wizard->btnPrevious->click();
  EXPECT_EQ(wizard->pcWizard->currentIndex(), 0);
  EXPECT_FALSE(wizard->btnPrevious->isEnabled());
}

TEST_F(WizardTemplateTest, PageIndexBounds) {
  auto wizard = CreateForm<TTestWizard>(true);
  EXPECT_EQ(wizard->GetNextPageIndex(3), 3);
  EXPECT_EQ(wizard->GetNextPageIndex(1), 2);
  EXPECT_EQ(wizard->GetPrevPageIndex(0), 0);
  EXPECT_EQ(wizard->GetPrevPageIndex(1), 0);
  EXPECT_EQ(wizard->GetPrevPageIndex(3), 2);
}

TEST_F(WizardTemplateTest, RefusedPageChangeStillUpdatesTheButtons) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->btnNext->click();
  wizard->refuseToLeave = true;
  wizard->btnPrevious->setEnabled(false);
  wizard->btnNext->click();
  EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsStart);
  EXPECT_TRUE(wizard->btnPrevious->isEnabled());
}

TEST_F(WizardTemplateTest, FailedExecuteMovesOnAndThenPassesTheError) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->failExecute = true;
  wizard->btnNextClick();
  wizard->btnNextClick();
  EXPECT_THROW(wizard->btnNextClick(), Exception);
  EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsResult);
  EXPECT_FALSE(wizard->Executed);
  EXPECT_TRUE(wizard->btnPrevious->isEnabled());
  EXPECT_TRUE(wizard->bbtnCancel->isEnabled());
  EXPECT_FALSE(wizard->btnNext->isEnabled());
}

TEST_F(WizardTemplateTest, FailedExecuteFromTheButtonReachesTheGeneralHandler) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->failExecute = true;
  wizard->btnNext->click();
  wizard->btnNext->click();
  std::string shown;
  WhenModal([&shown](QWidget& window) {
    shown = As<QMessageBox>(window).text().toStdString();
    As<QMessageBox>(window).accept();
  });
  wizard->btnNext->click();
  EXPECT_EQ(shown, "Не вдалося виконати імпорт");
  EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsResult);
}

TEST_F(WizardTemplateTest, CancelAsksAndOnlyYesCloses) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->show();
  wizard->btnNext->click();
  for (int answer : {mrNo, mrCancel}) {
    ScopedRecordingUi ui;
    ui->answers = {answer};
    wizard->bbtnCancel->click();
    ASSERT_EQ(ui->shown.size(), 1u);
    EXPECT_EQ(ui->shown[0].text, "Ви впевнені, що хочете перервати роботу майстра?");
    EXPECT_EQ(ui->shown[0].kind, mkWarning);
    EXPECT_EQ(ui->shown[0].buttons, mbYesNo);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsStart);
  }
  ScopedRecordingUi ui;
  ui->answers = {mrYes};
  wizard->bbtnCancel->click();
  EXPECT_FALSE(wizard->isVisible());
}

TEST_F(WizardTemplateTest, EscOnTheRealQuestionKeepsTheWizard) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->show();
  WhenModal([](QWidget& window) { PressKey(window, Qt::Key_Escape); });
  wizard->bbtnCancel->click();
  EXPECT_TRUE(wizard->isVisible());
}

TEST_F(WizardTemplateTest, SmallLayout) {
  auto wizard = CreateForm<TTestWizard>(true);
  wizard->show();
  QApplication::processEvents();
  EXPECT_EQ(wizard->size(), QSize(470, 331));
  EXPECT_EQ(wizard->minimumSize(), wizard->maximumSize());
  EXPECT_EQ(wizard->pnlFooter->geometry(), QRect(0, 286, 470, 45));
  EXPECT_EQ(wizard->bbtnCancel->geometry(), QRect(387, 12, 75, 25));
  EXPECT_EQ(wizard->btnNext->geometry(), QRect(288, 12, 89, 25));
  EXPECT_EQ(wizard->btnPrevious->geometry(), QRect(192, 12, 91, 25));
  EXPECT_EQ(wizard->imgWizard->geometry(), QRect(3, 3, 140, 280));
  EXPECT_EQ(wizard->pcWizard->geometry(), QRect(143, 3, 324, 280));
  SaveScreenshot(*wizard, "wizard-small-start");
  wizard->btnNext->click();
  wizard->btnNext->click();
  SaveScreenshot(*wizard, "wizard-small-finish");
}

class TFlagDataSet : public TDataSet {
 public:
  explicit TFlagDataSet(std::vector<int> flags) : flags_(std::move(flags)) {}

 protected:
  void InternalOpen() override {
    Fields().Add({"NAME", TFieldType::ftString, 20});
    Fields().Add({"IS_CHOSEN", TFieldType::ftInteger});
    int n = 0;
    for (int flag : flags_) LoadRecord({Variant("Учень " + std::to_string(++n)), Variant(flag)});
  }

 private:
  std::vector<int> flags_;
};

TEST_F(WizardTemplateTest, SetFlagForAllMarksEveryRecordAndKeepsThePosition) {
  auto wizard = CreateForm<TTestWizard>(true);
  TFlagDataSet data({0, 1, 0, 1});
  data.Open();
  data.Next();
  data.Next();
  wizard->SetFlagForAll(data, true, "IS_CHOSEN");
  EXPECT_EQ(data.RecNo(), 3);
  EXPECT_FALSE(data.ControlsDisabled());
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  for (data.First(); !data.Eof(); data.Next()) EXPECT_EQ(data.FieldByName("IS_CHOSEN").AsInteger(), 1);
  wizard->SetFlagForAll(data, false, "IS_CHOSEN");
  for (data.First(); !data.Eof(); data.Next()) EXPECT_EQ(data.FieldByName("IS_CHOSEN").AsInteger(), 0);
  // A missing field fails, and the controls are resumed all the same.
  EXPECT_THROW(wizard->SetFlagForAll(data, true, "NO_SUCH"), EDatabaseError);
  EXPECT_FALSE(data.ControlsDisabled());
  TFlagDataSet closed({0});
  wizard->SetFlagForAll(closed, true, "IS_CHOSEN");
  EXPECT_FALSE(closed.Active());
}

}  // namespace
