#pragma once

#include "import/cMarvaData.h"

// The study classes of source table "klask" into the target's "department": the
// class of the same letter, parallel, school and study year is updated, any
// other one inserted; all are written and committed in the finish step of "klask".
class TMarvaDepartment final : public TAbstractMarvaData {
 public:
  explicit TMarvaDepartment(const TDefFieldsValRec& defFieldsVal);

  void InitSQL() override;
  void InitFieldMap() override;
  void GetDefaultValue(const std::string& fieldName, Variant& value) override;
  bool LocateTarget(TDataSet& source) override;
  // No class record is skipped.
  bool SkipSource(TDataSet& source) override;
  void GetSummary(std::string& text) override;
  bool CheckSource(TTable& table) override;
  void ImportSource(TTable& table) override;
  void FinishSource(TTable& table) override;

  // The cabinet of that exact name; the run's default cabinet when there is none.
  std::string FindCabinetId(const std::string& name);

 protected:
  TMarvaRecordKind RecordKind() const override { return TMarvaRecordKind::Department; }
  // "Навчальні класи: записано, додано N, оновлено M"
  std::string WrittenLine() const override;

 private:
  // The value the source record gives `field`, by the rule of its source field `sourceField`.
  void AssignField(TField& field, const std::string& sourceField, TDataSet& source);
};
