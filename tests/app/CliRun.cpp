#include "CliRun.h"

#include "TempDir.h"

#include <pty.h>
#include <sched.h>
#include <sys/mount.h>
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

// The exit code of a child that could not make its namespace.
constexpr int kNoNamespace = 99;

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

CliRun RunCliIntoClosedPipe(const std::string& arguments, const std::map<std::string, std::string>& environment) {
  TempDir dir;
  const std::string command = CliCommand(arguments, environment) + " 2>" + ShellQuoted((dir / "err").string());
  CliRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(127);
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child) run.exitCode = ExitCodeOf(status);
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

std::optional<MountedRun> RunCliWithMounts(const std::function<bool()>& mount, const std::string& arguments,
                                           const std::map<std::string, std::string>& environment,
                                           const std::string& afterwards) {
  TempDir dir;
  const std::string command = CliCommand(arguments, environment) + " >" + ShellQuoted((dir / "out").string()) + " 2>" +
                              ShellQuoted((dir / "err").string()) + "; code=$?; " + afterwards + " >" +
                              ShellQuoted((dir / "afterwards").string()) + "; exit $code";
  const pid_t child = ::fork();
  if (child == 0) {
    // Mounts made in the namespace stay there and end with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !mount())
      ::_exit(kNoNamespace);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return std::nullopt;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) return std::nullopt;
  MountedRun mounted;
  mounted.run.exitCode = ExitCodeOf(status);
  mounted.run.out = ReadFileBytes(dir / "out");
  mounted.run.err = ReadFileBytes(dir / "err");
  mounted.afterwards = ReadFileBytes(dir / "afterwards");
  return mounted;
}

bool MountReadOnly(const std::string& folder) {
  return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool MountSmallFileSystem(const std::string& folder, size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}
