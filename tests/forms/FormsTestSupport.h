#pragma once

#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QTimer;

// A QApplication for the whole test binary, with the Qt UI services installed.
void EnsureQtApp();

// Runs `action` on the modal window as soon as one is shown (the caller then
// opens it); fails the test when none appears.
void WhenModal(std::function<void(QWidget&)> action);

// Presses and releases a key on the focused control of `window` (or `window`
// itself), carrying the given text and native virtual key as a real keyboard would.
void PressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
              quint32 nativeVirtualKey = 0);

// Presses and releases the left mouse button in the middle of `widget`, as a
// user's click would.
void Click(QWidget& widget);
// The same at `at`, in the widget's own coordinates.
void ClickAt(QWidget& widget, QPoint at);
// Clicks a radio button or check box on its indicator, which is where it takes a
// click whatever the width of its row.
void ClickIndicator(QWidget& button);

// What the window manager does when its close box or Alt+F4 is pressed: a close
// request from the window system, delivered at once, or queued (as a request
// made while the program is busy) until events next run.
void CloseByWindowManager(QWidget& window, bool queued = false);
// A click that the window system queues for the middle of `widget`, delivered
// when events next run.
void QueueClick(QWidget& widget);

// Types `text` into the focused control of `window`, one key per character.
void TypeText(QWidget& window, const QString& text);

// While it lives, a modal window that stays unanswered for seconds fails the
// test and is closed, so that a dialog nobody expected ends the test instead of
// blocking it.
class TUnansweredModalGuard {
 public:
  TUnansweredModalGuard();
  ~TUnansweredModalGuard();
  TUnansweredModalGuard(const TUnansweredModalGuard&) = delete;
  TUnansweredModalGuard& operator=(const TUnansweredModalGuard&) = delete;

 private:
  QTimer* timer_;
  QWidget* seen_ = nullptr;
};

// Saves a picture of `window` as <build>/screenshots/<name>.png.
void SaveScreenshot(QWidget& window, const std::string& name);

template <class T>
T& As(QWidget& widget) {
  T* typed = dynamic_cast<T*>(&widget);
  if (!typed) throw std::logic_error("unexpected modal window " + widget.objectName().toStdString());
  return *typed;
}
