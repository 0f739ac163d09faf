#include "forms/ButtonEdit.h"

namespace {

constexpr int kButtonWidth = 18;

}  // namespace

TButtonEdit::TButtonEdit(QWidget* parent) : QLineEdit(parent), EditButton(new QToolButton(this)) {
  EditButton->setText("...");
  EditButton->setCursor(Qt::ArrowCursor);
  EditButton->setFocusPolicy(Qt::NoFocus);
  // The text stops short of the button instead of running under it.
  setTextMargins(0, 0, kButtonWidth, 0);
}

void TButtonEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  EditButton->setGeometry(width() - kButtonWidth - 2, 2, kButtonWidth, height() - 4);
}
