#include "CliRun.h"

#include "TempDir.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The shell command that runs the program with its own environment and stdin from /dev/null.
std::string CliCommand(const std::string& arguments, const std::map<std::string, std::string>& environment) {
  std::string command = "env -u NELT3MARVA_PASSWORD";
  for (const auto& [name, value] : environment) command += " " + name + "=" + ShellQuoted(value);
  return command + " " + ShellQuoted(NELT3_CLI) + " " + arguments + " </dev/null";
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CliRun RunCli(const std::string& arguments, const std::map<std::string, std::string>& environment) {
  TempDir dir;
  const std::string command = CliCommand(arguments, environment) + " 2>" + ShellQuoted((dir / "err").string());
  CliRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  run.exitCode = ExitCodeOf(::pclose(pipe));
  run.err = ReadFileBytes(dir / "err");
  return run;
}

bool PseudoTerminalsAvailable() {
  int master = -1;
  int terminal = -1;
  if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) return false;
  ::close(master);
  ::close(terminal);
  return true;
}

CliRun RunCliOnTerminal(const std::string& arguments, const std::map<std::string, std::string>& environment) {
  TempDir dir;
  const std::string command = CliCommand(arguments, environment) + " >" + ShellQuoted((dir / "out").string());
  CliRun run;
  int master = -1;
  int terminal = -1;
  if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::dup2(terminal, STDERR_FILENO);
    ::close(terminal);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(terminal);
  // Once the last holder of the terminal side has closed it, reading the master fails with EIO.
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0)
      run.err.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  ::close(master);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child) run.exitCode = ExitCodeOf(status);
  run.out = ReadFileBytes(dir / "out");
  return run;
}
