// Locating rows in a large client cache by an equality filter, the way the pupil
// import checks each source record's card number against every pupil of the
// target: 10,000 lookups, each followed by an insert for a number not found, over
// caches of different sizes. The first lookup builds the index over the cache
// (once, linear in its size); with the index built beforehand ("warm") the time
// of the 10,000 lookups should not grow with the cache.

#include "SqliteTestDriver.h"
#include "TempDir.h"
#include "platform/db/FilterExpression.h"
#include "platform/doa/OracleDataSet.h"
#include "platform/doa/OracleSession.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLookups = 10000;

void FillPupils(TOracleSession& session, int count) {
  TOracleQuery create(&session);
  create.SetText(
      "create table pupil (pupil_id varchar2(12) not null, anketa_code varchar2(20), last_name varchar2(30) not "
      "null)");
  create.Execute();
  TOracleQuery insert(&session);
  insert.SetText("insert into pupil values (:id, :code, 'Surname')");
  insert.DeclareVariable("id", TOracleVarType::otString);
  insert.DeclareVariable("code", TOracleVarType::otString);
  for (int i = 0; i < count; ++i) {
    insert.SetVariable("id", Variant(int64_t{i}));
    insert.SetVariable("code", Variant("K" + std::to_string(i * 2)));  // even numbers only
    insert.Execute();
  }
  session.Commit();
}

void BM_LocateByCardNumber(benchmark::State& state) {
  RegisterSqliteTestDriver();
  TempDir dir;
  TOracleSession session;
  session.LogonDatabase = "sqlite:" + (dir / "bench.db").string();
  session.Connect();
  const int cached = static_cast<int>(state.range(0));
  const bool warm = state.range(1) != 0;
  FillPupils(session, cached);
  TOracleDataSet pupils(&session);
  pupils.SQL().SetText("select rowid, p.* from pupil p");
  pupils.CachedUpdates = true;
  pupils.LockingMode = TLockingMode::lmNone;
  int found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pupils.Close();
    pupils.Open();
    if (warm) {
      pupils.SetFilter("ANKETA_CODE = 'none'");
      pupils.SetFiltered(true);
      benchmark::DoNotOptimize(pupils.IsEmpty());
    }
    state.ResumeTiming();
    for (int i = 0; i < kLookups; ++i) {
      // Spread over the whole cache; every second number is not there yet.
      const std::string code = "K" + std::to_string(static_cast<long long>(i) * cached / kLookups);
      pupils.SetFiltered(false);
      pupils.SetFilter("ANKETA_CODE = " + QuotedFilterLiteral(code));
      pupils.SetFiltered(true);
      if (!pupils.IsEmpty()) {
        ++found;
        continue;
      }
      pupils.Insert();
      pupils.FieldByName("PUPIL_ID").SetAsString("N" + std::to_string(i));
      pupils.FieldByName("ANKETA_CODE").SetAsString(code);
      pupils.FieldByName("LAST_NAME").SetAsString("New");
      pupils.Post();
    }
  }
  benchmark::DoNotOptimize(found);
  state.counters["cached_rows"] = cached;
  state.counters["lookups_per_s"] = benchmark::Counter(
      static_cast<double>(kLookups) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LocateByCardNumber)
    ->ArgsProduct({{20000, 50000, 200000}, {0, 1}})
    ->ArgNames({"cached", "warm"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
