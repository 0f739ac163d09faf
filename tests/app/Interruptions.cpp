#include "Interruptions.h"

#include <sys/wait.h>

void Send(TerminalSession& session, const Interruption& interruption) {
  if (interruption.signal == SIGINT)
    session.Type("\x03");
  else
    ::kill(session.Pid(), interruption.signal);
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }
