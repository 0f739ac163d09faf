#include "forms/AnchoredPanel.h"

TAnchoredPanel::TAnchoredPanel(QWidget* parent) : QWidget(parent) {}

void TAnchoredPanel::PlaceAtRight(QWidget* child, int rightMargin, int top) {
  child->move(child->x(), top);
  anchors_.push_back({child, rightMargin});
  Apply(anchors_.back());
}

void TAnchoredPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (const Anchor& anchor : anchors_) Apply(anchor);
}

void TAnchoredPanel::Apply(const Anchor& anchor) {
  anchor.child->move(width() - anchor.rightMargin - anchor.child->width(), anchor.child->y());
}
