#include "FormsTestSupport.h"

#include "forms/QtTranslations.h"
#include "forms/QtUiServices.h"

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

void EnsureQtApp() {
  static int argc = 1;
  static char name[] = "nelt3-forms-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* created = new QApplication(argc, argv);
    InstallQtUiServices();
    LoadQtTranslations();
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

void Click(QWidget& widget) { ClickAt(widget, widget.rect().center()); }

void ClickIndicator(QWidget& button) { ClickAt(button, QPoint(6, button.height() / 2)); }

void ClickAt(QWidget& widget, QPoint at) {
  const QPointF local(at);
  const QPointF global = widget.mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

void CloseByWindowManager(QWidget& window, bool queued) {
  QWindow* handle = window.window()->windowHandle();
  ASSERT_NE(handle, nullptr);
  if (queued) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(handle);
  } else {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
  }
}

void QueueClick(QWidget& widget) {
  QWindow* handle = widget.window()->windowHandle();
  ASSERT_NE(handle, nullptr);
  const QPointF local = widget.mapTo(widget.window(), widget.rect().center());
  const QPointF global = widget.mapToGlobal(widget.rect().center());
  using Queued = QWindowSystemInterface::AsynchronousDelivery;
  QWindowSystemInterface::handleMouseEvent<Queued>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Queued>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
}

void TypeText(QWidget& window, const QString& text) {
  for (const QChar c : text) PressKey(window, c == ' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, c);
}

TUnansweredModalGuard::TUnansweredModalGuard() : timer_(new QTimer) {
  QObject::connect(timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal == seen_) {
      ADD_FAILURE() << "a modal window was left unanswered: " << modal->windowTitle().toStdString();
      modal->close();
      modal = nullptr;
    }
    seen_ = modal;
  });
  timer_->start(3000);
}

TUnansweredModalGuard::~TUnansweredModalGuard() { delete timer_; }

void SaveScreenshot(QWidget& window, const std::string& name) {
  const QString folder = QStringLiteral(NELT3_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  EXPECT_TRUE(window.grab().save(folder + "/" + QString::fromStdString(name) + ".png"));
}
