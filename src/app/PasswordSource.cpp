#include "PasswordSource.h"

#include "core/Errors.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string PromptWithoutEcho(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios silent = saved;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  std::string line;
  std::getline(std::cin, line);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::cerr << "\n";
  return WithoutLineEnd(line);
}

}  // namespace

std::string ReadPassword(const std::string& passwordFile, const std::string& prompt) {
  if (const char* fromEnvironment = std::getenv("NELT3MARVA_PASSWORD")) return fromEnvironment;
  if (!passwordFile.empty()) {
    std::ifstream in(passwordFile);
    if (!in) throw Exception("cannot read the password file " + passwordFile);
    std::string line;
    std::getline(in, line);
    return WithoutLineEnd(line);
  }
  if (isatty(STDIN_FILENO)) return PromptWithoutEcho(prompt);
  throw Exception("no password: set NELT3MARVA_PASSWORD, give --password-file, or run on a terminal");
}
