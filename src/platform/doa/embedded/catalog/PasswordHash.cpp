#include "platform/doa/embedded/catalog/PasswordHash.h"

#include "core/Errors.h"

#include <gcrypt.h>

namespace {

constexpr unsigned long kIterations = 20000;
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

std::string Derive(const std::string& password, const std::string& salt) {
  unsigned char key[kHashBytes];
  gcry_error_t rc = gcry_kdf_derive(password.data(), password.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA256, salt.data(),
                                    salt.size(), kIterations, sizeof key, key);
  if (rc != 0) throw Exception(std::string("password hash failed: ") + gcry_strerror(rc));
  return Hex(key, sizeof key);
}

}  // namespace

PasswordHash HashPassword(const std::string& password) {
  InitGcrypt();
  unsigned char salt[kSaltBytes];
  gcry_randomize(salt, sizeof salt, GCRY_STRONG_RANDOM);
  std::string saltHex = Hex(salt, sizeof salt);
  return {saltHex, Derive(password, saltHex)};
}

bool VerifyPassword(const std::string& password, const PasswordHash& stored) {
  InitGcrypt();
  std::string computed = Derive(password, stored.salt);
  // Compare in constant time, so the time taken tells nothing of the hash.
  if (computed.size() != stored.hash.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < computed.size(); ++i) diff |= static_cast<unsigned char>(computed[i] ^ stored.hash[i]);
  return diff == 0;
}
