#include "DbfWriter.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "platform/bde/Database.h"
#include "platform/bde/Query.h"
#include "platform/bde/Table.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

namespace {

Variant Date(int year, int month, int day) { return Variant::FromDateTime(EncodeDate(year, month, day)); }

// A NELT3 folder with the fields the checks read.
class SourceFolderTest : public ::testing::Test {
 protected:
  void WriteKlask(const std::vector<std::vector<Variant>>& rows) {
    DbfWriter writer(DbfWriter::kDBase3);
    writer.CodePageMark(0xC9)
        .Field("KOD", 'N', 2)
        .Field("KODKL", 'C', 5)
        .Field("NAIMKL", 'C', 20)
        .Field("KOLVO", 'N', 3);
    for (const auto& row : rows) writer.Record(row);
    writer.Write(dir_ / "KLASK.DBF");
  }

  void WriteKadr() {
    DbfWriter writer(DbfWriter::kFoxPro2Memo);
    writer.CodePageMark(0xC9)
        .Field("TABN", 'N', 6)
        .Field("KLAS", 'C', 12)
        .Field("PIB", 'C', 40)
        .Field("DATR", 'D', 8)
        .Field("OBLIK", 'L', 1)
        .Field("PRIM", 'M', 10);
    writer.Record({7, "5-А", "Шевченко Тарас", Date(2013, 3, 9), true, "примітка"})
        .Record({3, "5-Б", "Бондар Андрій", Date(2013, 5, 1), false, Variant::Null()})
        .Record({7, "7-Б", "Мар'яненко Мар'яна", Date(2011, 1, 2), Variant::Null(), Variant::Null()})
        .Record({3, "5-Б", "Видалений", Date(2013, 5, 1), false, Variant::Null()}, true)
        .Record({12, "1-А", "Ткаченко Оксана", Variant::Null(), false, Variant::Null()});
    writer.Write(dir_ / "kadr.DBF");
  }

  TQuery& Run(const std::string& sql) {
    query_ = std::make_unique<TQuery>();
    query_->SetDatabaseName(Folder());
    query_->SQL().SetText(sql);
    query_->Open();
    return *query_;
  }

  std::vector<std::string> Column(TDataSet& data, const std::string& field) {
    std::vector<std::string> values;
    for (data.First(); !data.Eof(); data.Next()) values.push_back(data.FieldByName(field).AsString());
    return values;
  }

  std::string Folder() const { return dir_.Path().string() + "/"; }

  TempDir dir_;
  std::unique_ptr<TQuery> query_;
};

TEST_F(SourceFolderTest, TableReadsVisibleRecordsWithTypedFields) {
  WriteKadr();
  TTable table;
  table.SetTableType(TTableType::ttFoxPro);
  table.SetDatabaseName(Folder());
  table.SetTableName("KADR");
  table.Open();
  EXPECT_EQ(table.TableName(), "KADR");
  EXPECT_EQ(table.FilePath().filename(), "kadr.DBF");
  EXPECT_EQ(table.RecordCount(), 4);
  EXPECT_EQ(table.FieldByName("tabn").DataType(), TFieldType::ftInteger);
  EXPECT_EQ(table.FieldByName("KLAS").DataType(), TFieldType::ftString);
  EXPECT_EQ(table.FieldByName("KLAS").Size(), 12);
  EXPECT_EQ(table.FieldByName("DATR").DataType(), TFieldType::ftDate);
  EXPECT_EQ(table.FieldByName("OBLIK").DataType(), TFieldType::ftBoolean);
  EXPECT_EQ(table.FieldByName("PRIM").DataType(), TFieldType::ftMemo);
  EXPECT_EQ(Column(table, "PIB"),
            (std::vector<std::string>{"Шевченко Тарас", "Бондар Андрій", "Мар'яненко Мар'яна", "Ткаченко Оксана"}));
  table.First();
  EXPECT_EQ(table.FieldByName("DATR").Value(), Date(2013, 3, 9));
  EXPECT_EQ(table.FieldByName("PRIM").AsString(), "примітка");
  table.Next();
  EXPECT_TRUE(table.FieldByName("PRIM").IsNull());
  try {
    table.FieldByName("NOPE");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
  }
  EXPECT_THROW(table.Edit(), EDatabaseError);
  table.Close();
  EXPECT_FALSE(table.Active());
}

// Records after the first often repeat a value byte for byte, which the table
// decodes once; every record still reads as its own bytes and null flags say.
TEST_F(SourceFolderTest, ValuesRepeatedDownAColumnReadAsEachRecordHoldsThem) {
  DbfWriter writer(DbfWriter::kVisualFoxPro);
  writer.CodePageMark(0xC9)
      .Field("KOD", 'I', 4, 0, true)
      .Field("NAME", 'C', 10)
      .Field("PRIM", 'M', 4)
      .Field("SUM", 'N', 20);
  const Variant null = Variant::Null();
  writer.Record({0, "Ада", "примітка", 5})
      .Record({null, "Ада", "примітка", 5})  // KOD: the same bytes, flagged null
      .Record({0, "Ада", null, 5})
      .Record({7, "Борис", null, 5}, true)
      .Record({7, "Борис", null, 6});
  writer.Write(dir_ / "kadr.DBF");
  TTable table;
  table.SetDatabaseName(Folder());
  table.SetTableName("kadr");
  table.Open();

  const std::vector<std::vector<Variant>> expected = {
      {Variant(0), Variant("Ада"), Variant("примітка"), Variant(5.0)},
      {null, Variant("Ада"), Variant("примітка"), Variant(5.0)},
      {Variant(0), Variant("Ада"), null, Variant(5.0)},
      {Variant(7), Variant("Борис"), null, Variant(6.0)},
  };
  ASSERT_EQ(table.RecordCount(), 4);
  table.First();
  for (const std::vector<Variant>& row : expected) {
    for (int field = 0; field < 4; ++field)
      EXPECT_EQ(table.Fields()[field].Value(), row[static_cast<size_t>(field)])
          << "record " << table.RecNo() << ", " << table.Fields()[field].FieldName();
    table.Next();
  }
}

TEST_F(SourceFolderTest, UnknownDatabaseAndMissingTable) {
  TTable table;
  table.SetDatabaseName((dir_ / "no such folder").string());
  table.SetTableName("kadr");
  try {
    table.Open();
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.NativeError(), EDBEngineError::kUnknownDatabase);
  }
  table.SetDatabaseName(Folder());
  try {
    table.Open();
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.NativeError(), EDBEngineError::kUnknownDatabase);
    EXPECT_NE(std::string(e.what()).find("kadr.dbf: таблиця не існує"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(table.Active());
}

TEST_F(SourceFolderTest, ClassLetterQueryAsWritten) {
  WriteKlask({{5, "5-А", "П'ятий А", 28}, {7, "7-б", "Сьомий", 20}});
  TQuery& query = Run("select k.kodkl,\r\n       k.naimkl\r\n  from klask k");
  EXPECT_EQ(Column(query, "KODKL"), (std::vector<std::string>{"5-А", "7-б"}));
  EXPECT_EQ(Column(query, "NAIMKL"), (std::vector<std::string>{"П'ятий А", "Сьомий"}));
  EXPECT_EQ(query.FieldByName("KODKL").DataType(), TFieldType::ftString);
}

TEST_F(SourceFolderTest, DuplicateCodeQueryComparesCyrillicWithoutCase) {
  // 5-а and 5-А differ only in the case of a Cyrillic letter, which SQLite's own
  // upper would not see; 7-Б twice with the same name and count is no conflict.
  WriteKlask({{5, "5-А", "П'ятий А", 28},
              {5, "5-а", "П'ятий а", 28},
              {7, "7-Б", "Сьомий Б", 25},
              {7, "7-Б", "Сьомий Б", 25},
              {9, "9-В", "Дев'ятий", 30}});
  TQuery& query =
      Run("select kl.kodkl, kl.kolvo\r\n              from klask kl,\r\n                   klask k\r\n     where "
          "upper(k.kodkl) = upper(kl.kodkl)\r\n       and (kl.naimkl <> k.naimkl or k.kolvo <> kl.kolvo)");
  EXPECT_EQ(Column(query, "KODKL"), (std::vector<std::string>{"5-А", "5-а"}));
  EXPECT_EQ(Column(query, "KOLVO"), (std::vector<std::string>{"28", "28"}));
  EXPECT_EQ(query.FieldByName("KOLVO").DataType(), TFieldType::ftInteger);
}

TEST_F(SourceFolderTest, DuplicateNumberQueryAsWritten) {
  WriteKadr();
  TQuery& query =
      Run("select kd.tabn, kd.klas, kd.pib, kd.datr\r\n  from kadr kd\r\n where kd.tabn in (select k.tabn from kadr "
          "k\r\n                   group by k.tabn\r\n                   having count(k.tabn)>1)\r\norder by kd.tabn");
  // The deleted record with number 3 is not there, so only 7 is a duplicate.
  EXPECT_EQ(Column(query, "TABN"), (std::vector<std::string>{"7", "7"}));
  EXPECT_EQ(Column(query, "PIB"), (std::vector<std::string>{"Шевченко Тарас", "Мар'яненко Мар'яна"}));
  EXPECT_EQ(query.FieldByName("DATR").DataType(), TFieldType::ftDate);
  query.First();
  EXPECT_EQ(query.FieldByName("DATR").Value(), Date(2013, 3, 9));
  EXPECT_EQ(FormatShortDate(query.FieldByName("DATR").AsDateTime()), "09.03.2013");
}

TEST_F(SourceFolderTest, CountQueriesOfTheSummary) {
  WriteKadr();
  WriteKlask({{5, "5-А", "П'ятий А", 28}, {7, "7-Б", "Сьомий", 20}});
  TQuery& kadr = Run("select count(*) qnt from kadr");
  EXPECT_EQ(kadr.FieldByName("QNT").AsString(), "4");
  EXPECT_EQ(kadr.FieldByName("qnt").DataType(), TFieldType::ftInteger);
  TQuery& klask = Run("select count(*) qnt from klask");
  EXPECT_EQ(klask.FieldByName("QNT").AsInteger(), 2);
}

TEST_F(SourceFolderTest, QueryFailuresAreEngineErrors) {
  WriteKadr();
  for (const char* sql : {"select * from nothing_here", "select nope from kadr", "selec 1"}) {
    SCOPED_TRACE(sql);
    TQuery query;
    query.SetDatabaseName(Folder());
    query.SQL().SetText(sql);
    EXPECT_THROW(query.Open(), EDBEngineError);
    EXPECT_FALSE(query.Active());
  }
  TQuery unknown;
  unknown.SetDatabaseName("NOSUCHDATABASE");
  unknown.SQL().SetText("select count(*) qnt from kadr");
  try {
    unknown.Open();
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.NativeError(), EDBEngineError::kUnknownDatabase);
  }
}

TEST_F(SourceFolderTest, OpenDatabaseIsFoundByItsNameWithoutRegardToCase) {
  WriteKadr();
  // The upper-cased name is no folder on this file system: only the open
  // database object can resolve it.
  TTable table;
  table.SetDatabaseName(UpperText(Folder()));
  table.SetTableName("kadr");
  {
    TDatabase database;
    database.SetDatabaseName(Folder());
    database.SetLoginPrompt(false);
    database.Open();
    EXPECT_TRUE(database.Connected());
    EXPECT_THROW(database.SetDatabaseName("other"), EDatabaseError);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 4);
    table.Close();
  }
  try {
    table.Open();
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.NativeError(), EDBEngineError::kUnknownDatabase);
  }
  TDatabase missing;
  missing.SetDatabaseName("Pupils");
  EXPECT_THROW(missing.Open(), EDBEngineError);
  EXPECT_FALSE(missing.Connected());
}

// Data-source access: a registered DBF data source resolves to its folder, and a
// table without a code page mark is read as CP866 there, as Windows-1251 through
// the folder.
class DataSourceTest : public SourceFolderTest {
 protected:
  void SetUp() override {
    DbfWriter writer(DbfWriter::kDBase3);
    writer.TextCodePage(CodePage::Cp866).Field("PIB", 'C', 20).Record({"Їжак Єва"});
    writer.Write(dir_ / "kadr.dbf");
    RegisterDataSource("ODBCTEST0000001", "DBF", dir_.Path().string());
  }

  void RegisterDataSource(const std::string& name, const std::string& type, const std::string& folder) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\ODBC\\ODBC.INI\\" + name, true));
    registry.WriteString("SourceDB", folder);
    registry.WriteString("SourceType", type);
  }

  std::string FirstName(const std::string& databaseName) {
    TTable table;
    table.SetDatabaseName(databaseName);
    table.SetTableName("kadr");
    table.Open();
    return table.FieldByName("PIB").AsString();
  }

  TempDir hiveDir_;
  ScopedEnv hive_{"NELT3MARVA_REGISTRY", (hiveDir_ / "user.reg").c_str()};
};

TEST_F(DataSourceTest, TablesOpenUnderTheDataSourceNameAsCp866) {
  EXPECT_EQ(FirstName("ODBCTEST0000001"), "Їжак Єва");
  EXPECT_NE(FirstName(Folder()), "Їжак Єва");

  TDatabase database;
  database.SetDatabaseName("ODBCTEST0000001");
  database.SetLoginPrompt(false);
  database.Open();
  EXPECT_EQ(database.Location().unmarkedText, TUnmarkedText::DosByText);
  TQuery query;
  query.SetDatabaseName("odbctest0000001");
  query.SQL().SetText("select pib from kadr where upper(pib) = 'ЇЖАК ЄВА'");
  query.Open();
  EXPECT_EQ(query.RecordCount(), 1);
}

TEST_F(DataSourceTest, DataSourcesThatAreNotDbfFoldersAreUnknown) {
  RegisterDataSource("ODBCORACLE", "ORACLE", dir_.Path().string());
  RegisterDataSource("ODBCGONE", "DBF", (dir_ / "gone").string());
  for (const char* name : {"ODBCORACLE", "ODBCGONE", "ODBCNEVER"}) {
    SCOPED_TRACE(name);
    try {
      FirstName(name);
      FAIL();
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.NativeError(), EDBEngineError::kUnknownDatabase);
    }
  }
}

}  // namespace

namespace {

// A whole-number field (N without decimals) holds what a whole number can be; any
// other value stops the opening with the message naming value, field, record, file.
TEST(TableWholeNumberTest, AValueAWholeNumberCannotBeIsRefusedNotRounded) {
  for (const char* stored : {"12.5", "1e308", "-1e19"}) {
    SCOPED_TRACE(stored);
    TempDir dir;
    DbfWriter writer(DbfWriter::kDBase3);
    writer.Field("TABN", 'N', 6).Record({7}).Record({Variant(std::string(stored))});
    writer.Write(dir / "kadr.dbf");
    TTable table;
    table.SetDatabaseName(dir.Path().string());
    table.SetTableName("kadr");
    try {
      table.Open();
      ADD_FAILURE() << "opened";
    } catch (const EDBEngineError& error) {
      EXPECT_EQ(error.Message(), std::string("Невірне значення \"") + stored + "\" поля \"TABN\" в записі 2 файлу \"" +
                                     (dir / "kadr.dbf").string() + "\": це не ціле число.");
    }
  }
  // A float that is a whole number is one.
  TempDir dir;
  DbfWriter writer(DbfWriter::kDBase3);
  writer.Field("TABN", 'N', 6).Record({Variant(std::string("12.0"))});
  writer.Write(dir / "kadr.dbf");
  TTable table;
  table.SetDatabaseName(dir.Path().string());
  table.SetTableName("kadr");
  table.Open();
  EXPECT_EQ(table.FieldByName("TABN").Value(), Variant(12));
}

}  // namespace
