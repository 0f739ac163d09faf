#pragma once

#include "import/ImportProgress.h"

#include <chrono>

// The progress of an import as one line on the terminal of standard error: a new
// step (phase or table) shows at once, counts within a step at most five times a
// second, and the line is wiped when the run ends.
class TProgressLine {
 public:
  TProgressLine() = default;
  ~TProgressLine();
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  void Show(const TImportProgress& progress);

 private:
  bool shown_ = false;
  TImportProgress last_;
  std::chrono::steady_clock::time_point lastTime_;
};

// Wipes the progress line if one is on the terminal, so that a message written to
// standard error during the run starts a row of its own; the next count redraws it.
void EraseProgressLine();
