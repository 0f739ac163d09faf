#include "MemoryDataSet.h"

#include "core/DateTime.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

std::vector<TFieldDef> Defs() {
  return {{"NAME", TFieldType::ftString, 5, false},    {"COUNT", TFieldType::ftInteger, 0, true},
          {"PRICE", TFieldType::ftFloat, 0, false},    {"BORN", TFieldType::ftDate, 0, false},
          {"ACTIVE", TFieldType::ftBoolean, 0, false}, {"NOTES", TFieldType::ftMemo, 0, false}};
}

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.Open();
    data.Insert();
  }
  TMemoryDataSet data{Defs(), {}};
};

TEST_F(FieldTest, TextIsCutToTheFieldWidthInCharacters) {
  data.FieldByName("name").SetAsString("Шевченко");
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Шевче");
  data.FieldByName("NOTES").SetAsString(std::string(5000, 'x'));
  EXPECT_EQ(data.FieldByName("NOTES").AsString().size(), 5000u) << "a memo is never cut";
}

TEST_F(FieldTest, EmptyTextIsNoValue) {
  TField& name = data.FieldByName("NAME");
  name.SetAsString("");
  EXPECT_TRUE(name.IsNull());
  EXPECT_TRUE(name.Value().IsNull());
  data.FieldByName("COUNT").SetAsString("");
  EXPECT_TRUE(data.FieldByName("COUNT").IsNull());
}

TEST_F(FieldTest, ValuesTakeTheFieldsType) {
  data.FieldByName("COUNT").SetAsString(" 42 ");
  EXPECT_EQ(data.FieldByName("COUNT").Value(), Variant(int64_t{42}));
  data.FieldByName("PRICE").SetValue(Variant("2.5"));
  EXPECT_DOUBLE_EQ(data.FieldByName("PRICE").AsFloat(), 2.5);
  data.FieldByName("NAME").SetAsInteger(12);
  EXPECT_EQ(data.FieldByName("NAME").Value(), Variant("12"));
  data.FieldByName("BORN").SetAsDateTime(EncodeDate(2010, 9, 1) + 0.75);
  EXPECT_EQ(data.FieldByName("BORN").AsDateTime(), EncodeDate(2010, 9, 1)) << "a date field keeps no time";
  data.FieldByName("BORN").SetAsString("02.03.2011");
  EXPECT_EQ(data.FieldByName("BORN").AsDateTime(), EncodeDate(2011, 3, 2));
  data.FieldByName("ACTIVE").SetAsString("True");
  EXPECT_TRUE(data.FieldByName("ACTIVE").AsBoolean());
}

TEST_F(FieldTest, AValueThatDoesNotConvertIsRefused) {
  EXPECT_THROW(data.FieldByName("COUNT").SetAsString("abc"), EConvertError);
  EXPECT_THROW(data.FieldByName("BORN").SetAsString("31.02.2011"), EConvertError);
  EXPECT_TRUE(data.FieldByName("COUNT").IsNull());
}

TEST_F(FieldTest, NullReadsAsTheTypesZero) {
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "");
  EXPECT_EQ(data.FieldByName("COUNT").AsInteger(), 0);
  EXPECT_EQ(data.FieldByName("PRICE").AsFloat(), 0.0);
  EXPECT_FALSE(data.FieldByName("ACTIVE").AsBoolean());
}

TEST_F(FieldTest, FieldsByNameAndPosition) {
  EXPECT_EQ(&data.FieldByName("price"), &data.Fields()[2]);
  EXPECT_EQ(data.Fields()[2].Index(), 2);
  EXPECT_EQ(data.FindField("missing"), nullptr);
  try {
    data.FieldByName("Missing");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Missing' not found");
  }
  EXPECT_THROW(data.Fields()[6], EDatabaseError);
  EXPECT_EQ(data.FieldByName("NAME").Size(), 5);
  EXPECT_TRUE(data.FieldByName("COUNT").Required());
  EXPECT_EQ(data.FieldByName("BORN").DataType(), TFieldType::ftDate);
}

TEST(FieldTypes, ConversionTable) {
  struct Case {
    TFieldType type;
    int size;
    Variant in;
    Variant out;
  };
  const Case cases[] = {
      {TFieldType::ftString, 3, Variant("abcdef"), Variant("abc")},
      {TFieldType::ftString, 0, Variant("abcdef"), Variant("abcdef")},
      {TFieldType::ftFixedChar, 2, Variant("їжак"), Variant("їж")},
      // The size counts characters: eight bytes of four letters fit in four.
      {TFieldType::ftString, 4, Variant("їжак"), Variant("їжак")},
      {TFieldType::ftString, 3, Variant("їжак"), Variant("їжа")},
      {TFieldType::ftString, 2, Variant(int64_t{12345}), Variant("12")},
      {TFieldType::ftString, 10, Variant(""), Variant::Null()},
      {TFieldType::ftMemo, 0, Variant(""), Variant::Null()},
      {TFieldType::ftInteger, 0, Variant(2.5), Variant(int64_t{3})},
      {TFieldType::ftInteger, 0, Variant(true), Variant(int64_t{1})},
      {TFieldType::ftFloat, 0, Variant(int64_t{7}), Variant(7.0)},
      {TFieldType::ftBoolean, 0, Variant(int64_t{0}), Variant(false)},
      {TFieldType::ftMemo, 0, Variant(int64_t{5}), Variant("5")},
      {TFieldType::ftInteger, 0, Variant::Null(), Variant::Null()},
      {TFieldType::ftString, 10, Variant(), Variant::Null()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertToFieldType(c.in, c.type, c.size), c.out) << FieldTypeName(c.type) << " " << c.in.AsText();
  }
  // A text that fits is the same text, not a copy: a large cache holds it once.
  const Variant note(std::string(2000, 'n'));
  EXPECT_EQ(ConvertToFieldType(note, TFieldType::ftMemo, 0).TextView().data(), note.TextView().data());
  EXPECT_EQ(ConvertToFieldType(note, TFieldType::ftString, 4000).TextView().data(), note.TextView().data());
}

}  // namespace
