#pragma once

#include "TerminalSession.h"

#include <signal.h>

// The signals that interrupt a program as a user interrupts it, and the exit codes
// they must end it with.
struct Interruption {
  const char* name;
  int signal;
  int exitCode;
};

inline constexpr Interruption kSigInt{"SIGINT", SIGINT, 130};
inline constexpr Interruption kSigTerm{"SIGTERM", SIGTERM, 143};
inline constexpr Interruption kSigHup{"SIGHUP", SIGHUP, 129};
inline constexpr Interruption kInterruptions[] = {kSigInt, kSigTerm, kSigHup};

// Ctrl-C is typed, so the terminal itself sends SIGINT; the others are sent as kill would.
void Send(TerminalSession& session, const Interruption& interruption);

// The exit code of a wait status, or minus the signal that ended the process.
int ExitCodeOf(int status);
