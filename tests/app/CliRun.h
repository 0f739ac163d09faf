#pragma once

#include <string>

// What one run of the built command line gave.
struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text);
// Runs nelt3-marva-cli with `arguments` (already quoted for the shell).
CliRun RunCli(const std::string& arguments);
