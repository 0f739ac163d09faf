#pragma once

class TDataSet;

// The link between a data set and what reads through it (a query's master, in
// this program). It does not own the data set.
class TDataSource {
 public:
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

 private:
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
};
