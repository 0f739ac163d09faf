#include "forms/RadioGroup.h"

#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 2, 4, 4);
  layout->setSpacing(2);
  for (const QString& text : items) {
    auto* item = new QRadioButton(text, this);
    group_->addButton(item, static_cast<int>(items_.size()));
    layout->addWidget(item);
    items_.push_back(item);
  }
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit ItemIndexChanged(id);
  });
}

void TRadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < Count()) {
    Item(index)->setChecked(true);
    return;
  }
  // An exclusive group never lets the last checked item go by itself.
  group_->setExclusive(false);
  for (QRadioButton* item : items_) item->setChecked(false);
  group_->setExclusive(true);
}
