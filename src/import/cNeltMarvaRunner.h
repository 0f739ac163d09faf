#pragma once

#include "import/uNeltMarvaTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Makes one kind of import data object from the run's defaults.
using TMarvaDataFactory = std::function<std::unique_ptr<TMarvaDataObject>(const TDefFieldsValRec&)>;

// The kinds of import data object a run can have, each with the export kinds it
// serves and its fixed place in the list: classes first, pupils second.
struct TMarvaDataKinds {
  TMarvaDataFactory Department;  // TMarvaDepartment: export kinds 1 and 2
  TMarvaDataFactory Pupil;       // TMarvaPupil: export kinds 1 and 3
};

// A new, closed FoxPro table for `fileName`: database name the folder with its
// trailing separator, table name the bare file name without its last extension.
// Without such a file (letter case aside) the user is told and the result is null.
std::unique_ptr<TTable> OpenSourceTable(const std::string& fileName);

class TNeltMarvaRunner;

// Owns the data objects of a run and drives every phase step over them in list order.
class TMarvaDataRegistrator {
 public:
  explicit TMarvaDataRegistrator(TNeltMarvaRunner& runner);
  virtual ~TMarvaDataRegistrator() = default;
  TMarvaDataRegistrator(const TMarvaDataRegistrator&) = delete;
  TMarvaDataRegistrator& operator=(const TMarvaDataRegistrator&) = delete;

  // Makes one object of every kind that serves the run's export kind, in list
  // order. A kind whose construction fails ends the run's creation; one that
  // cannot be appended is released and the run goes on without it.
  void RegisterDataObjects(const TMarvaDataKinds& kinds);

  bool CheckTable(TTable& table);
  void ImportTable(TTable& table);
  void FinishTable(TTable& table);
  // Appends `dataObject` to the list, which then owns it; on failure the caller keeps it.
  virtual void AddData(std::unique_ptr<TMarvaDataObject>& dataObject);

  const TDefFieldsValRec& DefFieldsVal() const { return defFieldsVal_; }
  // The class and pupil objects of the run, either absent (null).
  TMarvaDataObject* Department() const { return department_; }
  TMarvaDataObject* Pupil() const { return pupil_; }
  int DataObjectCount() const { return static_cast<int>(dataObjects_.size()); }
  // True when some data object's write was rolled back.
  bool AnyWriteFailed() const;
  // True when some data object's write was committed.
  bool AnyWriteCommitted() const;
  // The data objects' result lines, in list order, the empty ones left out.
  std::vector<std::string> ResultLines() const;

 private:
  // The object made by `factory`, appended, or null when appending failed.
  TMarvaDataObject* MakeDataObject(const TMarvaDataFactory& factory, const char* kindName);

  TNeltMarvaRunner& runner_;
  TMarvaDataObject* department_ = nullptr;
  TMarvaDataObject* pupil_ = nullptr;
  std::vector<std::unique_ptr<TMarvaDataObject>> dataObjects_;
  TDefFieldsValRec defFieldsVal_;
};

// One import run over the source tables: check, import, finish, each once.
class TNeltMarvaRunner {
 public:
  // Copies the record, makes the registrator with the data objects of `kinds`
  // that the export kind asks for, then opens the source table list.
  TNeltMarvaRunner(const TInitRunnerRec& initRec, const TMarvaDataKinds& kinds);
  ~TNeltMarvaRunner();
  TNeltMarvaRunner(const TNeltMarvaRunner&) = delete;
  TNeltMarvaRunner& operator=(const TNeltMarvaRunner&) = delete;

  // True when every table passed every data object's check; stops at the first failure.
  bool CheckData();
  void ImportData();
  void FinishData();

  const TInitRunnerRec& InitRec() const { return initRec_; }
  const TTableSrcArray& Tables() const { return tables_; }
  TMarvaDataRegistrator& Registrator() const { return *registrator_; }

 private:
  void OpenSourceTables();

  TInitRunnerRec initRec_;
  // Declared before the registrator so that the data objects, which may still
  // point at a table, are released first.
  TTableSrcArray tables_;
  std::unique_ptr<TMarvaDataRegistrator> registrator_;
};
