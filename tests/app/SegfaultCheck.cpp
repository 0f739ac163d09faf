#include "SegfaultCheck.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

bool ControlDumpsCore(const std::string& folder) {
  const pid_t control = ::fork();
  if (control == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(1);
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(control, &status, 0);
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("core", 0) == 0) std::filesystem::remove(entry.path());
  return WIFSIGNALED(status) && WCOREDUMP(status);
}

std::string CoreLimitOf(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  while (std::getline(limits, line))
    if (line.rfind("Max core file size", 0) == 0) return line;
  return {};
}

}  // namespace

TSegfaultOutcome SegfaultWhenShown(const std::string& folder,
                                   const std::function<std::unique_ptr<TerminalSession>()>& start,
                                   const std::string& shown) {
  TSegfaultOutcome outcome;
  rlimit saved{};
  ::getrlimit(RLIMIT_CORE, &saved);
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_CORE, &unlimited) != 0) return outcome;
  outcome.raised = true;
  outcome.machineDumps = ControlDumpsCore(folder);
  const std::unique_ptr<TerminalSession> session = start();
  ::setrlimit(RLIMIT_CORE, &saved);
  outcome.shown = session->WaitFor(shown);
  outcome.screen = session->Shown();
  if (!outcome.shown) return outcome;
  outcome.coreLimit = CoreLimitOf(session->Pid());
  ::kill(session->Pid(), SIGSEGV);
  outcome.status = session->Wait();
  return outcome;
}
