#pragma once

#include "core/Errors.h"
#include "platform/db/DataSet.h"

#include <vector>

// A data set over rows given in advance: the smallest derived data set there is,
// for exercising the generic one.
class TMemoryDataSet : public TDataSet {
 public:
  TMemoryDataSet(std::vector<TFieldDef> defs, std::vector<std::vector<Variant>> rows)
      : defs_(std::move(defs)), rows_(std::move(rows)) {}

  bool readOnly = false;
  bool abortInsert = false;
  std::vector<std::string> events;

  bool CanModify() const override { return !readOnly; }

 protected:
  void InternalOpen() override {
    for (const TFieldDef& def : defs_) Fields().Add(def);
    for (const auto& row : rows_) LoadRecord(row);
  }
  void DoBeforeInsert() override {
    events.push_back("BeforeInsert");
    if (abortInsert) throw EAbort();
  }
  void DoAfterInsert() override { events.push_back("AfterInsert"); }
  void DoBeforePost() override { events.push_back("BeforePost"); }
  void DoAfterPost() override { events.push_back("AfterPost"); }
  void DoBeforeDelete() override { events.push_back("BeforeDelete"); }
  void DoAfterDelete() override { events.push_back("AfterDelete"); }

 private:
  std::vector<TFieldDef> defs_;
  std::vector<std::vector<Variant>> rows_;
};
