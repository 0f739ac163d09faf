#include "core/DateTime.h"
#include "core/Errors.h"
#include "platform/doa/embedded/values/DateFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A format's elements are worked out once per format text and kept for a while:
// many formats in turn, more than are kept, each still reads and writes as itself.
TEST(DateFormatTest, ManyFormatsInTurnEachKeepTheirOwnElements) {
  const TDateTime date = EncodeDateTime({2024, 9, 1, 13, 7, 9, 0});
  const TDateTime minute = EncodeDateTime({2024, 9, 1, 13, 7, 0, 0});
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100; ++i) {
      const std::string prefix = std::string(static_cast<size_t>(i % 7), '.');
      const std::string format = prefix + (i % 2 == 0 ? "DD.MM.YYYY HH24:MI" : "YYYY-MM-DD MI:HH24");
      const std::string text = FormatDate(date, "\"" + std::to_string(i) + "\"" + format);
      EXPECT_EQ(text, std::to_string(i) + prefix + (i % 2 == 0 ? "01.09.2024 13:07" : "2024-09-01 07:13")) << format;
      EXPECT_EQ(ParseDate(text.substr(std::to_string(i).size()), format), minute) << format;
    }
  }
}

// Quoted text of a format reads as itself, letters and digits included, and the
// input must have it.
TEST(DateFormatTest, QuotedTextOfAFormatIsReadAsItself) {
  const TDateTime day = EncodeDateTime({2005, 4, 3, 0, 0, 0, 0});
  EXPECT_EQ(ParseDate("03 of 04.2005", "DD \"of\" MM.YYYY"), day);
  EXPECT_EQ(ParseDate("2005y04m03", "YYYY\"y\"MM\"m\"DD"), day);
  EXPECT_EQ(ParseDate("12 03.04.2005", "\"12\" DD.MM.YYYY"), day);
  EXPECT_EQ(FormatDate(day, "YYYY\"y\"MM\"m\"DD"), "2005y04m03");
  try {
    ParseDate("03 to 04.2005", "DD \"of\" MM.YYYY");
    ADD_FAILURE() << "other text where the quoted one belongs was read";
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 1861);
  }
}

}  // namespace
