#include "platform/doa/odbc/OdbcText.h"
#include "platform/doa/odbc/OdbcValues.h"

#include <gtest/gtest.h>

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
