#pragma once

#include <QDialog>
#include <QMenu>
#include <QPushButton>

#include <memory>
#include <string>

enum class TFormPosition { Designed, ScreenCenter, DesktopCenter };

// The base of every form: defaults, the caption rule, centring, keyboard help,
// the close question of editor windows and modal showing. The services of a
// hosting main window and the grid settings of the shared grid forms do not exist
// in this program, so nothing here calls them.
//
// A form builds its controls in its constructor (the stored layout); the creation
// handlers run afterwards, from the base class up, when CreateForm calls
// RunCreation.
class TfrmAnyForm : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAnyForm(QWidget* parent = nullptr);

  void RunCreation();
  // Shows the form modally, without minimise and maximise icons; returns the modal result.
  int ShowModal();

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Unsaved changes of an editor window.
  bool Modified = false;
  TFormPosition Position = TFormPosition::ScreenCenter;
  bool Sizeable = true;
  // Esc presses it when set, visible and enabled.
  QPushButton* CancelButton = nullptr;
  // Opened by Ctrl+Space from a control.
  QMenu* PopupMenu = nullptr;

 protected:
  virtual void FormCreate();
  // The answers of the close question; each decides whether the form may close.
  virtual bool SaveChanges();
  virtual bool DiscardChanges();
  virtual bool CancelClose();
  // Only an editor window (an MDI child) with unsaved changes asks; this program
  // has no MDI children, so its forms close without a question.
  virtual bool NeedsCloseQuestion() const { return false; }
  // The form's key handler; true when the key is consumed.
  virtual bool FormKeyDown(QKeyEvent& event);

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The close box gives mrCancel.
  void reject() override;
};

// Makes a form and runs its creation handlers.
template <class TForm, class... Args>
std::unique_ptr<TForm> CreateForm(Args&&... args) {
  auto form = std::make_unique<TForm>(std::forward<Args>(args)...);
  form->RunCreation();
  return form;
}
