#include "forms/AnchoredPanel.h"

#include "forms/TextFit.h"

#include <QEvent>

TAnchoredPanel::TAnchoredPanel(QWidget* parent) : QWidget(parent) {}

void TAnchoredPanel::PlaceRowAtRight(std::vector<QWidget*> row, std::vector<int> gaps, int rightMargin, int top) {
  row_ = std::move(row);
  gaps_ = std::move(gaps);
  gaps_.resize(row_.empty() ? 0 : row_.size() - 1);
  rightMargin_ = rightMargin;
  for (QWidget* child : row_) child->move(child->x(), top);
  Arrange();
}

void TAnchoredPanel::FitRowToTexts() {
  for (QWidget* child : row_) WidenToText(*child);
  Arrange();
}

int TAnchoredPanel::RowWidth() const {
  int width = rightMargin_;
  for (QWidget* child : row_) width += child->width();
  for (int gap : gaps_) width += gap;
  return width;
}

bool TAnchoredPanel::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) FitRowToTexts();
  return QWidget::event(event);
}

void TAnchoredPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void TAnchoredPanel::Arrange() {
  int right = width() - rightMargin_;
  for (size_t i = row_.size(); i-- > 0;) {
    QWidget* child = row_[i];
    child->move(right - child->width(), child->y());
    if (i > 0) right = child->x() - gaps_[i - 1];
  }
}
