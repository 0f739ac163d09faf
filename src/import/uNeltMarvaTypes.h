#pragma once

#include "core/StringList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTable;

// The caller's report sink, and the one way back from the engine to the user
// interface. Reference-counted: the run records share it.
class IExpImpMessager {
 public:
  virtual ~IExpImpMessager() = default;
  // Appends `text` to the run report as a new entry, line breaks kept.
  virtual void AddMessage(const std::string& text) = 0;
  // Appends a data object's summary to the run report as a new entry.
  virtual void AddSummary(const std::string& text) = 0;
  // The database name the source tables are opened under: the source folder, or
  // the ODBC data source registered for it. Worked out on the first call; later
  // calls give the same name.
  virtual std::string GetSourceBaseName() = 0;
};

using IExpImpMessagerPtr = std::shared_ptr<IExpImpMessager>;

// The parameters of one run, filled by the caller. A value: copying it copies the
// texts and shares the messager; the list of file names is the caller's.
struct TInitRunnerRec {
  int32_t SchoolId = 0;
  int32_t StudyYearId = 0;
  // 1 classes and pupils, 2 classes only, 3 pupils only.
  uint8_t ExportKind = 0;
  std::string Nelt3Directory;
  // Full file names of the source tables in processing order (klask before kadr);
  // not owned, and only read while the runner is made.
  const TStringList* SourceFiles = nullptr;
  std::string CabinetId;
  std::string CabinetName;
  IExpImpMessagerPtr Messager;
};

// The defaults every data object of a run is given.
struct TDefFieldsValRec {
  int32_t SchoolId = 0;
  int32_t StudyYearId = 0;
  std::string CabinetId;
  std::string CabinetName;
  uint8_t ExportKind = 0;
  IExpImpMessagerPtr Messager;
};

// The source tables of a run, one per source file, in the same order; owning.
using TTableSrcArray = std::vector<std::unique_ptr<TTable>>;

// What the runner requires of every import data object. Each is made from the
// run's TDefFieldsValRec and acts only on its own table, known by table name.
class TMarvaDataObject {
 public:
  virtual ~TMarvaDataObject() = default;
  // Checks the table as a whole when it is the object's own and reports what it
  // finds; true when the import may go on, and always for another table.
  virtual bool CheckSource(TTable& table) = 0;
  // Imports the records of its own table into the object's cache.
  virtual void ImportSource(TTable& table) = 0;
  // Reports the summary, and for its own table writes the cache and commits.
  virtual void FinishSource(TTable& table) = 0;
  // True once a finish step's write was rolled back (the user has been told):
  // nothing of this object's kind was stored.
  virtual bool WriteFailed() const { return false; }
  // True once a finish step's write was committed.
  virtual bool WriteCommitted() const { return false; }
  // One line for the user on what the write of this kind stored, with its counts,
  // or that it was rolled back; empty when the kind has not written.
  virtual std::string ResultLine() const { return {}; }
};
