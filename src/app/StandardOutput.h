#pragma once

#include "core/Errors.h"

#include <string_view>

// Standard output of the command line, every write checked: a closed pipe or a
// full device is an error the command reports, never a silent loss. The program
// ignores SIGPIPE (IgnoreBrokenPipes), so a write to a closed pipe fails with
// EPIPE instead of ending it.
class EOutputFailed : public Exception {
 public:
  using Exception::Exception;
};

void IgnoreBrokenPipes();

// What a failed write of standard output says, before its reason.
inline constexpr const char* kOutputFailed = "Не вдалося записати на стандартний вивід";

// Writes all of `text` to standard output; EOutputFailed (kOutputFailed, ": " and
// the system's reason) when it cannot.
void WriteOut(std::string_view text);

// When standard output is a pipe, asks for a buffer of 1 MB (the most a user
// may have): the output then goes in a few large writes instead of one per
// 64 KB, each waking the reader. Changes nothing where the system refuses.
void WidenOutputPipe();
