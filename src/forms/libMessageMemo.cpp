#include "forms/libMessageMemo.h"

#include "forms/FormGeometry.h"
#include "forms/KeyCodes.h"
#include "forms/QtText.h"

#include <QKeyEvent>

TfrmMessageMemo::TfrmMessageMemo()
    : memDetail(new QPlainTextEdit(this)),
      pnlBottom(new TAnchoredPanel(this)),
      btnOk(new TModalButton("Ok", pnlBottom, mrOk)),
      layout_(new QVBoxLayout(this)),
      cancelButton_(btnOk) {
  setObjectName("frmMessageMemo");
  SetFormFont(*this);
  resize(483, 398);

  memDetail->setReadOnly(true);
  memDetail->setFocusPolicy(Qt::ClickFocus);
  memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memDetail->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QPalette white = memDetail->palette();
  white.setColor(QPalette::Base, Qt::white);
  memDetail->setPalette(white);

  pnlBottom->setFixedHeight(41);
  btnOk->resize(75, 25);
  btnOk->setDefault(true);
  pnlBottom->PlaceAtRight(btnOk, 8, 8);

  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(memDetail, 1);
  layout_->addWidget(pnlBottom);
  CentreOnScreen(*this);
}

void TfrmMessageMemo::Execute(const std::string& caption, const std::string& text) {
  TfrmMessageMemo memo;
  memo.setWindowTitle(ToQt(caption));
  memo.memDetail->setPlainText(ToQtDisplay(text));
  memo.exec();
}

QPlainTextEdit* TfrmMessageMemo::MemoToSelect(QWidget*) { return memDetail; }

void TfrmMessageMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (cancelButton_) cancelButton_->click();
    return;
  }
  if ((event->modifiers() & Qt::ControlModifier) && PhysicalKeyCode(*event) == 'A') {
    MemoToSelect(focusWidget())->selectAll();
    return;
  }
  QDialog::keyPressEvent(event);
}
