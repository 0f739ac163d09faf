#include "forms/ModalButton.h"

#include <QDialog>

TModalButton::TModalButton(const QString& caption, QWidget* parent, int modalResult)
    : QPushButton(caption, parent), ModalResult(modalResult) {
  // Connected first, so the result is set before any handler of the form runs.
  connect(this, &QPushButton::clicked, this, [this] {
    if (ModalResult == mrNone) return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(ModalResult);
  });
}
