#include "FuzzCorpus.h"

#include "SampleTables.h"
#include "core/DateTime.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

void WriteSeed(const std::filesystem::path& path, const DbfWriter& writer) {
  const std::string memo = writer.MemoBytes().substr(0, 0xFFFF);
  std::string bytes = writer.TableBytes() + memo;
  bytes += static_cast<char>((memo.size() >> 8) & 0xFF);
  bytes += static_cast<char>(memo.size() & 0xFF);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Variant Date(int year, int month, int day) { return Variant::FromDateTime(EncodeDate(year, month, day)); }

}  // namespace

void WriteFuzzCorpus(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  DbfWriter klask = KlaskWriter();
  klask.Record({5, "5-А", "П'ятий А", 28, 1, "Кабінет 205"}).Record({7, "7-Б", "Сьомий", Variant::Null(), 2, ""}, true);
  WriteSeed(folder / "klask", klask);

  DbfWriter kadr = KadrWriter(true);
  std::vector<Variant> pupil(33, Variant::Null());
  pupil[0] = 101;
  pupil[2] = "Мар'яненко Мар'яна";
  pupil[3] = Date(2011, 2, 3);
  pupil[30] = true;
  pupil[32] = "примітка\r\nдругий рядок";
  kadr.Record(pupil);
  WriteSeed(folder / "kadr", kadr);

  DbfWriter vfp(DbfWriter::kVisualFoxPro);
  vfp.CodePageMark(0x65)
      .Field("ID", 'I', 4)
      .Field("RATE", 'B', 8, 2)
      .Field("PRICE", 'Y', 8)
      .Field("STAMP", 'T', 8)
      .Field("NOTE", 'M', 4)
      .Field("NAME", 'C', 12, 0, true);
  vfp.Record({7, 2.5, 12.25, Variant::FromDateTime(EncodeDateTime({2024, 9, 1, 8, 30, 0, 0})), "Їжак", "Єва"});
  vfp.Record({-1, 0.0, 0.0, Variant::Null(), Variant::Null(), Variant::Null()});
  WriteSeed(folder / "vfp", vfp);

  for (auto version : {DbfWriter::kDBase3Memo, DbfWriter::kDBase4Memo}) {
    DbfWriter dbase(version);
    dbase.Field("NAME", 'C', 8).Field("TEXT", 'M', 10).Field("OK", 'L', 1).Field("SUMA", 'F', 10, 3);
    dbase.Record({"a", std::string(700, 'x'), true, 1.125}).Record({"b", "short", false, -2.0});
    WriteSeed(folder / (version == DbfWriter::kDBase3Memo ? "dbase3" : "dbase4"), dbase);
  }
}
