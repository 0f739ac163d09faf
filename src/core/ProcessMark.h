#pragma once

#include <string>

// A mark that names a running process among all processes of all machines that
// share a file with it: "PID-START-HOST", START the process's start time in clock
// ticks after boot. Leftovers of a process killed outright (SIGKILL), which can
// remove nothing, carry its mark, so that a later run recognises them and never
// takes them for those of a live process, not even of one that got the same id later.

// This process's mark.
std::string ThisProcessMark();

// Whether the process a mark names has ended: true only for a mark of this host
// whose id is no process's now, or another process's that started at another
// time. A mark of another host, a live process and a mark that cannot be read are
// not ended, so that what they name is left alone.
bool MarkedProcessEnded(const std::string& mark);
