#include "core/Errors.h"
#include "core/Format.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Format, FillsTextAndNumberDirectivesInOrder) {
  EXPECT_EQ(Format("(alpha = '%s') and (school_id = %d)", {"Б", 1001}), "(alpha = 'Б') and (school_id = 1001)");
  EXPECT_EQ(Format("%s of %s", {3, Variant::Null()}), "3 of ");
  EXPECT_EQ(Format("100%%", {}), "100%");
  EXPECT_EQ(Format("%sab%%c%s!\r\n", {"x", "y"}), "xab%cy!\r\n");
}

TEST(Format, APercentInsideAValueIsAnOrdinaryCharacter) {
  EXPECT_EQ(Format("код: %s, %d", {"5%d%s", 7}), "код: 5%d%s, 7");
}

TEST(Format, BadTemplatesAndArgumentsFail) {
  EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
  EXPECT_THROW(Format("%x", {1}), EConvertError);
  EXPECT_THROW(Format("50%", {}), EConvertError);
  EXPECT_THROW(Format("%d", {"abc"}), EConvertError);
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
}

TEST(Format, TakesArgumentsGatheredAtRunTime) {
  const std::vector<Variant> args{"a", 2, Variant::Null()};
  EXPECT_EQ(Format("%s-%d-%s.", args), "a-2-.");
  EXPECT_THROW(Format("%s %s %s %s", args), EConvertError);
}
