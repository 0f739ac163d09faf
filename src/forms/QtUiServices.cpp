#include "forms/QtUiServices.h"

#include "forms/QtText.h"
#include "forms/libDialogs.h"
#include "forms/libErrorDlg.h"
#include "forms/libMessageMemo.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

void TQtUiServices::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, ToQt(ApplicationTitle()), ToQtDisplay(text), QMessageBox::Ok);
  box.exec();
}

int TQtUiServices::MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) {
  return TfrmMessageDlg::Execute(text, kind, buttons, caption);
}

void TQtUiServices::ShowErrorDialog(const std::string& caption, const std::string& message,
                                    const std::string& details) {
  TfrmErrorDlg::Execute(caption, message, details);
}

void TQtUiServices::ShowMemoMessage(const std::string& caption, const std::string& text) {
  TfrmMessageMemo::Execute(caption, text);
}

void TQtUiServices::ProcessMessages() { QCoreApplication::processEvents(); }

void TQtUiServices::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQt(text)); }

std::string TQtUiServices::ClipboardText() { return FromQt(QGuiApplication::clipboard()->text()); }

void InstallQtUiServices() {
  SetUiServices(std::make_unique<TQtUiServices>());
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [dispatcher] {
    // A handler that wants more keeps the loop from sleeping: it comes straight
    // back here after whatever else is pending.
    if (!RunIdleHandler()) dispatcher->wakeUp();
  });
}
