#include "core/Text.h"

#include <gtest/gtest.h>

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  EXPECT_EQ(Trim(" \t\r\n7-Б  \x01"), "7-Б");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \r\n"), "  a");
}

TEST(Text, UpperAsciiLeavesCyrillicAlone) {
  EXPECT_EQ(UpperAscii("5-а b"), "5-а B");
  EXPECT_EQ(UpperAscii("ґіїє"), "ґіїє");
}

TEST(Text, UpperTextKnowsUkrainianLetters) {
  EXPECT_EQ(UpperText("ґанна їжак єнот іван щука abc"), "ҐАННА ЇЖАК ЄНОТ ІВАН ЩУКА ABC");
  EXPECT_EQ(LowerText("ҐАННА ЇЖАК ЄНОТ ІВАН ЯРИНА"), "ґанна їжак єнот іван ярина");
  EXPECT_TRUE(SameText("Київ", "КИЇВ"));
  EXPECT_FALSE(SameText("Київ", "Киев"));
}

TEST(Text, CharacterOperationsCountCharactersNotBytes) {
  EXPECT_EQ(CharLength("5-Б"), 3u);
  // A broken text still counts: a stray byte is one character, a cut sequence ends the text.
  EXPECT_EQ(CharLength("\x80\x80z"), 3u);
  EXPECT_EQ(CharLength("a\xF0\x9F\x98\x80"
                       "b"),
            3u);
  EXPECT_EQ(CharLength("Б\xD0"), 2u);
  EXPECT_EQ(CharLength("\xD0z"), 1u);
  EXPECT_EQ(LastChar("5-Б"), "Б");
  EXPECT_EQ(LastChar(""), "");
  EXPECT_EQ(CutToChars("Шевченко", 4), "Шевч");
  EXPECT_EQ(CutToChars("Ab", 10), "Ab");
  EXPECT_EQ(SubChars("Тарас Шевченко", 6, 3), "Шев");
  // Eight characters in sixteen bytes: longer than 7, not longer than 8.
  EXPECT_TRUE(LongerThanChars("Шевченко", 7));
  EXPECT_FALSE(LongerThanChars("Шевченко", 8));
  EXPECT_FALSE(LongerThanChars("", 0));
  EXPECT_TRUE(LongerThanChars("a", 0));
}

TEST(Text, Utf8RoundTripAndValidation) {
  const std::string text = "Ї€😀a";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
  EXPECT_TRUE(IsValidUtf8(text));
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(
      IsValidUtf8("\xFF"
                  "a"));
}
