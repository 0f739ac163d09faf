#include "core/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, Windows1251RoundTripsTheUkrainianAlphabet) {
  const std::string alphabet = "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя";
  const std::string bytes = FromUtf8(alphabet, CodePage::Windows1251);
  EXPECT_EQ(bytes.size(), 66u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC0);  // А
  EXPECT_EQ(ToUtf8(bytes, CodePage::Windows1251), alphabet);
}

// CP866 has Є and Ї but no Ukrainian І: DOS texts write it as the Latin I.
TEST(CodePage, Cp866RoundTripsItsCyrillicLetters) {
  const std::string alphabet = "АБВГДЕЄЖЗИЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгдеєжзиїйклмнопрстуфхцчшщьюя";
  const std::string bytes = FromUtf8(alphabet, CodePage::Cp866);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x80);  // А
  EXPECT_EQ(ToUtf8(bytes, CodePage::Cp866), alphabet);
  EXPECT_EQ(FromUtf8("І", CodePage::Cp866), "?");
}

TEST(CodePage, TheSameBytesReadDifferentlyInTheTwoPages) {
  const std::string bytes = "\xC0\xE0";
  EXPECT_EQ(ToUtf8(bytes, CodePage::Windows1251), "Аа");
  EXPECT_NE(ToUtf8(bytes, CodePage::Cp866), "Аа");
}

TEST(CodePage, MissingCharactersBecomeTheReplacement) {
  EXPECT_EQ(FromUtf8("a😀b", CodePage::Windows1251), "a?b");
  EXPECT_EQ(FromUtf8("€", CodePage::Cp866, '_'), "_");
}
