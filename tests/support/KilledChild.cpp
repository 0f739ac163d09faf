#include "KilledChild.h"

#include "core/ProcessMark.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

std::string MarkOfKilledChild(const std::function<void()>& action) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (action) action();
    const std::string mark = ThisProcessMark() + "\n";
    if (::write(pipeEnds[1], mark.data(), mark.size()) < 0) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(pipeEnds[1]);
  std::string mark;
  char c = 0;
  while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') mark += c;
  ::close(pipeEnds[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return mark;
}
