#include "platform/doa/embedded/catalog/PasswordHash.h"

#include "core/Errors.h"

#include <gcrypt.h>

#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long kIterations = 600000;
// The count of the hashes stored without one.
constexpr unsigned long kFirstTargetsIterations = 20000;
constexpr unsigned long kLeastIterations = 1000;
constexpr const char* kScheme = "pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Hex(const unsigned char* bytes, size_t count) {
  static const char* const digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

void InitGcrypt() {
  static const bool ready = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)ready;
}

std::string Derive(const std::string& password, const std::string& salt, unsigned long iterations) {
  unsigned char key[kHashBytes];
  gcry_error_t rc = gcry_kdf_derive(password.data(), password.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA256, salt.data(),
                                    salt.size(), iterations, sizeof key, key);
  if (rc != 0) throw Exception(std::string("password hash failed: ") + gcry_strerror(rc));
  return Hex(key, sizeof key);
}

}  // namespace

unsigned long PasswordHashIterations() {
  const char* setting = std::getenv("NELT3MARVA_PBKDF2_ITERATIONS");
  if (setting == nullptr || *setting == '\0') return kIterations;
  char* end = nullptr;
  const unsigned long iterations = std::strtoul(setting, &end, 10);
  if (*end != '\0' || iterations < kLeastIterations || iterations > kIterations)
    throw Exception("NELT3MARVA_PBKDF2_ITERATIONS must be a whole number from " + std::to_string(kLeastIterations) +
                    " to " + std::to_string(kIterations));
  return iterations;
}

PasswordHash HashPassword(const std::string& password) {
  InitGcrypt();
  unsigned char salt[kSaltBytes];
  gcry_randomize(salt, sizeof salt, GCRY_STRONG_RANDOM);
  std::string saltHex = Hex(salt, sizeof salt);
  const unsigned long iterations = PasswordHashIterations();
  return {saltHex, iterations, Derive(password, saltHex, iterations)};
}

bool VerifyPassword(const std::string& password, const PasswordHash& stored) {
  if (stored.iterations == 0) return false;
  InitGcrypt();
  std::string computed = Derive(password, stored.salt, stored.iterations);
  // Compare in constant time, so the time taken tells nothing of the hash.
  if (computed.size() != stored.digest.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < computed.size(); ++i) diff |= static_cast<unsigned char>(computed[i] ^ stored.digest[i]);
  return diff == 0;
}

std::string StoredHashText(const PasswordHash& hash) {
  return kScheme + std::to_string(hash.iterations) + "$" + hash.digest;
}

PasswordHash StoredHash(const std::string& salt, const std::string& text) {
  const std::string scheme = kScheme;
  if (text.compare(0, scheme.size(), scheme) != 0) return {salt, kFirstTargetsIterations, text};
  const size_t digestStart = text.find('$', scheme.size());
  const std::string count = text.substr(scheme.size(), digestStart - scheme.size());
  // A count that is not one (a damaged row) verifies no password.
  if (digestStart == std::string::npos || count.empty() || count.size() > 9 ||
      count.find_first_not_of("0123456789") != std::string::npos)
    return {salt, 0, ""};
  return {salt, std::stoul(count), text.substr(digestStart + 1)};
}
