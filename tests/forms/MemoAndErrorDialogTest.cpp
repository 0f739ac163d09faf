#include "FormsTestSupport.h"
#include "forms/libErrorDlg.h"
#include "forms/libMessageMemo.h"
#include "shared/libDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MemoAndErrorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

TEST_F(MemoAndErrorDialogTest, MemoShowsTextAndEscPressesOk) {
  bool selectedAll = false;
  WhenModal([&](QWidget& window) {
    auto& memo = As<TfrmMessageMemo>(window);
    EXPECT_EQ(memo.windowTitle(), "Запит");
    EXPECT_EQ(memo.size(), QSize(483, 398));
    EXPECT_TRUE(memo.memDetail->isReadOnly());
    EXPECT_EQ(memo.memDetail->toPlainText(), "select *\nfrom pupil");
    PressKey(memo, Qt::Key_A, Qt::ControlModifier, {}, 0x41);
    selectedAll = memo.memDetail->textCursor().selectedText().size() == memo.memDetail->toPlainText().size();
    SaveScreenshot(memo, "memo");
    PressKey(memo, Qt::Key_Escape);
    EXPECT_FALSE(memo.isVisible());
  });
  ShowMemoMessage("Запит", "select *\r\nfrom pupil");
  EXPECT_TRUE(selectedAll);
}

TEST_F(MemoAndErrorDialogTest, ErrorDialogWithoutDetailsDisablesTheButton) {
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmErrorDlg>(window);
    EXPECT_EQ(dialog.windowTitle(), "Помилка збереження");
    EXPECT_EQ(dialog.memDetail->toPlainText(), "QRT-0002. Не вдалося зберегти зміни");
    EXPECT_FALSE(dialog.btnDetail->isEnabled());
    EXPECT_FALSE(dialog.cbTerminate->isChecked());
    EXPECT_FALSE(dialog.memErrorDetail->isVisible());
    dialog.btnOk->click();
  });
  ShowErrorDialog("Помилка збереження", "QRT-0002. Не вдалося зберегти зміни", "");
}

TEST_F(MemoAndErrorDialogTest, DetailsToggleKeepsTheWindowSize) {
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmErrorDlg>(window);
    ASSERT_TRUE(dialog.btnDetail->isEnabled());
    const QSize size = dialog.size();
    const int memoHeight = dialog.memDetail->height();
    dialog.btnDetail->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.memErrorDetail->isVisible());
    EXPECT_EQ(dialog.memErrorDetail->toPlainText(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(dialog.size(), size);
    EXPECT_EQ(dialog.memDetail->height(), memoHeight - 124);
    EXPECT_EQ(dialog.memDetail->height(), 206);
    SaveScreenshot(dialog, "error-dialog-details");
    dialog.btnDetail->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.memErrorDetail->isVisible());
    EXPECT_EQ(dialog.memDetail->height(), memoHeight);
    dialog.btnOk->click();
  });
  ShowErrorDialog("Помилка", "Не вдалося виконати запит", "ORA-00942: table or view does not exist");
}

TEST_F(MemoAndErrorDialogTest, CtrlASelectsTheMemoThatHasTheFocus) {
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmErrorDlg>(window);
    dialog.btnDetail->click();
    dialog.cbTerminate->setFocus();
    PressKey(dialog, Qt::Key_A, Qt::ControlModifier, {}, 0x41);
    EXPECT_EQ(dialog.memDetail->textCursor().selectedText(), "Повідомлення");
    EXPECT_FALSE(dialog.memErrorDetail->textCursor().hasSelection());
    dialog.memErrorDetail->setFocus();
    PressKey(dialog, Qt::Key_A, Qt::ControlModifier, {}, 0x41);
    EXPECT_EQ(dialog.memErrorDetail->textCursor().selectedText(), "Подробиці");
    dialog.btnOk->click();
  });
  ShowErrorDialog("Помилка", "Повідомлення", "Подробиці");
}

TEST_F(MemoAndErrorDialogTest, EnterAndEscDoNotPressOk) {
  bool stayedOpen = false;
  WhenModal([&](QWidget& window) {
    auto& dialog = As<TfrmErrorDlg>(window);
    dialog.btnOk->setFocus();
    PressKey(dialog, Qt::Key_Return);
    PressKey(dialog, Qt::Key_Escape);
    stayedOpen = dialog.isVisible();
    dialog.close();
  });
  ShowErrorDialog("Помилка", "Повідомлення", "Подробиці");
  EXPECT_TRUE(stayedOpen);
}

// Closing without the tick, or by the close box with it, leaves the program running:
// a new event loop still runs (after a request to terminate it would return at once).
TEST_F(MemoAndErrorDialogTest, OkWithoutTheTickAndCloseBoxDoNotEndTheProgram) {
  WhenModal([](QWidget& window) { As<TfrmErrorDlg>(window).btnOk->click(); });
  ShowErrorDialog("Помилка", "Повідомлення", "");
  WhenModal([](QWidget& window) {
    As<TfrmErrorDlg>(window).cbTerminate->setChecked(true);
    window.close();
  });
  ShowErrorDialog("Помилка", "Повідомлення", "");
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(5); });
  EXPECT_EQ(loop.exec(), 5);
}

}  // namespace
