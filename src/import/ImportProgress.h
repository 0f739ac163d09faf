#pragma once

#include <functional>
#include <string>

// How far a run has come, for a caller that shows it while the run goes on (the
// command line on a terminal). The data objects report each step; without a
// handler a report costs a test of an empty function.
struct TImportProgress {
  enum class TPhase { Check, Import, Write };
  TPhase Phase = TPhase::Check;
  std::string Table;  // the source table's name
  int Done = 0;       // records checked, imported or rows written so far
  int Total = 0;      // how many there are; 0 when not known
};

using TImportProgressHandler = std::function<void(const TImportProgress&)>;

// The process-wide handler; an empty one switches reporting off.
void SetImportProgressHandler(TImportProgressHandler handler);
void ReportImportProgress(const TImportProgress& progress);
