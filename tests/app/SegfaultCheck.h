#pragma once

#include "TerminalSession.h"

#include <functional>
#include <memory>
#include <string>

// What came of a program killed by SIGSEGV (a signal that dumps core) while it
// waited, started under an unlimited core limit so that only its own settings can
// keep it from dumping.
struct TSegfaultOutcome {
  bool raised = false;        // false: the core limit cannot be raised here
  bool machineDumps = false;  // a child of the test that segfaults dumps core
  bool shown = false;         // the program came as far as the text waited for
  std::string screen;         // what it showed
  std::string coreLimit;      // its "Max core file size" line while it waited
  int status = -1;            // its wait status
};

// Starts the program with `start` (cores go to `folder`, which the control uses
// too), waits for `shown`, reads its core limit and kills it with SIGSEGV.
TSegfaultOutcome SegfaultWhenShown(const std::string& folder,
                                   const std::function<std::unique_ptr<TerminalSession>()>& start,
                                   const std::string& shown);
