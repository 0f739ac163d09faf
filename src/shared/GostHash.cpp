#include "shared/GostHash.h"

#include "core/Errors.h"

#include <gcrypt.h>

// libgcrypt wants its version check before first use; hashing needs no secure memory.
void InitialiseGostHash() {
  static const bool initialised = [] {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr)
      throw Exception("Бібліотека libgcrypt старіша за ту, з якою зібрано програму");
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)initialised;
}

TGostDigest GostR341194(std::span<const uint8_t> data) {
  InitialiseGostHash();
  // GCRY_MD_GOSTR3411_94 is libgcrypt's name for the test parameter set (the
  // CryptoPro boxes are GCRY_MD_GOSTR3411_CP).
  TGostDigest digest{};
  gcry_md_hash_buffer(GCRY_MD_GOSTR3411_94, digest.data(), data.data(), data.size());
  return digest;
}
