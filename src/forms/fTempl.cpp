#include "forms/fTempl.h"

#include "forms/FormGeometry.h"
#include "forms/ImageEx.h"
#include "forms/QtText.h"
#include "platform/ui/UiServices.h"
#include "shared/libDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>

TfrmAnyForm::TfrmAnyForm(QWidget* parent) : QDialog(parent) {
  SetFormFont(*this);
  resize(632, 472);
}

void TfrmAnyForm::RunCreation() {
  // The pictures load once the controls exist, before any creation handler runs.
  for (TImageJPGRes* image : findChildren<TImageJPGRes*>()) image->Loaded();
  FormCreate();
}

void TfrmAnyForm::FormCreate() {
  // A caption the designer left as the component's name is no caption at all.
  const QString caption = windowTitle();
  if (!caption.isEmpty() && objectName().contains(caption)) setWindowTitle(ToQt(ApplicationTitle()));
  if (!Sizeable) setFixedSize(size());
  if (Position != TFormPosition::Designed) CentreOnScreen(*this);
  Modified = true;
}

int TfrmAnyForm::ShowModal() {
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  setWindowState(Qt::WindowNoState);
  return exec();
}

std::string TfrmAnyForm::Caption() const { return FromQt(windowTitle()); }
void TfrmAnyForm::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

bool TfrmAnyForm::SaveChanges() {
  Modified = false;
  return true;
}

bool TfrmAnyForm::DiscardChanges() {
  Modified = false;
  return true;
}

bool TfrmAnyForm::CancelClose() { return false; }

bool TfrmAnyForm::FormKeyDown(QKeyEvent& event) {
  if (event.key() == Qt::Key_F1) {
    // The program ships no help file: F1 and Ctrl+F1 open nothing, but F1 is
    // never passed on.
    return true;
  }
  if (event.key() == Qt::Key_Space && event.modifiers() == Qt::ControlModifier && PopupMenu) {
    QWidget* from = focusWidget();
    if (from && from != this) {
      PopupMenu->popup(QCursor::pos());
      return true;
    }
  }
  return false;
}

void TfrmAnyForm::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(*event)) return;
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (CancelButton && CancelButton->isVisible() && CancelButton->isEnabled()) CancelButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmAnyForm::closeEvent(QCloseEvent* event) {
  if (NeedsCloseQuestion()) {
    bool mayClose = false;
    switch (AskSaveChanges(Caption())) {
      case mrYes: mayClose = SaveChanges(); break;
      case mrNo: mayClose = DiscardChanges(); break;
      default: mayClose = CancelClose(); break;
    }
    if (!mayClose) {
      event->ignore();
      return;
    }
  }
  QDialog::closeEvent(event);
}

void TfrmAnyForm::reject() { done(mrCancel); }
