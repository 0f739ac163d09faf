#include "TempDir.h"
#include "platform/doa/odbc/OdbcDriver.h"

#include <benchmark/benchmark.h>

#include <string>

// 10,000 rows through the ODBC backend and the SQLite ODBC driver in one
// transaction: once with one statement prepared and executed again and again,
// once preparing each row's statement anew. The ratio is what reuse saves.
namespace {

constexpr int kRows = 10000;

std::unique_ptr<IDriverConnection> Connect(const TempDir& dir) {
  auto connection = MakeOdbcDriver()->Connect(
      {"tester", "", std::string("DRIVER=") + NELT3_SQLITE_ODBC_DRIVER + ";Database=" + (dir / "bench.db").string()});
  std::vector<TBindVariable> none;
  connection->Prepare("create table pupil (id number(9) not null, last_name varchar2(40), born date)")->Execute(none);
  return connection;
}

std::vector<TBindVariable> Row(int i) {
  return {{"ID", TOracleVarType::otInteger, Variant(int64_t{i})},
          {"LAST_NAME", TOracleVarType::otString, Variant("Прізвище")},
          {"BORN", TOracleVarType::otDate, Variant::FromDateTime(40000 + i % 3000)}};
}

const char* const kInsert = "insert into pupil (id, last_name, born) values (:id, :last_name, :born)";

void InsertRows(benchmark::State& state, bool prepareEachRow) {
  for (auto _ : state) {
    state.PauseTiming();
    TempDir dir;
    auto connection = Connect(dir);
    state.ResumeTiming();
    auto statement = connection->Prepare(kInsert);
    for (int i = 0; i < kRows; ++i) {
      if (prepareEachRow) statement = connection->Prepare(kInsert);
      std::vector<TBindVariable> binds = Row(i);
      statement->Execute(binds);
    }
    connection->Commit();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void OdbcInsertPreparedOnce(benchmark::State& state) { InsertRows(state, false); }
BENCHMARK(OdbcInsertPreparedOnce)->Unit(benchmark::kMillisecond);

void OdbcInsertPreparedEachTime(benchmark::State& state) { InsertRows(state, true); }
BENCHMARK(OdbcInsertPreparedEachTime)->Unit(benchmark::kMillisecond);

}  // namespace
