#include "TerminalSession.h"

#include "CliRun.h"
#include "TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& environment) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name != "NELT3MARVA_PASSWORD" && environment.count(name) == 0) entries.push_back(text);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace

TerminalSession::TerminalSession(const std::string& arguments, const std::map<std::string, std::string>& environment,
                                 const std::string& program) {
  static int sessions = 0;
  outFile_ = (std::filesystem::temp_directory_path() /
              ("nelt3-terminal-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions) + ".out"))
                 .string();
  if (::openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) return;
  const std::vector<std::string> entries = ChildEnvironment(environment);
  const std::string command = "exec " + ShellQuoted(program) + " " + arguments + " >" + ShellQuoted(outFile_);
  child_ = ::fork();
  if (child_ == 0) {
    ::setsid();
    ::ioctl(terminal_, TIOCSCTTY, 0);
    ::dup2(terminal_, STDIN_FILENO);
    ::dup2(terminal_, STDERR_FILENO);
    ::close(master_);
    ::close(terminal_);
    std::vector<char*> envp;
    for (const std::string& entry : entries) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    ::execle("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr), envp.data());
    ::_exit(127);
  }
}

TerminalSession::~TerminalSession() {
  if (child_ > 0 && status_ == -1) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, &status_, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (terminal_ >= 0) ::close(terminal_);
  ::unlink(outFile_.c_str());
}

bool TerminalSession::ReadAvailable(int timeoutMs) {
  pollfd readable{master_, POLLIN, 0};
  if (::poll(&readable, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) shown_.append(buffer, static_cast<size_t>(n));
  return n > 0;
}

bool TerminalSession::WaitFor(const std::string& text, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (shown_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    ReadAvailable(50);
  }
  return true;
}

void TerminalSession::Type(const std::string& keys) {
  if (::write(master_, keys.data(), keys.size()) < 0) return;
}

bool TerminalSession::Echoes() const {
  if (terminal_ < 0) return echoesAtEnd_;
  termios modes{};
  return ::tcgetattr(terminal_, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

int TerminalSession::Wait() {
  if (child_ <= 0) return -1;
  while (status_ == -1) {
    ReadAvailable(50);
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) status_ = status;
  }
  // What the program wrote just before it ended reaches the master side later, later
  // still on a busy machine; once no one holds the terminal side open, the master
  // hands over all of it and then reports the end. The modes are read before that.
  if (terminal_ >= 0) {
    echoesAtEnd_ = Echoes();
    ::close(terminal_);
    terminal_ = -1;
  }
  while (ReadAvailable(5000)) {
  }
  return status_;
}

std::string TerminalSession::Out() const { return ReadFileBytes(outFile_); }
