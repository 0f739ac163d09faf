#include "FormsTestSupport.h"
#include "platform/ui/UiServices.h"

#include <QEventLoop>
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

}  // namespace
