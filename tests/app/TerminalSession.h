#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// A built program (the command line unless told) started as a user starts it on a
// terminal: a pseudo-terminal of its own is its controlling terminal and its
// standard input and error (standard output goes to a file). The test reads what the terminal
// shows, types, looks at the terminal's modes and sends signals to the program
// itself at the moment it chooses.
class TerminalSession {
 public:
  // The program's environment is the test's without NELT3MARVA_PASSWORD, plus `environment`.
  TerminalSession(const std::string& arguments, const std::map<std::string, std::string>& environment,
                  const std::string& program = NELT3_CLI);
  // Kills a program still running.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool Started() const { return child_ > 0; }
  pid_t Pid() const { return child_; }
  // Reads what the program shows until `text` has appeared since the start, or
  // `seconds` passed; whether it appeared.
  bool WaitFor(const std::string& text, int seconds = 20);
  void Type(const std::string& keys);
  // Whether the terminal echoes what is typed (after Wait, as the program left it).
  bool Echoes() const;
  // Waits for the program's end, reading what it still shows: its wait status.
  int Wait();
  const std::string& Shown() const { return shown_; }
  std::string Out() const;

 private:
  // Whether anything arrived within `timeoutMs`.
  bool ReadAvailable(int timeoutMs);

  int master_ = -1;
  int terminal_ = -1;  // open until the program has ended and its modes are read
  bool echoesAtEnd_ = false;
  pid_t child_ = -1;
  int status_ = -1;
  std::string outFile_;
  std::string shown_;
};
