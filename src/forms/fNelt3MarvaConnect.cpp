#include "forms/fNelt3MarvaConnect.h"

#include "core/Text.h"
#include "forms/QtText.h"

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
  if (dialog->ShowModal() != mrOk) return false;
  user = Trim(FromQt(dialog->etUserName->text()));
  password = Trim(FromQt(dialog->etUserPassword->text()));
  server = Trim(FromQt(dialog->etServer->text()));
  remember = dialog->cbPasswordSave->isChecked();
  return true;
}
