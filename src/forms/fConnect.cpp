#include "forms/fConnect.h"

#include "forms/SecretField.h"
#include "forms/TextFit.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

QLabel* RightAlignedLabel(const char* text, int top, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(11, top, 112, 14);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  return label;
}

QLineEdit* Field(int left, int top, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(left, top, 160, 21);
  edit->setMaxLength(30);
  return edit;
}

}  // namespace

TfrmConnect::TfrmConnect(QWidget* parent)
    : TfrmTemplatePBOk(parent),
      lblUserName(RightAlignedLabel("Користувач:", 12, this)),
      etUserName(Field(126, 8, this)),
      lblUserPassword(RightAlignedLabel("Пароль:", 42, this)),
      etUserPassword(Field(126, 38, this)),
      cbPasswordSave(new QCheckBox("Запам'ятати користувача", this)),
      lblServerName(RightAlignedLabel("Стрічка підключення:", 72, this)),
      etServer(Field(126, 68, this)) {
  setObjectName("frmConnect");
  etUserName->setObjectName("etUserName");
  etUserPassword->setObjectName("etUserPassword");
  etServer->setObjectName("etServer");
  setWindowTitle("Підключення");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Sizeable = false;
  resize(296, 143);

  etUserPassword->setEchoMode(QLineEdit::Password);
  etUserPassword->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
  cbPasswordSave->setGeometry(126, 68, 167, 17);
  lblServerName->hide();
  etServer->hide();
  // User name and password are limited to 30 characters, a connect string is not:
  // an embedded target's path is often longer.
  etServer->setMaxLength(32767);
  // Read-only on the button face here; the program's own dialog lets it be edited.
  etServer->setReadOnly(true);
  etServer->setBackgroundRole(QPalette::Button);
  QPalette face = etServer->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  etServer->setPalette(face);

  bbtnSelectZero->resize(80, 25);
  // Save at x = 42, Cancel at 125, Select-zero at 208.
  pnlFooter->PlaceRowAtRight({bbtnSave, bbtnCancel, bbtnSelectZero}, {8, 8}, 8, 8);
  bbtnSave->setDefault(true);
  // As on screen: the connect-string row, while shown, is above the check box.
  setTabOrder(etUserName, etUserPassword);
  setTabOrder(etUserPassword, etServer);
  setTabOrder(etServer, cbPasswordSave);
  setTabOrder(cbPasswordSave, bbtnSave);

  for (QWidget* field : {static_cast<QWidget*>(etUserName), static_cast<QWidget*>(etUserPassword),
                         static_cast<QWidget*>(cbPasswordSave), static_cast<QWidget*>(etServer)}) {
    field->installEventFilter(this);
  }
  connect(etUserName, &QLineEdit::textChanged, this, [this] { etUserPasswordChange(); });
  connect(etUserPassword, &QLineEdit::textChanged, this, [this] { etUserPasswordChange(); });
  connect(bbtnSelectZero, &QPushButton::clicked, this, [this] { bbtnSelectZeroClick(); });
}

void TfrmConnect::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonMode(8);
  bbtnSave->setText("Підключити");
  bbtnCancel->setText("Відмінити");
  bbtnSelectZero->setText("Параметри >>");
  bbtnSelectZero->ModalResult = mrNone;
  bbtnSave->ModalResult = mrNone;
  bbtnSave->setEnabled(false);
  FitToTexts();
}

void TfrmConnect::FitToTexts() {
  // The labels' column is as wide as its widest label needs; the fields and the
  // check box keep to the right of it.
  int growth = 0;
  for (QLabel* label : {lblUserName, lblUserPassword, lblServerName})
    growth = std::max(growth, WidthNeeded(*label) - label->width());
  for (QLabel* label : {lblUserName, lblUserPassword, lblServerName})
    label->resize(label->width() + growth, label->height());
  for (QWidget* control : std::initializer_list<QWidget*>{etUserName, etUserPassword, etServer, cbPasswordSave})
    control->move(control->x() + growth, control->y());
  WidenToText(*cbPasswordSave);
  pnlFooter->FitRowToTexts();
  // As designed: the fields 10 pixels, the check box 3 and the footer's row 42
  // from the other edge.
  const int width =
      std::max({this->width() + growth, cbPasswordSave->geometry().right() + 1 + 3, pnlFooter->RowWidth() + 42});
  setFixedSize(width, height());
}

void TfrmConnect::etUserPasswordChange() {
  const bool filled = HasNonBlankText(*etUserPassword) && HasNonBlankText(*etUserName);
  bbtnSave->setEnabled(filled);
  bbtnSave->ModalResult = filled ? mrOk : mrNone;
}

void TfrmConnect::bbtnSelectZeroClick() {
  int shift = 0;
  if (etServer->isVisible()) {
    bbtnSelectZero->setText("Параметри>>");
    lblServerName->hide();
    etServer->hide();
    shift = -30;
  } else {
    bbtnSelectZero->setText("Параметри <<");
    lblServerName->show();
    etServer->show();
    etServer->move(etUserName->x(), etServer->y());
    shift = 30;
  }
  cbPasswordSave->move(cbPasswordSave->x(), cbPasswordSave->y() + shift);
  setFixedSize(width(), height() + shift);
}

void TfrmConnect::FormShow() {
  if (!etUserName->text().isEmpty()) etUserPassword->setFocus();
}

void TfrmConnect::showEvent(QShowEvent* event) {
  TfrmTemplatePBOk::showEvent(event);
  FormShow();
}

bool TfrmConnect::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      bbtnSave->click();
      return true;
    }
  }
  return TfrmTemplatePBOk::eventFilter(watched, event);
}
