#include "core/Errors.h"
#include "core/Variant.h"

#include <gtest/gtest.h>

TEST(Variant, UnassignedAndNullAreDistinct) {
  Variant unassigned;
  Variant null = Variant::Null();
  EXPECT_TRUE(unassigned.IsUnassigned());
  EXPECT_FALSE(unassigned.IsNull());
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(unassigned == null);
  // The default rule of the import reads a null as "not null" and unassigned as empty.
  EXPECT_EQ(null.AsTextOr("not null"), "not null");
  EXPECT_EQ(unassigned.AsTextOr("not null"), "");
}

TEST(Variant, TextForms) {
  struct Case {
    Variant value;
    std::string text;
  };
  const Case cases[] = {
      {Variant(42), "42"},
      {Variant(int64_t{-7}), "-7"},
      {Variant(2.5), "2.5"},
      {Variant(0.1), "0.1"},
      {Variant(3.0), "3"},
      {Variant(17000000000.0), "17000000000"},
      {Variant(-2500.55), "-2500.55"},
      {Variant(1e20), "1e+20"},
      {Variant(0.00001), "1e-05"},
      {Variant(true), "True"},
      {Variant("Київ"), "Київ"},
      {Variant::FromDateTime(EncodeDate(2010, 5, 25)), "25.05.2010"},
      {Variant::Null(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.AsText(), c.text);
}

TEST(Variant, ConversionsFromText) {
  EXPECT_EQ(Variant(" 12 ").AsInteger(), 12);
  EXPECT_EQ(Variant("2,5").AsFloat(), 2.5);
  EXPECT_EQ(Variant("2.5").AsInteger(), 3);
  EXPECT_EQ(Variant("01.09.2009").AsDateTime(), EncodeDate(2009, 9, 1));
  EXPECT_TRUE(Variant("true").AsBoolean());
}

TEST(Variant, FailedConversionsNameTheValue) {
  try {
    Variant("5-А").AsInteger();
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("5-А"), std::string::npos);
  }
  EXPECT_THROW(Variant::Null().AsInteger(), EConvertError);
  EXPECT_THROW(Variant().AsFloat(), EConvertError);
  EXPECT_THROW(Variant("32.13.2009").AsDateTime(), EConvertError);
  EXPECT_THROW(Variant("maybe").AsBoolean(), EConvertError);
}
