#include "forms/KeyComboBox.h"

#include "forms/QtText.h"

TKeyComboBox::TKeyComboBox(QWidget* parent) : QComboBox(parent) {}

void TKeyComboBox::SetItemsAndKeys(const TStringList& items, const TStringList& keys, int itemIndex) {
  clear();
  for (int i = 0; i < items.Count(); ++i) addItem(ToQt(items[i]));
  keyItems_ = keys;
  setCurrentIndex(itemIndex);
}
