#include "FormsTestSupport.h"
#include "forms/libErrorDlg.h"
#include "shared/libDialogs.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

// Kept in a binary of its own: once the program is asked to end, no event loop of
// this process runs again.
TEST(ErrorDialogTerminate, OkWithTheTickEndsTheProgram) {
  EnsureQtApp();
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmErrorDlg>(window);
    dialog.cbTerminate->setChecked(true);
    dialog.btnOk->click();
  });
  ShowErrorDialog("Помилка", "Непоправна помилка", "");
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(5); });
  EXPECT_EQ(loop.exec(), -1);
}
