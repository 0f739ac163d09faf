#include "forms/KeyCodes.h"

#include "shared/libDialogs.h"

#include <QKeyEvent>

uint16_t PhysicalKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<uint16_t>(key);
  }
  // Qt reports a letter of another script by its upper-case code point.
  if (key > 0x7F && key < 0x10000) {
    if (const uint16_t code = KeyCodeOfLetter(static_cast<char32_t>(key))) return code;
  }
  const QString text = event.text();
  if (!text.isEmpty()) {
    if (const uint16_t code = KeyCodeOfLetter(text.front().unicode())) return code;
  }
  const quint32 native = event.nativeVirtualKey();
  if (native >= 'A' && native <= 'Z') return static_cast<uint16_t>(native);
  return 0;
}

bool OnlyCtrlHeld(const QKeyEvent& event) {
  const Qt::KeyboardModifiers relevant =
      event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  return relevant == Qt::ControlModifier;
}
