#pragma once

#include <string>

// A password kept only as a salted, stretched hash (PBKDF2 with SHA-256).
struct PasswordHash {
  std::string salt;  // hex
  std::string hash;  // hex
};

PasswordHash HashPassword(const std::string& password);
bool VerifyPassword(const std::string& password, const PasswordHash& stored);
