#include "import/AliasODBCWorker.h"
#include "import/cNeltMarvaRunner.h"

#include "DbfWriter.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "core/CodePage.h"
#include "platform/bde/Table.h"

#include <gtest/gtest.h>

namespace {

// The two access modes over one folder whose kadr.DBF has no code page mark and
// holds CP866 text, as the old DOS program wrote it: through the folder the text
// is read as Windows-1251, through the worker's data source as CP866.
class SourceAccessModeTest : public ::testing::Test {
 protected:
  SourceAccessModeTest() {
    std::filesystem::create_directories(folder_);
    DbfWriter kadr;
    kadr.CodePageMark(0).TextCodePage(CodePage::Cp866).Field("PIB", 'C', 20).Record({Variant("Петренко Їжак")});
    kadr.Write(folder_ / "KADR.DBF");
  }

  std::string PibThrough(const std::string& databaseName) {
    std::unique_ptr<TTable> table = OpenSourceTable((folder_ / "kadr.DBF").string());
    EXPECT_NE(table, nullptr);
    table->SetDatabaseName(databaseName);
    table->Open();
    table->First();
    return table->FieldByName("PIB").AsString();
  }

  TempDir dir_;
  std::filesystem::path folder_ = dir_ / "НЕЛТ 3";
  ScopedEnv hive_{"NELT3MARVA_REGISTRY", (dir_ / "user.reg").c_str()};
};

TEST_F(SourceAccessModeTest, TheDataSourceNameOpensTheFolderAsCp866) {
  CAliasODBCWorker worker("  " + folder_.string() + "  ", true);
  EXPECT_EQ(PibThrough(worker.GetBaseName()), "Петренко Їжак");
}

TEST_F(SourceAccessModeTest, TheFolderNameReadsUnmarkedTextAsWindows1251) {
  CAliasODBCWorker worker(folder_.string(), false);
  EXPECT_EQ(PibThrough(worker.GetBaseName()),
            ToUtf8(FromUtf8("Петренко Їжак", CodePage::Cp866), CodePage::Windows1251));
}

TEST_F(SourceAccessModeTest, ARemovedDataSourceNoLongerOpens) {
  std::string name;
  { name = CAliasODBCWorker(folder_.string(), true).GetBaseName(); }
  EXPECT_THROW(PibThrough(name), EDBEngineError);
}

}  // namespace
