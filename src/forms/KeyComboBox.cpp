#include "forms/KeyComboBox.h"

#include "core/Errors.h"
#include "core/Format.h"
#include "forms/QtText.h"

TKeyComboBox::TKeyComboBox(QWidget* parent) : QComboBox(parent) {}

void TKeyComboBox::SetItemsAndKeys(const TStringList& items, const TStringList& keys) {
  clear();
  for (int i = 0; i < items.Count(); ++i) addItem(ToQt(items[i]));
  keyItems_ = keys;
  setCurrentIndex(-1);
}

void TKeyComboBox::SelectKey(const std::string& key) {
  for (int i = 0; i < keyItems_.Count() && i < count(); ++i) {
    if (keyItems_[i] == key) {
      setCurrentIndex(i);
      return;
    }
  }
  setCurrentIndex(-1);
}

std::string TKeyComboBox::KeyValue() const {
  const int index = currentIndex();
  if (index < 0 || index >= keyItems_.Count())
    throw Exception(Format("Індекс списку поза межами (%d)", {Variant(index)}));
  return keyItems_[index];
}
