#pragma once

#include <QWidget>

#include <vector>

// A panel whose children keep their distance from its right edge when it
// resizes, the way controls anchored to the right and bottom do.
class TAnchoredPanel : public QWidget {
 public:
  explicit TAnchoredPanel(QWidget* parent);
  // Puts `child` at `top`, `rightMargin` pixels from the right edge.
  void PlaceAtRight(QWidget* child, int rightMargin, int top);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Anchor {
    QWidget* child;
    int rightMargin;
  };
  void Apply(const Anchor& anchor);
  std::vector<Anchor> anchors_;
};
