#include "forms/ButtonEdit.h"

#include <QKeyEvent>

namespace {

constexpr int kButtonWidth = 18;

}  // namespace

TButtonEdit::TButtonEdit(QWidget* parent) : QLineEdit(parent), EditButton(new QToolButton(this)) {
  EditButton->setText("...");
  EditButton->setCursor(Qt::ArrowCursor);
  EditButton->setFocusPolicy(Qt::TabFocus);
  setTabOrder(this, EditButton);
  // The text stops short of the button instead of running under it.
  setTextMargins(0, 0, kButtonWidth, 0);
}

void TButtonEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  EditButton->setGeometry(width() - kButtonWidth - 2, 2, kButtonWidth, height() - 4);
}

void TButtonEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool opens = (key == Qt::Key_Down && modifiers == Qt::AltModifier) ||
                     (key == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                     ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::ControlModifier);
  if (!opens) return QLineEdit::keyPressEvent(event);
  EditButton->click();
}
