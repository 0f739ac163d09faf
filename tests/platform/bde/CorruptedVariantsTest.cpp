// A thousand corrupted variants of valid tables and memo files: each either reads
// or fails with an engine error, never anything else (and, built with the
// sanitizers, never a memory error).
#include "DbfWriter.h"
#include "TempDir.h"
#include "core/DateTime.h"
#include "core/Errors.h"
#include "platform/bde/DbfFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<DbfWriter> Fixtures() {
  std::vector<DbfWriter> fixtures;
  DbfWriter fox(DbfWriter::kFoxPro2Memo);
  fox.CodePageMark(0xC9).Field("KODKL", 'C', 5).Field("KOD", 'N', 2).Field("DATR", 'D', 8).Field("NOTE", 'M', 10);
  fox.Record({"5-А", 5, Variant::FromDateTime(EncodeDate(2013, 3, 9)), "примітка"})
      .Record({"7-Б", 7, Variant::Null(), std::string(300, 'z')}, true)
      .Record({"9-В", Variant::Null(), Variant::FromDateTime(EncodeDate(2001, 1, 1)), "ще"});
  fixtures.push_back(fox);

  DbfWriter vfp(DbfWriter::kVisualFoxPro);
  vfp.Field("ID", 'I', 4).Field("RATE", 'B', 8).Field("PRICE", 'Y', 8).Field("STAMP", 'T', 8).Field("NOTE", 'M', 4);
  vfp.Field("NAME", 'C', 10, 0, true).Field("OK", 'L', 1, 0, true);
  vfp.Record({1, 2.5, 3.25, Variant::FromDateTime(EncodeDate(2024, 9, 1)), "текст", "Їжак", true})
      .Record({2, 0.0, 0.0, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  fixtures.push_back(vfp);

  DbfWriter dbase(DbfWriter::kDBase4Memo);
  dbase.Field("NAME", 'C', 8).Field("TEXT", 'M', 10).Field("SUMA", 'F', 10, 3);
  dbase.Record({"a", std::string(700, 'x'), 1.125}).Record({"b", "short", -2.0});
  fixtures.push_back(dbase);
  return fixtures;
}

// One random damage: flipped bytes, a cut, or bytes appended.
void Damage(std::string& bytes, std::mt19937& random) {
  if (bytes.empty()) return;
  std::uniform_int_distribution<size_t> position(0, bytes.size() - 1);
  switch (random() % 4) {
    case 0: bytes.resize(position(random)); break;
    case 1: bytes += std::string(random() % 64, static_cast<char>(random())); break;
    default:
      for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
        bytes[position(random)] = static_cast<char>(random());
  }
}

TEST(CorruptedVariantsTest, EveryVariantReadsOrGivesAnEngineError) {
  TempDir dir;
  std::mt19937 random(20241);
  int failures = 0;
  int variants = 0;
  for (const DbfWriter& fixture : Fixtures()) {
    const std::string table = fixture.TableBytes();
    const std::string memo = fixture.MemoBytes();
    for (int i = 0; i < 340; ++i, ++variants) {
      std::string t = table;
      std::string m = memo;
      // Damage the header region more often: that is where sizes and pointers live.
      if (random() % 3 != 0) Damage(t, random);
      if (random() % 3 == 0) Damage(m, random);
      if (!t.empty() && random() % 2 == 0) t[random() % std::min<size_t>(t.size(), 64)] ^= 0x40;
      WriteFileBytes(dir / "v.dbf", t);
      WriteFileBytes(dir / "v.fpt", m);
      WriteFileBytes(dir / "v.dbt", m);
      try {
        DbfFile file(dir / "v.dbf", TUnmarkedText::Windows1251);
        for (uint32_t r = 0; r < file.RecordCount(); ++r) {
          if (file.IsDeleted(r)) continue;
          for (size_t f = 0; f < file.Fields().size(); ++f) file.Value(r, f);
        }
      } catch (const EDBEngineError& e) {
        ++failures;
        EXPECT_NE(std::string(e.what()).find((dir / "v.").string()), std::string::npos) << e.what();
      }
    }
  }
  // Most damage is noticed; a flipped byte inside a text value is not damage a
  // reader can see.
  EXPECT_GT(failures, variants / 3);
}

}  // namespace
