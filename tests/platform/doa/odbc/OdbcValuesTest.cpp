#include "core/Text.h"
#include "platform/doa/odbc/OdbcText.h"
#include "platform/doa/odbc/OdbcValues.h"

#include <gtest/gtest.h>

#include <string>

TEST(OdbcValues, NumbersAreIntegersWhenWholeAndWithoutScale) {
  const struct {
    const char* text;
    int scale;
    Variant expected;
  } cases[] = {
      {"42", 0, Variant(int64_t{42})},
      {"-7", 0, Variant(int64_t{-7})},
      {"+7", 0, Variant(int64_t{7})},
      {"9223372036854775807", 0, Variant(int64_t{9223372036854775807})},
      {"12345678901234567890", 0, Variant(12345678901234567890.0)},  // does not fit 64 bits
      {"3", 2, Variant(3.0)},
      {"2.5", 0, Variant(2.5)},
      {"2,5", 2, Variant(2.5)},  // a client's national decimal separator
      {"-.5", 1, Variant(-0.5)},
      // A server's own text of a number under a decimal comma: no leading zero.
      {",5", 0, Variant(0.5)},
      {"-,25", 2, Variant(-0.25)},
      {"1,5E+20", 0, Variant(1.5e20)},
      {"1E+40", 0, Variant(1e40)},
      {" 12 ", 0, Variant(int64_t{12})},
      {"abc", 0, Variant("abc")},
      {"", 0, Variant("")},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFromText(c.text, c.scale), c.expected) << c.text;
}

TEST(OdbcValues, TimestampsKeepDateTimeAndMilliseconds) {
  const TDateTime values[] = {EncodeDate(2024, 2, 29), EncodeDateTime({1900, 3, 1, 6, 30, 0, 0}),
                              EncodeDateTime({2099, 12, 31, 23, 59, 59, 123})};
  for (const TDateTime value : values) {
    const SQL_TIMESTAMP_STRUCT timestamp = TimestampOf(value);
    EXPECT_EQ(DateTimeOf(timestamp), value) << FormatDateTime(value);
  }
  const SQL_TIMESTAMP_STRUCT noon = TimestampOf(EncodeDateTime({2009, 7, 7, 12, 0, 0, 0}));
  EXPECT_EQ(noon.year, 2009);
  EXPECT_EQ(noon.month, 7);
  EXPECT_EQ(noon.day, 7);
  EXPECT_EQ(noon.hour, 12);
  EXPECT_EQ(noon.fraction, 0u);
}

// Texts are converted several characters at a time where they can be: every run
// of ASCII, Cyrillic and longer characters, at every length and offset, comes out
// as one character at a time would give it.
TEST(OdbcText, EveryMixOfCharactersConvertsAsCharacterByCharacter) {
  const std::string pieces[] = {"a", "Ї", "€", "𝄞", "Олександр", "Ivan ", "ґ1"};
  for (const std::string& first : pieces)
    for (const std::string& second : pieces)
      for (size_t repeat = 1; repeat <= 9; ++repeat) {
        std::string text;
        for (size_t i = 0; i < repeat; ++i) text += i % 2 == 0 ? first : second;
        std::u16string expected;
        for (size_t at = 0; at < text.size();) {
          char32_t c = DecodeUtf8At(text, at);
          if (c >= 0x10000) {
            c -= 0x10000;
            expected += static_cast<char16_t>(0xD800 + (c >> 10));
            expected += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
          } else {
            expected += static_cast<char16_t>(c);
          }
        }
        const TOdbcWideText wide = ToOdbcWide(text);
        EXPECT_EQ(std::u16string(wide.begin(), wide.end()), expected) << text;
        EXPECT_EQ(FromOdbcWide(wide.data(), wide.size()), text) << text;
      }
}

TEST(OdbcText, Utf16RoundTripsEveryPlane) {
  const std::string text = "Їжак ґанок € 𝄞 end";
  const TOdbcWideText wide = ToOdbcWide(text);
  EXPECT_EQ(wide.size(), 19u);  // the clef is a surrogate pair
  EXPECT_EQ(wide[0], 0x0407);
  EXPECT_EQ(FromOdbcWide(wide.data(), wide.size()), text);
  const SQLWCHAR lone[] = {'a', 0xD800, 'b'};
  EXPECT_EQ(FromOdbcWide(lone, 3),
            "a\xEF\xBF\xBD"
            "b");
}
