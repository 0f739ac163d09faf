#include "core/Errors.h"
#include "core/Variant.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

TEST(Variant, CopiesOfATextShareItAndOutliveTheOriginal) {
  const std::string longText(5000, 'x');
  Variant copy;
  std::string_view inPlace;
  {
    const Variant original(longText);
    copy = original;
    Variant other = original;
    inPlace = other.TextView();
    EXPECT_EQ(inPlace.data(), original.TextView().data());  // one text, not three
    other = Variant(7);
    EXPECT_EQ(original.AsText(), longText);
  }
  EXPECT_EQ(copy.TextView().data(), inPlace.data());
  EXPECT_EQ(copy.AsText(), longText);
  EXPECT_EQ(copy.GetType(), Variant::Type::Text);
}

TEST(Variant, TextsCompareByTheirCharacters) {
  const std::string withZero("a\0b", 3);
  EXPECT_EQ(Variant(withZero).AsText(), withZero);
  EXPECT_TRUE(Variant(withZero) == Variant(withZero));
  EXPECT_FALSE(Variant(withZero) == Variant("a"));
  EXPECT_TRUE(Variant("") == Variant(std::string()));
  EXPECT_FALSE(Variant("") == Variant::Null());
  EXPECT_FALSE(Variant("1") == Variant(1));
  EXPECT_EQ(Variant(std::string_view("Львів")).AsText(), "Львів");
  // Only a Text value has characters to read in place.
  EXPECT_EQ(Variant("текст").TextView(), "текст");
  EXPECT_EQ(Variant(12).TextView(), "");
  EXPECT_EQ(Variant::Null().TextView(), "");
}

TEST(Variant, ATextReadInPlaceEndsInNul) {
  for (const std::string& text : {std::string(), std::string("a"), std::string("Київ"), std::string(300, 'z')}) {
    const Variant value(text);
    const std::string_view view = value.TextView();
    ASSERT_NE(view.data(), nullptr) << text;
    EXPECT_EQ(view.data()[view.size()], '\0') << text;
    const Variant copy = value;  // a copy shares the same characters and their end
    EXPECT_EQ(copy.TextView().data()[view.size()], '\0') << text;
  }
}

TEST(Variant, AssignmentsAndMovesKeepEveryValue) {
  Variant a("перший");
  Variant b("другий");
  a = b;
  b = Variant("третій");
  EXPECT_EQ(a.AsText(), "другий");
  EXPECT_EQ(b.AsText(), "третій");
  const Variant& same = a;
  a = same;
  EXPECT_EQ(a.AsText(), "другий");
  Variant moved = std::move(b);
  EXPECT_EQ(moved.AsText(), "третій");
  b = moved;
  EXPECT_EQ(b.AsText(), "третій");
  std::vector<Variant> many(1000, Variant("однаковий"));
  many.resize(5000, Variant(1.5));  // moves the texts into a larger buffer
  EXPECT_EQ(many.front().AsText(), "однаковий");
  EXPECT_EQ(many[999].AsText(), "однаковий");
  EXPECT_EQ(many.back().AsFloat(), 1.5);
  // A value is no larger than two words, texts included, so that cached rows stay small.
  EXPECT_LE(sizeof(Variant), 2 * sizeof(void*));
}

TEST(Variant, EveryValueCopiesAndMovesOverEveryOtherAndEqualsOnlyItsOwnType) {
  // One value of each type in the order of Type, all of them "one" in some sense,
  // so that a value read as the wrong type would still look alike.
  const std::vector<Variant> values = {
      Variant(), Variant::Null(), Variant(1), Variant(1.0), Variant("1"), Variant::FromDateTime(1.0), Variant(true)};
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(values[i].GetType(), static_cast<Variant::Type>(i));
    for (size_t j = 0; j < values.size(); ++j) {
      const Variant& from = values[i];
      const Variant& over = values[j];
      EXPECT_EQ(from == over, i == j) << i << " " << j;
      Variant copied = over;
      copied = from;
      EXPECT_TRUE(copied == from) << i << " " << j;
      EXPECT_EQ(copied.AsText(), from.AsText());
      Variant source = from;
      Variant moved = over;
      moved = std::move(source);
      EXPECT_TRUE(moved == from) << i << " " << j;
      source = over;  // a value moved from takes a new one
      EXPECT_TRUE(source == over) << i << " " << j;
      const Variant constructed(std::move(moved));
      EXPECT_TRUE(constructed == from) << i << " " << j;
    }
  }
}
