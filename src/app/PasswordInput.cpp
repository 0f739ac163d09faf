#include "PasswordInput.h"

#include "core/Interruption.h"

#include "core/Errors.h"
#include "core/Secret.h"
#include "core/SystemErrorText.h"

#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <utility>

extern char** environ;

namespace {

// Room reserved up front, so that a password is never copied by a string growing.
constexpr size_t kPasswordRoom = 4096;

// One line read a byte at a time from `fd` into a string that never grows past
// its room; `wait` runs before each byte and says whether to go on. False at the
// end of the input before a line break; the text read so far stays in `line`.
template <typename Wait>
bool ReadLine(int fd, std::string& line, Wait wait) {
  line.reserve(kPasswordRoom);
  for (char c = 0;;) {
    if (!wait()) return false;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') break;
    if (line.size() + 1 >= kPasswordRoom) {
      WipeText(line);
      throw Exception("Пароль довший за " + std::to_string(kPasswordRoom - 1) + " байтів");
    }
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string FirstLineOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Exception("Не вдалося прочитати файл пароля " + path + ": " + SystemErrorText(errno));
  std::string line;
  try {
    ReadLine(fd, line, [] { return true; });
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return line;
}

// The variable's value, taken out of the environment and wiped where the environment
// held it (name and all): neither a child process nor /proc/PID/environ sees it.
std::optional<std::string> TakeEnvironmentPassword() {
  const std::string prefix = std::string(kPasswordVariable) + "=";
  char* entry = nullptr;
  for (char** e = environ; *e != nullptr && entry == nullptr; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) == 0) entry = *e;
  if (entry == nullptr) return std::nullopt;
  std::optional<std::string> password(std::in_place);
  password->reserve(kPasswordRoom);
  password->assign(entry + prefix.size());
  ::unsetenv(kPasswordVariable);
  ::explicit_bzero(entry, prefix.size() + password->size());
  return password;
}

// One line from the terminal with echo off. The terminal is restored on every
// path, also when SIGINT, SIGTERM or SIGHUP ends the prompt (EInterrupted).
std::string PromptWithoutEcho(const std::string& prompt) {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) throw Exception("Не вдалося вимкнути відлуння термінала");
  termios silent = saved;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  const TInterruptionGuard guard;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  std::cerr << prompt << std::flush;
  std::string line;
  bool read = false;
  try {
    read = ReadLine(STDIN_FILENO, line, [] { return WaitReadableOrInterrupted(STDIN_FILENO); });
  } catch (...) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    throw;
  }
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::cerr << "\n";
  if (InterruptingSignal() != 0 || !read) WipeText(line);
  ThrowIfInterrupted();
  if (!read) throw Exception("Пароль не введено");
  return line;
}

std::string PromptedPassword(const std::string& prompt, bool confirm) {
  if (!::isatty(STDIN_FILENO))
    throw Exception(std::string("Немає пароля: задайте змінну ") + kPasswordVariable +
                    ", укажіть --password-file ФАЙЛ або запустіть команду в терміналі");
  std::string password = PromptWithoutEcho(prompt);
  if (!confirm) return password;
  std::string again = PromptWithoutEcho("Повторіть пароль: ");
  const bool same = again == password;
  WipeText(again);
  if (!same) {
    WipeText(password);
    throw Exception("Паролі не збігаються");
  }
  return password;
}

}  // namespace

std::string ReadPassword(const std::string& passwordFile, const std::string& prompt, bool confirm) {
  // Taken out of the environment whether or not it is the one used.
  std::optional<std::string> fromEnvironment = TakeEnvironmentPassword();
  if (!passwordFile.empty()) {
    if (fromEnvironment) WipeText(*fromEnvironment);
    return FirstLineOf(passwordFile);
  }
  if (fromEnvironment) return std::move(*fromEnvironment);
  return PromptedPassword(prompt, confirm);
}
