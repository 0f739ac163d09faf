#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

// The built command line run as a user would run it, with stdin from /dev/null
// and only the given environment variables of its own (a password variable of
// the calling shell does not leak in).
struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ShellQuoted(const std::string& text);
CliRun RunCli(const std::string& arguments, const std::map<std::string, std::string>& environment = {});
// The same with standard error on a pseudo-terminal, as on a user's screen:
// `err` holds every byte the terminal received (its "\n" arrive as "\r\n").
CliRun RunCliOnTerminal(const std::string& arguments, const std::map<std::string, std::string>& environment = {});
// The same with standard output a pipe nobody reads from: its reading end is closed
// before the program starts, so every write to it fails (`out` stays empty).
CliRun RunCliIntoClosedPipe(const std::string& arguments, const std::map<std::string, std::string>& environment = {});
// Whether this machine can open a pseudo-terminal at all (a container may have none).
bool PseudoTerminalsAvailable();

// Runs the built command line with `arguments` in a mount namespace of its own,
// once `mount` has changed what that namespace sees (a read-only bind, a small
// file system), and then the shell command `afterwards` there, whose standard
// output becomes `afterwards` of the result. `mount` runs in the child before the
// program starts and says whether it could; nullopt when this machine gives no
// namespace or refuses the mount (no privilege), and nothing was run.
struct MountedRun {
  CliRun run;
  std::string afterwards;
};
std::optional<MountedRun> RunCliWithMounts(const std::function<bool()>& mount, const std::string& arguments,
                                           const std::map<std::string, std::string>& environment = {},
                                           const std::string& afterwards = "true");
// Mounts a read-only view of `folder` over itself; a small empty file system of
// `bytes` over `folder`. For the `mount` of RunCliWithMounts.
bool MountReadOnly(const std::string& folder);
bool MountSmallFileSystem(const std::string& folder, size_t bytes);
