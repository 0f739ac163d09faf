#include "forms/libErrorDlg.h"

#include "forms/FormGeometry.h"
#include "forms/QtText.h"

#include <QCoreApplication>

TfrmErrorDlg::TfrmErrorDlg(const std::string& caption, const std::string& message, const std::string& details)
    : btnDetail(new TModalButton("Детальніше", pnlBottom)),
      cbTerminate(new QCheckBox("Припинити роботу", pnlBottom)),
      memErrorDetail(new QPlainTextEdit(this)) {
  setObjectName("frmErrorDlg");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(ToQt(caption));

  memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
  memDetail->setPlainText(ToQtDisplay(message));

  // "Ok" answers neither Enter nor Esc here: ending the program must be a deliberate click.
  btnOk->ModalResult = mrNone;
  btnOk->setDefault(false);
  btnOk->setAutoDefault(false);
  cancelButton_ = nullptr;
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });

  btnDetail->resize(75, 25);
  btnDetail->setAutoDefault(false);
  btnDetail->setEnabled(!details.empty());
  pnlBottom->PlaceRowAtRight({btnDetail, btnOk}, {8}, 8, 8);
  cbTerminate->move(8, 12);
  cbTerminate->adjustSize();

  memErrorDetail->setReadOnly(true);
  memErrorDetail->setFixedHeight(124);
  memErrorDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
  memErrorDetail->setFocusPolicy(Qt::ClickFocus);
  memErrorDetail->setBackgroundRole(QPalette::Button);
  QPalette face = memErrorDetail->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  memErrorDetail->setPalette(face);
  memErrorDetail->setPlainText(ToQtDisplay(details));
  memErrorDetail->hide();
  layout_->addWidget(memErrorDetail);
  connect(btnDetail, &QPushButton::clicked, this, [this] { memErrorDetail->setVisible(!memErrorDetail->isVisible()); });

  // Message memo of 206 pixels, panel of 41, details of 124: the window keeps this
  // size whether the details show or not.
  setFixedSize(483, 206 + 41 + 124);
  CentreOnScreen(*this);
}

void TfrmErrorDlg::Execute(const std::string& caption, const std::string& message, const std::string& details) {
  TfrmErrorDlg dialog(caption, message, details);
  dialog.exec();
}

QPlainTextEdit* TfrmErrorDlg::MemoToSelect(QWidget* focus) {
  return focus == memErrorDetail ? memErrorDetail : memDetail;
}

void TfrmErrorDlg::OkClick() {
  const bool terminate = cbTerminate->isChecked();
  done(mrOk);
  // Leaves every running event loop; the program ends once control is back at its top.
  if (terminate) QCoreApplication::exit(0);
}
