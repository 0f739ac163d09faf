#pragma once

#include "forms/AnchoredPanel.h"
#include "forms/ModalButton.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <string>

// The read-only text of a message window: white, a vertical scroll bar, reached
// by the mouse but not by Tab.
void SetUpDetailMemo(QPlainTextEdit& memo);

// A long, scrollable text with an "Ok" button.
class TfrmMessageMemo : public QDialog {
 public:
  TfrmMessageMemo();

  // Shows `text` under `caption` modally; returns when the window is closed.
  static void Execute(const std::string& caption, const std::string& text);

  QPlainTextEdit* memDetail;
  TAnchoredPanel* pnlBottom;
  TModalButton* btnOk;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { done(mrCancel); }
  // The memo that Ctrl+A selects when the key came from `focus`.
  virtual QPlainTextEdit* MemoToSelect(QWidget* focus);

  QVBoxLayout* layout_;
  // Esc presses this button when set.
  QPushButton* cancelButton_;
};
