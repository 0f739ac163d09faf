#include "core/DateTime.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

TEST(DateTime, DaysCountFromThe30thOfDecember1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
}

TEST(DateTime, DecodeInvertsEncode) {
  const TDateTime value = EncodeDateTime({2024, 2, 29, 13, 5, 9, 0});
  const DateParts p = DecodeDateTime(value);
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 13);
  EXPECT_EQ(p.minute, 5);
  EXPECT_EQ(p.second, 9);
}

TEST(DateTime, ShortFormatAndTimeFormat) {
  EXPECT_EQ(FormatShortDate(EncodeDate(2009, 9, 1)), "01.09.2009");
  EXPECT_EQ(FormatDateTime(EncodeDate(2009, 9, 1)), "01.09.2009");
  EXPECT_EQ(FormatDateTime(EncodeDateTime({2009, 9, 1, 8, 30, 0, 0})), "01.09.2009 08:30:00");
}

TEST(DateTime, ImpossibleDatesAreRefused) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  EXPECT_FALSE(ParseDateTime("31.04.2020").has_value());
  EXPECT_FALSE(ParseDateTime("01.09.2009 garbage").has_value());
  EXPECT_EQ(ParseDateTime("01.09.2009 08:30"), EncodeDateTime({2009, 9, 1, 8, 30, 0, 0}));
  EXPECT_EQ(ParseDateTime("1.9.2009"), EncodeDate(2009, 9, 1));
}
