#pragma once

#include "core/StringList.h"
#include "platform/db/DataSet.h"

// Keeps the data set's controls disabled for its lifetime.
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~TControlsDisabled() { dataSet_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& dataSet_;
};

// Closes and opens `dataSet` again and goes back to the record it stood on,
// when that record is still there.
void RefreshKeepPosition(TDataSet& dataSet);

// Fills the two parallel lists of a key combo box from a name/key list: the
// display names into `items`, the keys as decimal text into `keyItems`.
void FillComboKeyItems(TStringList& items, TStringList& keyItems, const TStringList& nameKeys);
