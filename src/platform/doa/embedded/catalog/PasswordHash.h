#pragma once

#include <string>

// A password kept only as a salted, stretched hash: PBKDF2-HMAC-SHA256 with the
// iteration count kept beside it, so a hash made with another count stays readable.
struct PasswordHash {
  std::string salt;  // hex
  unsigned long iterations = 0;
  std::string digest;  // hex
};

// The count given to new hashes: 600,000, OWASP's guidance for PBKDF2-HMAC-SHA256.
// NELT3MARVA_PBKDF2_ITERATIONS (at least 1,000) lowers it for test suites that
// make many targets; nothing else should set it.
unsigned long PasswordHashIterations();

PasswordHash HashPassword(const std::string& password);
bool VerifyPassword(const std::string& password, const PasswordHash& stored);

// The hash as the catalog keeps it: "pbkdf2-sha256$<iterations>$<digest>". A bare
// digest is a hash of the first targets, made with 20,000 iterations.
std::string StoredHashText(const PasswordHash& hash);
PasswordHash StoredHash(const std::string& salt, const std::string& text);
