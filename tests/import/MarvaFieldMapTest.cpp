#include "import/MarvaFieldMap.h"

#include "DbfWriter.h"
#include "MemoryDataSet.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "import/cNeltMarvaRunner.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MarvaFieldMapTest : public ::testing::Test {
 protected:
  MarvaFieldMapTest() {
    map_.FieldMap().Add("LAST_NAME=PIB");
    map_.FieldMap().Add("ANKETA_CODE=TABN");
    map_.FieldMap().Add("PHONE=");
    map_.FieldMap().Add("POSTAL_CODE=INDEX");  // a field the source does not have
  }

  std::unique_ptr<TTable> OpenKadr() {
    DbfWriter kadr;
    kadr.Field("TABN", 'N', 6).Field("PIB", 'C', 40).Field("DATR", 'D', 8);
    kadr.Record({Variant(17), Variant("Коваль Петро Іванович"), Variant::Null()});
    kadr.Write(dir_ / "kadr.DBF");
    std::unique_ptr<TTable> table = OpenSourceTable((dir_ / "kadr.DBF").string());
    table->Open();
    return table;
  }

  TempDir dir_;
  TMarvaFieldMap map_;
  std::vector<std::string> defaultsAsked_;
  TMarvaFieldMap::TGetDefaultValue studyYearDefault_ = [this](const std::string& fieldName, Variant& value) {
    defaultsAsked_.push_back(fieldName);
    if (fieldName == "STUDY_YEAR_ID") value = Variant(12);
  };
};

TEST_F(MarvaFieldMapTest, ATargetFieldWithoutASourceFieldHasTheMarker) {
  EXPECT_EQ(map_.GetSourceFieldName("last_name"), "PIB");
  EXPECT_EQ(map_.GetSourceFieldName("STUDY_YEAR_ID"), "#:#");
  EXPECT_EQ(map_.GetSourceFieldName("PHONE"), "#:#");
}

TEST_F(MarvaFieldMapTest, CaptionsNameTwoSourceFieldsAndEveryOtherByItsName) {
  EXPECT_EQ(map_.FieldCaptions().Count(), 2);
  EXPECT_EQ(map_.GetFieldCaption("POL"), "Стать");
  EXPECT_EQ(map_.GetFieldCaption("datr"), "Дата народження");
  EXPECT_EQ(map_.GetFieldCaption("TABN"), "TABN");
}

TEST_F(MarvaFieldMapTest, SourceValuesComeFromTheMappedFieldOrTheDefault) {
  std::unique_ptr<TTable> kadr = OpenKadr();

  EXPECT_EQ(map_.GetSourceValue(kadr.get(), "ANKETA_CODE", studyYearDefault_), Variant(int64_t{17}));
  EXPECT_EQ(map_.GetSourceValue(kadr.get(), "STUDY_YEAR_ID", studyYearDefault_), Variant(12));
  // No default: the empty text.
  EXPECT_EQ(map_.GetSourceValue(kadr.get(), "NOTE", studyYearDefault_), Variant(""));
  EXPECT_EQ(defaultsAsked_, std::vector<std::string>({"STUDY_YEAR_ID", "NOTE"}));
  EXPECT_THROW(map_.GetSourceValue(kadr.get(), "POSTAL_CODE", studyYearDefault_), EDatabaseError);
}

TEST_F(MarvaFieldMapTest, WithoutASourceTheValueIsTheEmptyTextAndNoDefaultIsAsked) {
  EXPECT_EQ(map_.GetSourceValue(nullptr, "STUDY_YEAR_ID", studyYearDefault_), Variant(""));
  EXPECT_TRUE(defaultsAsked_.empty());
}

TEST_F(MarvaFieldMapTest, ANullDefaultClearsAFieldAnEmptyOneLeavesIt) {
  TMemoryDataSet department(
      {{"SPECIALIZATION", TFieldType::ftString, 20}, {"STUDY_CLASS_TYPE_ID", TFieldType::ftInteger}},
      {{Variant("фізмат"), Variant(2)}});
  department.Open();
  const struct {
    Variant defaultValue;  // unassigned: the kind gives none
    std::string stored;
  } cases[] = {
      {Variant(), "фізмат"},
      {Variant(""), "фізмат"},
      {Variant::Null(), "(null)"},
      {Variant("загальний"), "загальний"},
  };
  for (const auto& c : cases) {
    department.Edit();
    TField& field = department.FieldByName("SPECIALIZATION");
    field.SetAsString("фізмат");
    ApplyDefaultValue(field, [&c](const std::string&, Variant& value) {
      if (!c.defaultValue.IsUnassigned()) value = c.defaultValue;
    });
    EXPECT_EQ(field.IsNull() ? "(null)" : field.AsString(), c.stored) << c.defaultValue.AsTextOr("null");
    department.Cancel();
  }
  department.Edit();
  ApplyDefaultValue(department.FieldByName("STUDY_CLASS_TYPE_ID"), [](const std::string& name, Variant& value) {
    if (name == "STUDY_CLASS_TYPE_ID") value = Variant(6);
  });
  EXPECT_EQ(department.FieldByName("STUDY_CLASS_TYPE_ID").AsInteger(), 6);
}

TEST_F(MarvaFieldMapTest, TheRequiredFieldMessageNamesTheRecordByItsKind) {
  std::unique_ptr<TTable> kadr = OpenKadr();

  EXPECT_EQ(MakeRequiredFieldMessage(TMarvaRecordKind::Pupil, kadr.get(), "DATR", map_),
            "В запису про учня: ПІБ  - Коваль Петро Іванович \r\nне визначене необхідне для\r\nекспорту поле - "
            "\"Дата народження\".\r\nЗапис не був проекспортований.\r\n");

  DbfWriter klask;
  klask.Field("KODKL", 'C', 8).Field("NAIMKL", 'C', 20).Record({Variant("5-А"), Variant("П'ятий А")});
  klask.Write(dir_ / "klask.DBF");
  std::unique_ptr<TTable> classes = OpenSourceTable((dir_ / "klask.DBF").string());
  classes->Open();
  EXPECT_EQ(MakeRequiredFieldMessage(TMarvaRecordKind::Department, classes.get(), "KODKL", map_),
            "В запису про навчальний клас: Назва класу - П'ятий А \r\nне визначене необхідне для\r\nекспорту поле - "
            "\"KODKL\".\r\nЗапис не був проекспортований.\r\n");
}

TEST_F(MarvaFieldMapTest, TheRequiredFieldMessageNeedsAnOpenSource) {
  std::unique_ptr<TTable> kadr = OpenKadr();
  kadr->Close();
  try {
    MakeRequiredFieldMessage(TMarvaRecordKind::Pupil, kadr.get(), "DATR", map_);
    FAIL() << "no assertion failure";
  } catch (const EAssertionFailed& failure) {
    EXPECT_NE(failure.Message().find("cMarvaData"), std::string::npos);
    EXPECT_TRUE(failure.Message().ends_with("\r\n"));
  }
  EXPECT_THROW(MakeRequiredFieldMessage(TMarvaRecordKind::Pupil, nullptr, "DATR", map_), EAssertionFailed);
}

}  // namespace
