#pragma once

#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

// A QApplication for the whole test binary, with the Qt UI services installed.
void EnsureQtApp();

// Runs `action` on the modal window as soon as one is shown (the caller then
// opens it); fails the test when none appears.
void WhenModal(std::function<void(QWidget&)> action);

// Presses and releases a key on the focused control of `window` (or `window`
// itself), carrying the given text and native virtual key as a real keyboard would.
void PressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
              quint32 nativeVirtualKey = 0);

// Saves a picture of `window` as <build>/screenshots/<name>.png.
void SaveScreenshot(QWidget& window, const std::string& name);

template <class T>
T& As(QWidget& widget) {
  T* typed = dynamic_cast<T*>(&widget);
  if (!typed) throw std::logic_error("unexpected modal window " + widget.objectName().toStdString());
  return *typed;
}
