#include "CliRun.h"

#include "TempDir.h"

#include <sys/wait.h>

#include <cstdio>

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CliRun RunCli(const std::string& arguments, const std::map<std::string, std::string>& environment) {
  TempDir dir;
  std::string command = "env -u NELT3MARVA_PASSWORD";
  for (const auto& [name, value] : environment) command += " " + name + "=" + ShellQuoted(value);
  command += " " + ShellQuoted(NELT3_CLI) + " " + arguments + " </dev/null 2>" + ShellQuoted((dir / "err").string());
  CliRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFileBytes(dir / "err");
  return run;
}
