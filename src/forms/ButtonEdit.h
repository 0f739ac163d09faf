#pragma once

#include <QLineEdit>
#include <QToolButton>

// An edit box with one ellipsis button inside its right edge. The button follows
// the box in the Tab order, and Alt+Down, F4 or Ctrl+Enter in the box press it,
// as in every edit box with a button.
class TButtonEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TButtonEdit(QWidget* parent);

  QToolButton* EditButton;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
