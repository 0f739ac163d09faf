#include "FormsTestSupport.h"
#include "forms/OracleMessageDOA.h"
#include "forms/libDialogs.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

class OracleMessageDOATest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    ShowDebugQuery(nullptr, true);
  }
};

TDebugStatement Statement(const std::string& name, const std::string& text) {
  TDebugStatement query;
  query.Name = name;
  query.OwnerName = "dmMain";
  query.Text = text;
  query.Variables = {{"ID", 3, Variant(5)}};
  query.UserName = "SCOTT";
  query.Database = "ORCL";
  return query;
}

TEST_F(OracleMessageDOATest, FirstWindowHasNoPreviousStatement) {
  const TDebugStatement first = Statement("oqryFirst", "select 1 from dual");
  WhenModal([](QWidget& window) {
    auto& doa = As<TfrmMessageDOA>(window);
    EXPECT_EQ(doa.windowTitle(), "dmMain");
    EXPECT_EQ(doa.memDetail->toPlainText(), "select 1 from dual\nID = 5");
    EXPECT_EQ(doa.size(), QSize(483, 398));
    SaveScreenshot(doa, "statement-window");
    doa.spbPreviousQuery->click();
    EXPECT_TRUE(doa.spbPreviousQuery->isChecked());
    EXPECT_EQ(doa.memDetail->toPlainText(), "");
    // Blank on the desktop, not the program's name.
    EXPECT_EQ(doa.windowTitle(), " ");
    EXPECT_FALSE(doa.spbSendToPLSQL->isEnabled());
    EXPECT_FALSE(doa.cbCopyToClipboard->isEnabled());
    doa.spbPreviousQuery->click();
    EXPECT_EQ(doa.memDetail->toPlainText(), "select 1 from dual\nID = 5");
    EXPECT_TRUE(doa.spbSendToPLSQL->isEnabled());
    EXPECT_TRUE(doa.cbCopyToClipboard->isEnabled());
    // Switch to "previous" once more: the next window's previous is still this statement.
    doa.spbPreviousQuery->click();
    PressKey(doa, Qt::Key_Escape);
  });
  ShowDebugQuery(&first, false);

  const TDebugStatement second = Statement("oqrySecond", "select 2 from dual");
  WhenModal([](QWidget& window) {
    auto& doa = As<TfrmMessageDOA>(window);
    EXPECT_EQ(doa.memDetail->toPlainText(), "select 2 from dual\nID = 5");
    doa.spbPreviousQuery->click();
    EXPECT_EQ(doa.memDetail->toPlainText(), "select 1 from dual\nID = 5");
    EXPECT_TRUE(doa.spbSendToPLSQL->isEnabled());
    doa.btnOk->click();
  });
  ShowDebugQuery(&second, false);
}

TEST_F(OracleMessageDOATest, ClipboardTickIsRememberedAndCopiesTheShownStatement) {
  QGuiApplication::clipboard()->clear();
  const TDebugStatement query = Statement("oqryPupil", "update pupil set fam = :FAM");
  WhenModal([](QWidget& window) {
    auto& doa = As<TfrmMessageDOA>(window);
    EXPECT_FALSE(doa.cbCopyToClipboard->isChecked());
    doa.cbCopyToClipboard->setChecked(true);
    doa.btnOk->click();
  });
  ShowDebugQuery(&query, false);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "update pupil set fam = :FAM\rID = 5");
  EXPECT_EQ(QGuiApplication::clipboard()->text().indexOf("SCOTT"), -1);

  bool ticked = false;
  WhenModal([&ticked](QWidget& window) {
    ticked = As<TfrmMessageDOA>(window).cbCopyToClipboard->isChecked();
    window.close();
  });
  ShowDebugQuery(&query, false);
  EXPECT_TRUE(ticked);
}

TEST_F(OracleMessageDOATest, StatementWithoutOwnerOrNameHasNoCaption) {
  TDebugStatement query;
  query.Text = "begin null; end;";
  WhenModal([](QWidget& window) {
    EXPECT_EQ(window.windowTitle(), " ");
    PressKey(window, Qt::Key_A, Qt::ControlModifier, {}, 0x41);
    auto& doa = As<TfrmMessageDOA>(window);
    EXPECT_EQ(doa.memDetail->textCursor().selectedText(), "begin null; end;");
    window.close();
  });
  ShowDebugQuery(&query, false);
}

TEST_F(OracleMessageDOATest, SendingOnThisPlatformSaysTheToolIsMissing) {
  const TDebugStatement query = Statement("oqryPupil", "select * from pupil");
  std::string message;
  WhenModal([&message](QWidget& window) {
    WhenModal([&message](QWidget& question) {
      message = As<TfrmMessageDlg>(question).lblMessage->text().toStdString();
      PressKey(question, Qt::Key_Escape);
    });
    As<TfrmMessageDOA>(window).spbSendToPLSQL->click();
    window.close();
  });
  ShowDebugQuery(&query, false);
  EXPECT_EQ(message, "Не вдається знайти PLSQL Developer.");
}

}  // namespace
