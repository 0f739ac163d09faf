#include "shared/GostHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const TGostDigest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t byte : digest) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

TGostDigest HashOf(const std::string& text) {
  return GostR341194(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(GostHashTest, WorkedExamplesOfTheStandardWithTheTestParameterSet) {
  struct Case {
    std::string message;
    std::string digest;
  };
  const std::vector<Case> cases = {
      // The two examples worked through in the standard itself.
      {"This is message, length=32 bytes", "b1c466d37519b82e8319819ff32595e047a28cb6f83eff1c6916a815a637fffa"},
      {"Suppose the original message has length = 50 bytes",
       "471aba57a60a770d3a76130635c1fbea4ef14de51f78b4ae57dd893b62f55208"},
      // Published digests of the same parameter set.
      {"", "ce85b99cc46752fffee35cab9a7b0278abb4c2d2055cff685af4912c49490f8d"},
      {"abc", "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d"},
      {std::string(128, 'U'), "53a3a3ed25180cef0c1d85a074273e551c25660a87062a52d926a9e8fe5733a4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(HashOf(c.message)), c.digest) << c.message;
}

}  // namespace
