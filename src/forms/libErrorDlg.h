#pragma once

#include "forms/libMessageMemo.h"

#include <QCheckBox>

#include <string>

// The error dialog: the message, the details behind "Детальніше", and
// "Припинити роботу", which ends the program when "Ok" is pressed with it ticked.
class TfrmErrorDlg : public TfrmMessageMemo {
 public:
  TfrmErrorDlg(const std::string& caption, const std::string& message, const std::string& details);

  static void Execute(const std::string& caption, const std::string& message, const std::string& details);

  TModalButton* btnDetail;
  QCheckBox* cbTerminate;
  QPlainTextEdit* memErrorDetail;

 protected:
  QPlainTextEdit* MemoToSelect(QWidget* focus) override;

 private:
  void OkClick();
};
