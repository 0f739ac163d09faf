#include "forms/TPOK.h"

#include <optional>

namespace {

void ShowButton(TModalButton& button, const char* caption, std::optional<int> result) {
  if (caption) button.setText(QString::fromUtf8(caption));
  button.setEnabled(true);
  button.setVisible(true);
  if (result) button.ModalResult = *result;
}

void HideButton(TModalButton& button, std::optional<int> result = std::nullopt) {
  button.setEnabled(false);
  button.setVisible(false);
  if (result) button.ModalResult = *result;
}

}  // namespace

TfrmTemplatePBOk::TfrmTemplatePBOk(QWidget* parent)
    : TfrmAnyForm(parent),
      pnlFooter(new TAnchoredPanel(this)),
      bbtnSave(new TModalButton("Сохранить", pnlFooter, mrOk)),
      bbtnCancel(new TModalButton("Отменить", pnlFooter, mrCancel)),
      bbtnSelectZero(new TModalButton("Пусте", pnlFooter, mrOk)),
      formLayout_(new QVBoxLayout(this)) {
  setObjectName("frmTemplatePBOk");
  setWindowTitle("frmTemplatePBOk");
  pnlFooter->setFixedHeight(41);
  for (TModalButton* button : {bbtnSave, bbtnCancel, bbtnSelectZero}) button->resize(75, 25);
  pnlFooter->PlaceRowAtRight({bbtnSave, bbtnCancel, bbtnSelectZero}, {8, 8}, 8, 8);
  CancelButton = bbtnCancel;

  formLayout_->setContentsMargins(0, 0, 0, 0);
  formLayout_->setSpacing(0);
  formLayout_->addStretch(1);
  formLayout_->addWidget(pnlFooter);
}

void TfrmTemplatePBOk::FormCreate() {
  TfrmAnyForm::FormCreate();
  SetButtonMode(2);
  SubCaption.clear();
  SetBaseCaption(Caption());
}

void TfrmTemplatePBOk::SetButtonMode(uint8_t mode) {
  ButtonMode = mode;
  if (mode != 11) {
    pnlFooter->setEnabled(true);
    pnlFooter->setVisible(true);
  }
  TModalButton& save = *bbtnSave;
  TModalButton& zero = *bbtnSelectZero;
  switch (mode) {
    case 0:
      ShowButton(save, "Так", mrOk);
      bbtnCancel->setText("Відмінити");
      HideButton(zero);
      break;
    case 1:
      ShowButton(save, "Поновити", mrNone);
      bbtnCancel->setText("Повернутися");
      HideButton(zero);
      break;
    case 2:
      ShowButton(save, "Зберегти", mrOk);
      bbtnCancel->setText("Відмінити");
      HideButton(zero);
      break;
    case 3:
      ShowButton(save, "Вибрати", std::nullopt);
      bbtnCancel->setText("Повернутися");
      ShowButton(zero, nullptr, mrOk);
      break;
    case 4:
      HideButton(save);
      bbtnCancel->setText("Повернутися");
      HideButton(zero);
      break;
    case 5:
      ShowButton(save, "Експортувати", mrNone);
      bbtnCancel->setText("Повернутися");
      HideButton(zero, mrNone);
      break;
    case 8:
      ShowButton(save, "Поновити", mrNone);
      bbtnCancel->setText("Повернутися");
      ShowButton(zero, "Вибрати", mrOk);
      break;
    case 9:
      ShowButton(save, "Поновити", mrNone);
      bbtnCancel->setText("Повернутися");
      ShowButton(zero, "Експортувати", mrNone);
      break;
    case 10:
      for (TModalButton* button : {bbtnSave, bbtnCancel, bbtnSelectZero}) button->setVisible(false);
      break;
    case 11:
      pnlFooter->setVisible(false);
      pnlFooter->setEnabled(false);
      break;
    default:  // 6, 7 and the rest leave the footer as it is
      break;
  }
}

std::string TfrmTemplatePBOk::GetModePrefix() const { return ReadOnlyMode ? "Перегляд." : ""; }

std::string TfrmTemplatePBOk::BuildCaption() const {
  std::string caption;
  if (const std::string prefix = GetModePrefix(); !prefix.empty()) caption = prefix + " ";
  caption += BaseCaption;
  if (!SubCaption.empty()) caption += " " + SubCaption;
  return caption;
}

void TfrmTemplatePBOk::SetBaseCaption(const std::string& text) {
  BaseCaption = text;
  SetCaption(BuildCaption());
}
