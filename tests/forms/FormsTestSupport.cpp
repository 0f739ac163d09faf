#include "FormsTestSupport.h"

#include "forms/QtUiServices.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

void EnsureQtApp() {
  static int argc = 1;
  static char name[] = "nelt3-forms-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* created = new QApplication(argc, argv);
    InstallQtUiServices();
    return created;
  }();
  (void)app;
}

namespace {

void PollForModal(std::function<void(QWidget&)> action, int attemptsLeft) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible()) {
    action(*modal);
    return;
  }
  if (attemptsLeft == 0) {
    ADD_FAILURE() << "no modal window appeared";
    return;
  }
  QTimer::singleShot(10, [action = std::move(action), attemptsLeft] { PollForModal(action, attemptsLeft - 1); });
}

}  // namespace

void WhenModal(std::function<void(QWidget&)> action) {
  QTimer::singleShot(0, [action = std::move(action)] { PollForModal(action, 500); });
}

void PressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers, const QString& text,
              quint32 nativeVirtualKey) {
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, 0, nativeVirtualKey, 0, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, 0, nativeVirtualKey, 0, text);
  if (QWidget* still = window.focusWidget() ? window.focusWidget() : &window) QApplication::sendEvent(still, &release);
}

void SaveScreenshot(QWidget& window, const std::string& name) {
  const QString folder = QStringLiteral(NELT3_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  EXPECT_TRUE(window.grab().save(folder + "/" + QString::fromStdString(name) + ".png"));
}
