#include "import/LocateFilters.h"

#include "MemoryDataSet.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(LocateFilters, AClassCodeIsTrimmedAndUpperCasedInTheLatinRangeOnly) {
  EXPECT_EQ(ClassCodeOfSource(Variant("  5-а ")), "5-а");
  EXPECT_EQ(ClassCodeOfSource(Variant("5-b")), "5-B");
  EXPECT_EQ(ClassCodeOfSource(Variant::Null()), "");
}

TEST(LocateFilters, TheDepartmentFilterHasItsFixedForm) {
  EXPECT_EQ(DepartmentLocateFilter("Б", Variant(12), Variant(int64_t{5}), 1001),
            "(alpha = 'Б') and (study_year_id = 12) and (parallel_id = 5) \r\n and (school_id = 1001)");
  EXPECT_EQ(DepartmentLocateFilter("Б", Variant("12"), Variant(5), 1),
            "(alpha = 'Б') and (study_year_id = 12) and (parallel_id = 5) \r\n and (school_id = 1)");
  EXPECT_THROW(DepartmentLocateFilter("Б", Variant(12), Variant::Null(), 1), EConvertError);
  EXPECT_THROW(DepartmentLocateFilter("Б", Variant(12), Variant("5) or (1 = 1"), 1), EConvertError);
}

TEST(LocateFilters, TheFiltersFindTheirRowsAndNothingElse) {
  TMemoryDataSet departments({{"ALPHA", TFieldType::ftString, 1},
                              {"STUDY_YEAR_ID", TFieldType::ftInteger},
                              {"PARALLEL_ID", TFieldType::ftInteger},
                              {"SCHOOL_ID", TFieldType::ftInteger}},
                             {{Variant("А"), Variant(12), Variant(5), Variant(1001)},
                              {Variant("Б"), Variant(12), Variant(5), Variant(1001)},
                              {Variant("Б"), Variant(11), Variant(5), Variant(1001)},
                              {Variant("'"), Variant(12), Variant(5), Variant(1001)}});
  departments.Open();
  departments.SetFilter(DepartmentLocateFilter("Б", Variant(12), Variant(5), 1001));
  departments.SetFiltered(true);
  EXPECT_EQ(departments.RecordCount(), 1);
  departments.SetFilter(DepartmentLocateFilter("'", Variant(12), Variant(5), 1001));
  EXPECT_EQ(departments.RecordCount(), 1);
  EXPECT_EQ(departments.FieldByName("ALPHA").AsString(), "'");

  TMemoryDataSet pupils({{"ANKETA_CODE", TFieldType::ftString, 20}},
                        {{Variant("41")}, {Variant("5' or '1' = '1")}, {Variant("7")}});
  pupils.Open();
  pupils.SetFiltered(true);
  const struct {
    Variant tabn;
    int found;
  } cases[] = {{Variant(int64_t{41}), 1}, {Variant(" 41 "), 1}, {Variant("5' or '1' = '1"), 1}, {Variant("5"), 0}};
  for (const auto& c : cases) {
    pupils.SetFilterParam(kPupilCardNumberParam, PupilCardNumber(c.tabn));
    pupils.SetFilter(PupilLocateFilter());
    EXPECT_EQ(pupils.RecordCount(), c.found) << c.tabn.AsText();
  }
}

}  // namespace
