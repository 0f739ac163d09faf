#include "import/SourceValueAssign.h"

#include "DbfWriter.h"
#include "MemoryDataSet.h"
#include "TempDir.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A source table of one deleted and two visible records, and a target row of a
// five-character text field and a whole-number field.
class SourceValueAssignTest : public ::testing::Test {
 protected:
  SourceValueAssignTest() {
    DbfWriter kadr(DbfWriter::kDBase3);
    kadr.Field("TABN", 'N', 12).Field("JAZ", 'C', 3).Field("KOEF", 'N', 6, 2);
    kadr.Record({1, "1", 0.5}, true).Record({12345, " 2 ", 1.5}).Record({123456789012, "x", 2.0});
    kadr.Write(dir_ / "kadr.DBF");
    source_.SetDatabaseName(dir_.Path().string());
    source_.SetTableName("kadr");
    source_.Open();
    target_.Open();
    target_.Insert();
  }

  // The message SetFromSource fails with, "" when it stores the value.
  std::string Failure(const char* targetField, const char* sourceField) {
    try {
      const TField& field = source_.FieldByName(sourceField);
      SetFromSource(target_.FieldByName(targetField), field.Value(), field);
      return {};
    } catch (const EConvertError& error) {
      return error.Message();
    }
  }

  TempDir dir_;
  TTable source_;
  TMemoryDataSet target_{{{"CODE", TFieldType::ftString, 5}, {"LANGUAGE", TFieldType::ftInteger, 0}}, {}};
};

TEST_F(SourceValueAssignTest, ValuesTheFieldsCanTakeAreStoredTrimmedAndWhole) {
  EXPECT_EQ(Failure("CODE", "TABN"), "");
  EXPECT_EQ(target_.FieldByName("CODE").AsString(), "12345");
  EXPECT_EQ(Failure("CODE", "JAZ"), "");
  EXPECT_EQ(target_.FieldByName("CODE").AsString(), "2");
  EXPECT_EQ(Failure("LANGUAGE", "JAZ"), "");
  EXPECT_EQ(target_.FieldByName("LANGUAGE").AsInteger(), 2);
  EXPECT_EQ(Failure("CODE", "KOEF"), "");
  EXPECT_EQ(target_.FieldByName("CODE").AsString(), "1.5");
}

TEST_F(SourceValueAssignTest, AValueTheFieldCannotTakeNamesTheFileTheRecordAndTheField) {
  source_.Next();
  const std::string where = " в записі 3 файлу \"" + (dir_ / "kadr.DBF").string() + "\": ";
  // Cut to five characters, the number would be another one.
  EXPECT_EQ(Failure("CODE", "TABN"), "Невірне значення \"123456789012\" поля \"TABN\"" + where +
                                         "в ньому 12 цифр, а поле CODE АС \"Marva\" вміщає не більше 5 знаків.");
  EXPECT_EQ(Failure("LANGUAGE", "JAZ"),
            "Невірне значення \"x\" поля \"JAZ\"" + where + "поле LANGUAGE АС \"Marva\" не може його прийняти.");
  // A whole number kept as a float is written with its digits alone.
  EXPECT_EQ(Failure("CODE", "KOEF"), "");
  EXPECT_EQ(target_.FieldByName("CODE").AsString(), "2");
}

}  // namespace
