#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

#include <vector>

// A framed group of radio buttons, one per item, known by the index of the item
// checked (-1 for none).
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  int ItemIndex() const { return group_->checkedId(); }
  // -1 unchecks every item.
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(items_.size()); }

 signals:
  // The user or the program checked another item.
  void ItemIndexChanged(int index);

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};
