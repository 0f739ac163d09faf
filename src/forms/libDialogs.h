#pragma once

#include "forms/ModalButton.h"
#include "shared/libDialogs.h"

#include <QDialog>
#include <QLabel>

#include <cstdint>
#include <string>
#include <vector>

// The message dialog: an icon by kind, the message with its ending normalised and
// a row of buttons from the button table, laid out by LayoutMessageDialog.
class TfrmMessageDlg : public QDialog {
 public:
  TfrmMessageDlg(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption);

  // Makes the dialog, shows it modally and returns the pressed button's result.
  static int Execute(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption);

  uint8_t Kind() const { return kind_; }
  // The message as shown, line breaks as given.
  const std::string& MessageText() const { return message_; }
  TModalButton* CancelButton() const { return cancelButton_; }
  const std::vector<TModalButton*>& Buttons() const { return buttons_; }

  QLabel* imgMain;
  QLabel* lblMessage;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The close box and Esc without a cancel button give mrCancel.
  void reject() override { done(mrCancel); }

 private:
  uint8_t kind_;
  std::string message_;
  TMsgBtnInfoArray rows_;
  std::vector<TModalButton*> buttons_;
  TModalButton* cancelButton_ = nullptr;
};
