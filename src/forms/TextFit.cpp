#include "forms/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace {

int Metric(const QWidget& control, QStyle::PixelMetric metric) {
  return control.style()->pixelMetric(metric, nullptr, &control);
}

// The widest item and what the group box draws round its items (its frame and
// title, its layout's margins), which stand one below the other.
int GroupWidthNeeded(const QGroupBox& group) {
  int chrome = group.width() - group.contentsRect().width();
  if (const QLayout* layout = group.layout())
    chrome += layout->contentsMargins().left() + layout->contentsMargins().right();
  int widest = 0;
  for (const QWidget* item : group.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    widest = std::max(widest, WidthNeeded(*item));
  return widest + chrome;
}

}  // namespace

int ButtonWidthNeeded(const QAbstractButton& button, const QString& caption) {
  const int advance = button.fontMetrics().size(Qt::TextShowMnemonic, caption).width();
  // The caption is drawn beside the indicator, past the gap after it.
  if (qobject_cast<const QRadioButton*>(&button))
    return Metric(button, QStyle::PM_ExclusiveIndicatorWidth) + Metric(button, QStyle::PM_RadioButtonLabelSpacing) +
           advance;
  if (qobject_cast<const QCheckBox*>(&button))
    return Metric(button, QStyle::PM_IndicatorWidth) + Metric(button, QStyle::PM_CheckBoxLabelSpacing) + advance;
  return advance + Metric(button, QStyle::PM_ButtonMargin);
}

int WidthNeeded(const QWidget& control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return ButtonWidthNeeded(*button, button->text());
  if (auto* label = qobject_cast<const QLabel*>(&control)) {
    // A label that wraps takes the width it is given.
    return label->wordWrap() ? label->width() : label->sizeHint().width();
  }
  if (auto* group = qobject_cast<const QGroupBox*>(&control)) return GroupWidthNeeded(*group);
  return control.width();
}

int WidenToText(QWidget& control) {
  const int growth = std::max(0, WidthNeeded(control) - control.width());
  if (growth > 0) control.resize(control.width() + growth, control.height());
  return growth;
}
