#include "DbfWriter.h"
#include "RowText.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "platform/bde/LocalSql.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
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

  Lines Rows(const std::string& sql) { return JoinedRows(engine_.Run(sql).rows); }

  TempDir dir_;
  LocalSqlEngine engine_{TSourceLocation{dir_.Path(), TUnmarkedText::Windows1251}};
};

const Lines kWholeKlask = {"1|5|5-А|П'ятий А|28", "2|7|7-б|Сьомий|20", "3|9|<null>|Без коду|<null>",
                           "4|1|1-Ґ|Перший|30"};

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
            (Lines{"5|5-А|П'ятий А|28", "7|7-б|Змінений|20", "9|<null>|Без коду|<null>", "1|1-Ґ|Перший|30",
                   "11|11-А|<null>|<null>"}));
}

TEST_F(LocalSqlEngineTest, ATableNamedByAFailedStatementIsFilledByTheNextOne) {
  EXPECT_THROW(engine_.Run("select nope from klask"), EDBEngineError);
  EXPECT_THROW(engine_.Run("select kodkl from klask where"), EDBEngineError);
  EXPECT_EQ(Rows("select count(*) from klask"), Lines{"4"});
  EXPECT_EQ(Rows("select rowid, * from klask"), kWholeKlask);
}

TEST_F(LocalSqlEngineTest, StatementsThatCallUpperSeeEveryRowAlsoAfterAChange) {
  EXPECT_EQ(Rows("select kod from klask where upper(kodkl) = '7-Б'"), Lines{"7"});
  EXPECT_EQ(Rows("select kod from klask where upper(kodkl) >= '5' order by rowid"), (Lines{"5", "7"}));
  Rows("update klask set kodkl = '9-я' where kod = 5");
  EXPECT_EQ(Rows("select kod, kodkl from klask where upper(kodkl) = upper('9-Я')"), Lines{"5|9-я"});
  EXPECT_EQ(Rows("select count(*) from klask where upper(kodkl) is null"), Lines{"1"});
}

// The duplicate-code check over a class table with many codes that differ only in
// case: its rows are every pair of a class with a partner of the same code (case
// aside) that differs in name or count, in the order of the file's classes, as a
// loop over each class and within it over every other would list them.
TEST(LocalSqlDuplicateCodes, RowsComeInTheOrderOfTheClassesOfTheFile) {
  struct Class {
    std::optional<std::string> code;
    std::string name;
    std::optional<int> count;
    bool deleted = false;
  };
  const std::vector<std::string> codes = {"5-А", "5-а", "7-Б", "7-б", "1-Ґ", "1-ґ", "2-Є", "2-є", "9-I", "9-i", "10-Ї"};
  std::mt19937 random(7);
  std::vector<Class> classes;
  for (int i = 0; i < 400; ++i) {
    Class c;
    if (random() % 20 != 0) c.code = codes[random() % codes.size()];
    c.name = "клас " + std::to_string(random() % 3);
    if (random() % 10 != 0) c.count = 20 + static_cast<int>(random() % 3);
    c.deleted = random() % 25 == 0;
    classes.push_back(c);
  }
  TempDir dir;
  DbfWriter writer(DbfWriter::kDBase3);
  writer.CodePageMark(0xC9).Field("KODKL", 'C', 5).Field("NAIMKL", 'C', 20).Field("KOLVO", 'N', 3);
  for (const Class& c : classes)
    writer.Record({c.code ? Variant(*c.code) : Variant::Null(), c.name, c.count ? Variant(*c.count) : Variant::Null()},
                  c.deleted);
  writer.Write(dir / "klask.DBF");

  Lines expected;
  for (const Class& kl : classes) {
    for (const Class& k : classes) {
      if (kl.deleted || k.deleted || !kl.code || !k.code || UpperText(*kl.code) != UpperText(*k.code)) continue;
      // SQL's logic: a comparison with a null count is unknown, and so is the "or" unless the names differ.
      if (kl.name != k.name || (kl.count && k.count && *kl.count != *k.count))
        expected.push_back(*kl.code + "|" + (kl.count ? std::to_string(*kl.count) : "<null>"));
    }
  }
  ASSERT_GT(expected.size(), 1000u);

  LocalSqlEngine engine(TSourceLocation{dir.Path(), TUnmarkedText::Windows1251});
  const Lines rows =
      JoinedRows(engine
                     .Run("select kl.kodkl, kl.kolvo\r\n              from klask kl,\r\n                   "
                          "klask k\r\n     where upper(k.kodkl) = upper(kl.kodkl)\r\n       and (kl.naimkl <> "
                          "k.naimkl or k.kolvo <> kl.kolvo)")
                     .rows);
  EXPECT_EQ(rows, expected);

  // Filled in batches, the visible classes are numbered 1, 2, ... in file order.
  std::string visibleCodes;
  int visible = 0;
  for (const Class& c : classes)
    if (!c.deleted) visibleCodes += std::to_string(++visible) + "=" + c.code.value_or("-") + ";";
  std::string numberedCodes;
  for (const auto& row : engine.Run("select rowid, kodkl from klask order by rowid").rows)
    numberedCodes += row[0].AsText() + "=" + (row[1].IsNull() ? "-" : row[1].AsText()) + ";";
  EXPECT_EQ(numberedCodes, visibleCodes);
}

}  // namespace
