#include "TempDir.h"
#include "platform/doa/embedded/EmbeddedEngine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

// 100,000 rows, once through a prepared PL/SQL block that calls a package
// procedure with named arguments, once straight into SQLite, each in one
// transaction. The ratio of the two times is the engine's cost. The straight side
// hands back each row id as the procedure does, but the cheapest way SQLite has:
// a plain insert and sqlite3_last_insert_rowid (an insert with RETURNING runs
// through a table of its own), under the page cache the engine gives a session.
namespace {

constexpr int kRows = 100000;

const char* const kTable =
    "create table pupil (pupil_id varchar2(12) primary key, last_name varchar2(40) not null, "
    "first_name varchar2(40), sex_id number(1), note varchar2(200))";

void EngineInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TempDir dir;
    std::string path = (dir / "bench.db").string();
    EmbeddedEngine::CreateFile(path, "marva", "secret");
    EmbeddedEngine engine(path);
    engine.Logon("marva", "secret");
    engine.Prepare(kTable)->Execute();
    engine
        .Prepare(
            "create package pck_pupil as\n"
            "  procedure pupil_insert(o_doa__rowid out varchar2, i_pupil_id in varchar2, i_last_name in varchar2,\n"
            "                         i_first_name in varchar2 := null, i_sex_id in number, i_note in varchar2);\n"
            "end;")
        ->Execute();
    engine
        .Prepare(
            "create package body pck_pupil as\n"
            "  procedure pupil_insert(o_doa__rowid out varchar2, i_pupil_id in varchar2, i_last_name in varchar2,\n"
            "                         i_first_name in varchar2 := null, i_sex_id in number, i_note in varchar2) is\n"
            "  begin\n"
            "    insert into pupil (pupil_id, last_name, first_name, sex_id, note)\n"
            "    values (i_pupil_id, i_last_name, i_first_name, i_sex_id, i_note) returning rowid into o_doa__rowid;\n"
            "  end;\n"
            "end;")
        ->Execute();
    auto block = engine.Prepare(
        "begin\n"
        "  pck_pupil.pupil_insert(o_doa__rowid => :doa__rowid, i_pupil_id => :pupil_id, i_last_name => :last_name,\n"
        "                         i_first_name => :first_name, i_sex_id => :sex_id, i_note => :note);\n"
        "end;");
    state.ResumeTiming();
    for (int i = 0; i < kRows; ++i) {
      block->SetVariable("PUPIL_ID", "P" + std::to_string(i));
      block->SetVariable("LAST_NAME", "Прізвище");
      block->SetVariable("FIRST_NAME", "Ім'я");
      block->SetVariable("SEX_ID", i % 2);
      block->SetVariable("NOTE", "примітка до картки учня");
      block->Execute();
    }
    engine.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void RawSqliteInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TempDir dir;
    std::string path = (dir / "raw.db").string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA cache_size = -65536; create table pupil (pupil_id text primary "
                 "key, last_name text not null, "
                 "first_name text, sex_id numeric, note text)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into pupil values (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_int64 lastRowid = 0;
    for (int i = 0; i < kRows; ++i) {
      std::string id = "P" + std::to_string(i);
      sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, "Прізвище", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, "Ім'я", -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 4, i % 2);
      sqlite3_bind_text(insert, 5, "примітка до картки учня", -1, SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      lastRowid = sqlite3_last_insert_rowid(db);
      sqlite3_reset(insert);
    }
    benchmark::DoNotOptimize(lastRowid);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(EngineInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
