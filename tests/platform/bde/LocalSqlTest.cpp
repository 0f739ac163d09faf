#include "DbfWriter.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "platform/bde/LocalSql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// One engine running several statements over the same tables: each statement
// fills only the columns it reads, so these check that a later statement that
// reads more, writes, or follows a failed one sees the whole table all the same.
class LocalSqlEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfWriter klask(DbfWriter::kDBase3);
    klask.CodePageMark(0xC9)
        .Field("KOD", 'N', 2)
        .Field("KODKL", 'C', 5)
        .Field("NAIMKL", 'C', 20)
        .Field("KOLVO", 'N', 3);
    klask.Record({5, "5-А", "П'ятий А", 28})
        .Record({7, "7-б", "Сьомий", 20})
        .Record({6, "6-В", "Видалений", 1}, true)
        .Record({9, Variant::Null(), "Без коду", Variant::Null()})
        .Record({1, "1-Ґ", "Перший", 30});
    klask.Write(dir_ / "klask.DBF");

    DbfWriter kadr(DbfWriter::kFoxPro2Memo);
    kadr.CodePageMark(0xC9).Field("TABN", 'N', 6).Field("KLAS", 'C', 5).Field("PIB", 'C', 30).Field("DATR", 'D', 8);
    kadr.Record({3, "5-А", "Бондар Андрій", Variant::FromDateTime(EncodeDate(2013, 5, 1))})
        .Record({4, "1-Ґ", "Ґудзь Ігор", Variant::Null()})
        .Record({8, "5-А", "Їжак Єва", Variant::FromDateTime(EncodeDate(2012, 2, 29))});
    kadr.Write(dir_ / "kadr.DBF");
  }

  // Every row of a result as its values' texts joined by "|" ("null" for none).
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    for (const auto& row : engine_.Run(sql).rows) {
      std::string text;
      for (const Variant& value : row) text += (text.empty() ? "" : "|") + (value.IsNull() ? "null" : value.AsText());
      rows.push_back(text);
    }
    return rows;
  }

  TempDir dir_;
  LocalSqlEngine engine_{TSourceLocation{dir_.Path(), CodePage::Windows1251}};
};

const Lines kWholeKlask = {"1|5|5-А|П'ятий А|28", "2|7|7-б|Сьомий|20", "3|9|null|Без коду|null", "4|1|1-Ґ|Перший|30"};

TEST_F(LocalSqlEngineTest, LaterStatementsThatReadMoreColumnsSeeThemAll) {
  EXPECT_EQ(Rows("select count(*) from klask"), Lines{"4"});
  EXPECT_EQ(Rows("select kodkl from klask where kolvo > 20 order by kod"), (Lines{"1-Ґ", "5-А"}));
  EXPECT_EQ(Rows("select upper(kodkl) from klask where kodkl is not null order by rowid"),
            (Lines{"5-А", "7-Б", "1-Ґ"}));
  // The rows keep the order and numbering of the file, deleted records left out.
  EXPECT_EQ(Rows("select rowid, * from klask"), kWholeKlask);
  EXPECT_EQ(Rows("select rowid, kod, kodkl, naimkl, kolvo from klask"), kWholeKlask);
}

TEST_F(LocalSqlEngineTest, ColumnsOfEachTableOfAJoinAreFilled) {
  EXPECT_EQ(Rows("select kd.pib, kl.naimkl from kadr kd, klask kl where kl.kodkl = kd.klas order by kd.tabn"),
            (Lines{"Бондар Андрій|П'ятий А", "Ґудзь Ігор|Перший", "Їжак Єва|П'ятий А"}));
  EXPECT_EQ(Rows("select kd.tabn, kd.datr is null, kl.kolvo from kadr kd join klask kl on kl.kodkl = kd.klas "
                 "order by kd.tabn"),
            (Lines{"3|0|28", "4|1|30", "8|0|28"}));
}

TEST_F(LocalSqlEngineTest, WhatAStatementChangesIsKeptByLaterOnes) {
  EXPECT_EQ(Rows("select kodkl from klask where kod = 5"), Lines{"5-А"});
  Rows("update klask set naimkl = 'Змінений' where kod = 7");
  Rows("insert into klask (kod, kodkl) values (11, '11-А')");
  EXPECT_EQ(Rows("select naimkl from klask where kod = 7"), Lines{"Змінений"});
  EXPECT_EQ(Rows("select kod, kodkl, naimkl, kolvo from klask order by rowid"),
            (Lines{"5|5-А|П'ятий А|28", "7|7-б|Змінений|20", "9|null|Без коду|null", "1|1-Ґ|Перший|30",
                   "11|11-А|null|null"}));
}

TEST_F(LocalSqlEngineTest, ATableNamedByAFailedStatementIsFilledByTheNextOne) {
  EXPECT_THROW(engine_.Run("select nope from klask"), EDBEngineError);
  EXPECT_THROW(engine_.Run("select kodkl from klask where"), EDBEngineError);
  EXPECT_EQ(Rows("select count(*) from klask"), Lines{"4"});
  EXPECT_EQ(Rows("select rowid, * from klask"), kWholeKlask);
}

}  // namespace
