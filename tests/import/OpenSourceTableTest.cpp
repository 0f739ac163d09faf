#include "import/cNeltMarvaRunner.h"
#include "platform/bde/Table.h"

#include "DbfWriter.h"
#include "RecordingUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

class OpenSourceTableTest : public ::testing::Test {
 protected:
  void Write(const std::string& name) {
    DbfWriter writer(DbfWriter::kDBase3);
    writer.Field("KODKL", 'C', 5).Record({"5-А"});
    writer.Write(dir_ / name);
  }
  std::string Folder() const { return dir_.Path().string() + "/"; }

  TempDir dir_;
  ScopedRecordingUi ui_;
};

TEST_F(OpenSourceTableTest, NamesTheTableByFolderAndBareName) {
  struct Case {
    const char* onDisk;
    const char* asked;
    const char* tableName;
  };
  for (const Case& c : {Case{"kadr.DBF", "kadr.DBF", "kadr"}, Case{"KADR.DBF", "kadr.DBF", "kadr"},
                        Case{"a.b.DBF", "a.b.DBF", "a.b"}, Case{"klask", "klask", "klask"}}) {
    SCOPED_TRACE(c.asked);
    Write(c.onDisk);
    const auto table = OpenSourceTable(Folder() + c.asked);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TableType(), TTableType::ttFoxPro);
    EXPECT_EQ(table->DatabaseName(), Folder());
    EXPECT_EQ(table->TableName(), c.tableName);
    EXPECT_FALSE(table->Active());
    std::filesystem::remove(dir_ / c.onDisk);
  }
  EXPECT_TRUE(ui_->shown.empty());
}

TEST_F(OpenSourceTableTest, TheOpenedTableReadsTheFileFoundWithoutRegardToCase) {
  Write("KADR.DBF");
  const auto table = OpenSourceTable(Folder() + "kadr.DBF");
  ASSERT_NE(table, nullptr);
  table->Open();
  EXPECT_EQ(table->FieldByName("KODKL").AsString(), "5-А");
}

TEST_F(OpenSourceTableTest, MissingFileIsToldAndGivesNone) {
  const std::string name = Folder() + "kadr.DBF";
  EXPECT_EQ(OpenSourceTable(name), nullptr);
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].what, "message");
  EXPECT_EQ(ui_->shown[0].text, "Не існує таблиця - " + name);
}

}  // namespace
