#include "core/DateTime.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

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

TEST(DateTime, ShortDateIsWrittenAsPrintfWritesIt) {
  // Every day of the years around the records' dates, and far ends of the range.
  std::vector<TDateTime> values;
  for (TDateTime day = EncodeDate(1899, 1, 1); day < EncodeDate(2031, 1, 1); day += 1) values.push_back(day + 0.75);
  for (TDateTime day : {-693593.0, -693594.0, -700000.0, 2958465.0, 2958466.0, 3000000.0, -0.5, 0.0, 0.999})
    values.push_back(day);
  for (TDateTime value : values) {
    const DateParts p = DecodeDateTime(value);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%02d.%02d.%04d", p.day, p.month, p.year);
    ASSERT_EQ(FormatShortDate(value), expected) << value;
  }
}
