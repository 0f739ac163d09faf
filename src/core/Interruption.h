#pragma once

#include "core/Errors.h"

// SIGINT, SIGTERM and SIGHUP end a command through its own unwinding: while a
// guard lives such a signal is only noted (and interrupts a blocking wait), the
// command stops at its next ThrowIfInterrupted, undoing what it began on the way
// out (a transaction rolled back, a temporary data source removed, the terminal
// restored), and ends with 128 plus the signal's number.
class EInterrupted : public EAbort {
 public:
  explicit EInterrupted(int signal);
  // 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
  int ExitCode() const { return 128 + signal_; }

 private:
  int signal_;
};

// Guards may nest; the outermost installs the handlers and puts back those there were.
class TInterruptionGuard {
 public:
  TInterruptionGuard();
  // A signal noted stays noted.
  ~TInterruptionGuard();
  TInterruptionGuard(const TInterruptionGuard&) = delete;
  TInterruptionGuard& operator=(const TInterruptionGuard&) = delete;
};

// The first interrupting signal noted, 0 for none.
int InterruptingSignal();
// Throws EInterrupted when a signal was noted.
void ThrowIfInterrupted();
// Waits, under a guard, until `fd` has something to read or an interrupting signal
// is noted (also one that came just before the wait); false for the signal.
bool WaitReadableOrInterrupted(int fd);
// A descriptor (an eventfd, not blocking) that becomes readable whenever an
// interrupting signal is noted, for an event loop to watch; -1 before the first
// guard. Reading it takes the count of signals since the last read.
int InterruptionNotice();
