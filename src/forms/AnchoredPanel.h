#pragma once

#include <QWidget>

#include <vector>

// A panel with a row of buttons at its right edge, which keep their distance
// from it when it resizes, the way controls anchored to the right and bottom do.
// A button whose caption needs more than its width grows (never shrinks), and
// the buttons left of it move further left.
class TAnchoredPanel : public QWidget {
 public:
  explicit TAnchoredPanel(QWidget* parent);
  // Puts `row`, left to right, at `top`: the last `rightMargin` pixels from the
  // right edge, each of the others gaps[i] pixels left of the next. It replaces
  // the row placed before.
  void PlaceRowAtRight(std::vector<QWidget*> row, std::vector<int> gaps, int rightMargin, int top);
  // Widens the row's buttons to their captions and places the row again.
  void FitRowToTexts();
  // From the row's left edge to the panel's right edge.
  int RowWidth() const;

 protected:
  // A caption changed or a button was shown (Qt asks a panel without a layout to
  // lay its children out again).
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();

  std::vector<QWidget*> row_;
  std::vector<int> gaps_;
  int rightMargin_ = 0;
};
