#pragma once

#include <map>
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
// Whether this machine can open a pseudo-terminal at all (a container may have none).
bool PseudoTerminalsAvailable();
