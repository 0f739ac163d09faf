#pragma once

#include "core/StringList.h"

#include <QComboBox>

// A combo box whose items each carry a key text, kept in a list parallel to
// the items.
class TKeyComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TKeyComboBox(QWidget* parent);

  // Replaces the items and their keys and selects the item at `itemIndex` (-1 for none).
  void SetItemsAndKeys(const TStringList& items, const TStringList& keys, int itemIndex);
  const TStringList& KeyItems() const { return keyItems_; }

 private:
  TStringList keyItems_;
};
