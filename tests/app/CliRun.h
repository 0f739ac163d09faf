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
