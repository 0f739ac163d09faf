#include "forms/libDialogs.h"

#include "forms/FormGeometry.h"
#include "forms/KeyCodes.h"
#include "forms/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyle>

namespace {

// The image list of the dialog, in the order of the kinds 0-3.
QPixmap KindIcon(uint8_t kind) {
  static const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                 QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
  return QApplication::style()->standardIcon(icons[kind]).pixmap(kMsgIconSize, kMsgIconSize);
}

}  // namespace

TfrmMessageDlg::TfrmMessageDlg(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      imgMain(new QLabel(this)),
      lblMessage(new QLabel(this)),
      kind_(kind),
      message_(NormalizeMessageEnding(text)),
      rows_(ButtonsOfSet(buttons & 0x1FFF)) {
  setObjectName("frmMessageDlg");
  SetFormFont(*this);
  resize(265, 80);
  setWindowTitle(ToQt(MessageCaption(kind, caption)));

  QFont labelFont = font();
  labelFont.setPixelSize(13);
  lblMessage->setFont(labelFont);
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setText(ToQtDisplay(message_));
  lblMessage->adjustSize();

  const TMessageDialogLayout layout =
      LayoutMessageDialog(kind, rows_.size(), lblMessage->width(), lblMessage->height());
  imgMain->setGeometry(kMsgIconLeft, kMsgIconLeft, kMsgIconSize, kMsgIconSize);
  if (layout.hasIcon) imgMain->setPixmap(KindIcon(kind));
  lblMessage->move(layout.labelLeft, kMsgLabelTop);
  setFixedSize(layout.clientWidth, layout.clientHeight);

  QFont buttonFont = font();
  buttonFont.setPointSize(6);
  int left = layout.firstButtonLeft;
  for (const TMsgButtonInfo& row : rows_) {
    auto* button = new TModalButton(ToQt(row.Caption), this, row.ModalResult);
    button->Tag = row.KeyCode;
    button->setFont(buttonFont);
    button->setGeometry(left, layout.buttonTop, kMsgButtonWidth, kMsgButtonHeight);
    buttons_.push_back(button);
    left += kMsgButtonWidth + kMsgButtonGap;
  }
  if (const int cancel = ChooseCancelButton(rows_); cancel >= 0) cancelButton_ = buttons_[cancel];
  if (!buttons_.empty()) buttons_.front()->setFocus();
  CentreOnScreen(*this);
}

int TfrmMessageDlg::Execute(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) {
  TfrmMessageDlg dialog(text, kind, buttons, caption);
  return dialog.exec();
}

void TfrmMessageDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (cancelButton_) {
      cancelButton_->click();
    } else if (EscClosesWithoutCancelButton(kind_, buttons_.size())) {
      done(mrCancel);
    }
    return;
  }
  if (OnlyCtrlHeld(*event) && (event->key() == Qt::Key_Insert || PhysicalKeyCode(*event) == 'C')) {
    QGuiApplication::clipboard()->setText(ToQt(message_));
    return;
  }
  const bool ctrlHeld = event->modifiers() & Qt::ControlModifier;
  if (const int index = ButtonForKey(rows_, PhysicalKeyCode(*event), ctrlHeld); index >= 0) {
    buttons_[index]->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
