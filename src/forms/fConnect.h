#pragma once

#include "forms/TPOK.h"
#include "shared/ConnectParams.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// The logon dialog: user name, password, the remember box and, behind
// "Параметри >>", the connect string. "Підключити" is enabled only while both the
// user name and the password hold more than blanks.
class TfrmConnect : public TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmConnect(QWidget* parent = nullptr);

  QLabel* lblUserName;
  QLineEdit* etUserName;
  QLabel* lblUserPassword;
  QLineEdit* etUserPassword;
  QCheckBox* cbPasswordSave;
  QLabel* lblServerName;
  QLineEdit* etServer;

  // The enabling rule of "Підключити".
  void etUserPasswordChange();
  // Shows or hides the connect-string row.
  void bbtnSelectZeroClick();

 protected:
  void FormCreate() override;
  void FormShow();
  void showEvent(QShowEvent* event) override;
  // Enter in any of the fields acts as "Підключити" (etUserNameKeyDown).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Widens what a wider font than the designed one needs, and the dialog with it.
  void FitToTexts();
};
