#include "forms/fNelt3MarvaConnect.h"

#include "core/Secret.h"
#include "core/Text.h"
#include "forms/QtText.h"
#include "forms/SecretField.h"

TfrmNelt3MarvaConnect::TfrmNelt3MarvaConnect(QWidget* parent) : TfrmConnect(parent) {
  setObjectName("frmNelt3MarvaConnect");
  etServer->setReadOnly(false);
  etServer->setBackgroundRole(QPalette::Base);
  etServer->setPalette(etUserName->palette());
}

bool ShowConnectDialog(std::string& user, std::string& password, std::string& server, bool& remember) {
  auto dialog = CreateForm<TfrmNelt3MarvaConnect>();
  dialog->etUserName->setText(ToQt(user));
  dialog->etUserPassword->setText(ToQt(password));
  dialog->etServer->setText(ToQt(server));
  dialog->cbPasswordSave->setChecked(remember);
  const bool accepted = dialog->ShowModal() == mrOk;
  // Taken out of the field whatever the answer, so that the dialog's end leaves no copy.
  std::string typed = TakeSecretText(*dialog->etUserPassword);
  if (accepted) {
    user = Trim(FromQt(dialog->etUserName->text()));
    WipeText(password);
    password = Trim(typed);
    server = Trim(FromQt(dialog->etServer->text()));
    remember = dialog->cbPasswordSave->isChecked();
  }
  WipeText(typed);
  return accepted;
}
