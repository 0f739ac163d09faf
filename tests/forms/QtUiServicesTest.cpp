#include "FormsTestSupport.h"
#include "platform/ui/UiServices.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(QtUiServices, IdleHandlerRunsAgainWhileItAsksForMore) {
  EnsureQtApp();
  QEventLoop loop;
  int calls = 0;
  const TIdleHandler previous = CurrentIdleHandler();
  SetIdleHandler([&](bool& done) {
    ++calls;
    done = calls >= 5;
    if (done) loop.exit(calls);
  });
  // Without the repeated calls the loop would sleep after the first one.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(-1); });
  guard.start(10000);
  EXPECT_EQ(loop.exec(), 5);
  SetIdleHandler(previous);
}

TEST(QtUiServices, ClipboardAndProcessMessages) {
  EnsureQtApp();
  Ui().SetClipboardText("Учень: Іваненко");
  EXPECT_EQ(Ui().ClipboardText(), "Учень: Іваненко");
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  Ui().ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST(QtUiServices, ShowMessageIsAPlainBoxUnderTheTitle) {
  EnsureQtApp();
  SetApplicationTitle("Імпорт NELT3");
  std::string title, text;
  WhenModal([&](QWidget& window) {
    auto& box = As<QMessageBox>(window);
    title = box.windowTitle().toStdString();
    text = box.text().toStdString();
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    box.accept();
  });
  Ui().ShowMessage("Файл nelt3_marva.log збережено");
  EXPECT_EQ(title, "Імпорт NELT3");
  EXPECT_EQ(text, "Файл nelt3_marva.log збережено");
}

}  // namespace
