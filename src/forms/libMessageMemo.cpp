#include "forms/libMessageMemo.h"

#include "forms/FormGeometry.h"
#include "forms/KeyCodes.h"
#include "forms/QtText.h"

#include <QKeyEvent>

void SetUpDetailMemo(QPlainTextEdit& memo) {
  memo.setReadOnly(true);
  memo.setFocusPolicy(Qt::ClickFocus);
  memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QPalette white = memo.palette();
  white.setColor(QPalette::Base, Qt::white);
  memo.setPalette(white);
}

TfrmMessageMemo::TfrmMessageMemo()
    : memDetail(new QPlainTextEdit(this)),
      pnlBottom(new TAnchoredPanel(this)),
      btnOk(new TModalButton("Ok", pnlBottom, mrOk)),
      layout_(new QVBoxLayout(this)),
      cancelButton_(btnOk) {
  setObjectName("frmMessageMemo");
  SetFormFont(*this);
  resize(483, 398);

  SetUpDetailMemo(*memDetail);

  pnlBottom->setFixedHeight(41);
  btnOk->resize(75, 25);
  btnOk->setDefault(true);
  pnlBottom->PlaceRowAtRight({btnOk}, {}, 8, 8);

  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(memDetail, 1);
  layout_->addWidget(pnlBottom);
  CentreOnScreen(*this);
}

void TfrmMessageMemo::Execute(const std::string& caption, const std::string& text) {
  TfrmMessageMemo memo;
  memo.setWindowTitle(ShownCaption(caption));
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
