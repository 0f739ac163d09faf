#pragma once

#include <QLineEdit>
#include <QToolButton>

// An edit box with one ellipsis button inside its right edge.
class TButtonEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TButtonEdit(QWidget* parent);

  QToolButton* EditButton;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
