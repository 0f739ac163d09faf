#pragma once

#include "core/Variant.h"
#include "data/OracleDataSetEx.h"
#include "import/MarvaFieldMap.h"
#include "import/SourceTableCheck.h"
#include "import/uNeltMarvaTypes.h"

#include <string>
#include <vector>

class TDataSet;
class TField;
class TTable;

// The common base of the import data objects: a cached-update data set over one
// target table on the program's session, with the run's defaults, the map from
// target fields to source fields, the local query for whole-table checks and the
// nine operations the registrator drives. Each kind fills in the abstract ones
// and finishes its construction with CompleteCreation, because the kind's
// InitSQL and InitFieldMap cannot run from the base's constructor.
class TAbstractMarvaData : public TOracleDataSetEx, public TMarvaDataObject {
 public:
  ~TAbstractMarvaData() override;

  TStringList& FieldCaptions() { return fieldMap_.FieldCaptions(); }
  TStringList& FieldMap() { return fieldMap_.FieldMap(); }
  const TDefFieldsValRec& DefFieldsVal() const { return defFieldsVal_; }
  TQuery& SourceQuery() { return check_.SourceQuery(); }
  TDataSource& SourceLink() { return check_.SourceLink(); }

  // --- the nine operations, in slot order
  virtual void InitSQL() = 0;
  virtual void InitFieldMap() = 0;
  // Sets `value` for a target field without a source field, or leaves it alone.
  virtual void GetDefaultValue(const std::string& fieldName, Variant& value) = 0;
  // Restricts the data set by its filter to the target rows of the current
  // source record; true when there is one, which is then the current row.
  virtual bool LocateTarget(TDataSet& source) = 0;
  // True, after telling why, when the current source record is not imported.
  virtual bool SkipSource(TDataSet& source) = 0;
  virtual void GetSummary(std::string& text) = 0;
  bool CheckSource(TTable& table) override;
  void ImportSource(TTable& table) override;
  void FinishSource(TTable& table) override;
  bool WriteFailed() const override { return writeFailed_; }
  bool WriteCommitted() const override { return saved_ && !writeFailed_; }
  // "<kind>: записано ..." (WrittenLine) or the rollback, once SaveCache has run.
  std::string ResultLine() const override;

  // "#:#" for a target field without a source field.
  std::string GetSourceFieldName(const std::string& fieldName) const;
  std::string GetFieldCaption(const std::string& fieldName) const;
  // What the current record of `source` (may be null) gives target field `fieldName`.
  Variant GetSourceValue(const TDataSet* source, const std::string& fieldName);
  // The report text of a source record refused for the empty required `field`.
  std::string MakeRequiredFieldMessage(const TDataSet* source, const TField& field) const;

 protected:
  // Steps 1 to 4 of the creation up to InitSQL: the run's defaults and the data
  // set on the session of dmMain, cached, without locking or commit on post.
  explicit TAbstractMarvaData(const TDefFieldsValRec& defFieldsVal);
  // The rest of the creation, which every kind's constructor calls last: InitSQL,
  // the field captions (already in the field map), InitFieldMap.
  void CompleteCreation();

  virtual TMarvaRecordKind RecordKind() const = 0;
  // What a committed write stored, for ResultLine.
  virtual std::string WrittenLine() const = 0;
  // The rows the last SaveCache inserted and updated.
  int RowsInserted() const { return rowsInserted_; }
  int RowsUpdated() const { return rowsUpdated_; }
  IExpImpMessager& Messager() const { return *defFieldsVal_.Messager; }
  // GetSourceFieldName of every field of the data set, by field index: worked out
  // once per import, since the map does not change while records are imported.
  std::vector<std::string> SourceFieldNames() const;
  // GetDefaultValue as the field map's rules ask for it.
  TMarvaFieldMap::TGetDefaultValue DefaultGetter();
  // Gives `field` its default the one way every kind does (ApplyDefaultValue).
  void ApplyDefault(TField& field);
  // The value ApplyDefault stores in `field`, nullopt for none: for a kind whose
  // defaults stay the same for the whole import, worked out once.
  std::optional<Variant> DefaultToStore(const TField& field);
  // Opens the data set with the target's `table` locked first: the lock keeps another
  // run into the same target from writing rows of this kind between what this run
  // finds there and what it writes. A commit ends it (another kind's SaveCache may
  // come first), so SaveCache locks the table again and writes only when it still
  // holds as many rows as when it was read.
  void OpenLocked(const std::string& table);
  // Filtering off, `filterText` set, filtering on; true when a row is visible.
  bool LocateByFilter(const std::string& filterText);
  // Writes the cache of `table`'s records in one transaction and commits
  // (SaveDataSets with this data set alone); a failure has been rolled back and
  // shown, and WriteFailed tells it afterwards.
  void SaveCache(const TTable& table);
  TSourceTableCheck& Check() { return check_; }
  // Reports that `table`, the object's own, is being checked.
  void ReportChecking(const TTable& table) const;
  // Reports one more record of `table` imported (for a caller showing progress).
  void ReportImported(const TTable& table, int done) const;
  // Counts the rows written while SaveCache runs.
  bool ApplyRecord(char action, std::string& newRowId) override;

 private:
  void LockTarget();
  int64_t TargetRows();
  // Locks the target table again; false, after telling so and rolling back, when
  // another run has written rows to it since OpenLocked read them.
  bool TargetUnchangedSinceOpen();

  TDefFieldsValRec defFieldsVal_;
  TMarvaFieldMap fieldMap_;
  TSourceTableCheck check_;
  bool writeFailed_ = false;
  bool saved_ = false;        // SaveCache has run
  std::string writingTable_;  // the table whose cache SaveCache writes, for progress
  std::string lockedTable_;   // the target table OpenLocked locked, "" for none
  int64_t targetRowsAtOpen_ = 0;
  int rowsWritten_ = 0;
  int rowsInserted_ = 0;
  int rowsUpdated_ = 0;
};

// Opens `dataSet` when it is closed; true when it has records, standing on the first.
bool OpenAtFirstRecord(TDataSet& dataSet);
