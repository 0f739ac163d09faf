#include "PasswordInput.h"

#include "core/Errors.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

std::string FirstLineOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Exception("Не вдалося прочитати файл пароля " + path);
  std::string line;
  std::getline(file, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// One line from the terminal with echo off; the terminal is restored on every path.
std::string PromptWithoutEcho(const std::string& prompt) {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) throw Exception("Не вдалося вимкнути відлуння термінала");
  termios silent = saved;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  std::cerr << prompt << std::flush;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::cerr << "\n";
  if (!read) throw Exception("Пароль не введено");
  return line;
}

}  // namespace

std::string ReadPassword(const std::string& passwordFile, const std::string& prompt, bool confirm) {
  if (!passwordFile.empty()) return FirstLineOf(passwordFile);
  if (const char* value = std::getenv(kPasswordVariable)) return value;
  if (!::isatty(STDIN_FILENO))
    throw Exception(std::string("Немає пароля: задайте ") + kPasswordVariable +
                    ", вкажіть --password-file ФАЙЛ або запустіть команду в терміналі");
  const std::string password = PromptWithoutEcho(prompt);
  if (confirm && PromptWithoutEcho("Повторіть пароль: ") != password) throw Exception("Два паролі не збігаються");
  return password;
}
