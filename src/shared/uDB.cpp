#include "shared/uDB.h"

void RefreshKeepPosition(TDataSet& dataSet) {
  TBookmark bookmark = dataSet.GetBookmark();
  TControlsDisabled disabled(dataSet);
  dataSet.Close();
  dataSet.Open();
  if (dataSet.BookmarkValid(bookmark)) dataSet.GotoBookmark(bookmark);
  dataSet.FreeBookmark(bookmark);
}

void FillComboKeyItems(TStringList& items, TStringList& keyItems, const TStringList& nameKeys) {
  items.Clear();
  keyItems.Clear();
  for (int i = 0; i < nameKeys.Count(); ++i) {
    items.Add(nameKeys[i]);
    keyItems.Add(std::to_string(nameKeys.Object(i)));
  }
}
