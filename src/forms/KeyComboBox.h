#pragma once

#include "core/StringList.h"

#include <QComboBox>

#include <string>

// A combo box whose items each carry a key text, kept in a list parallel to
// the items.
class TKeyComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TKeyComboBox(QWidget* parent);

  // Replaces the items and their keys; nothing is selected afterwards.
  void SetItemsAndKeys(const TStringList& items, const TStringList& keys);
  const TStringList& KeyItems() const { return keyItems_; }
  // Selects the first item whose key is `key`, or none when no key is.
  void SelectKey(const std::string& key);
  // The key of the selected item; Exception when none is selected.
  std::string KeyValue() const;

 private:
  TStringList keyItems_;
};
