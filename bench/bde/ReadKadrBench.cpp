// Reading a kadr table of 1,000,000 pupils: every visible record, every field
// decoded. The table is written once to the temporary folder (or taken from
// NELT3_BENCH_KADR) and read from the page cache, as `cat` would read it.
#include "SampleTables.h"
#include "ScanTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr uint32_t kPupils = 1'000'000;

std::filesystem::path KadrFile() {
  if (const char* given = std::getenv("NELT3_BENCH_KADR")) return given;
  const auto path = std::filesystem::temp_directory_path() / "nelt3-bench-kadr-1000000.DBF";
  if (!std::filesystem::exists(path)) WriteLargeKadr(path, kPupils);
  return path;
}

void BM_ReadKadr(benchmark::State& state) {
  const auto path = KadrFile();
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  ScanResult result;
  for (auto _ : state) {
    result = ScanTable(path);
    benchmark::DoNotOptimize(result.checksum);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["records"] = static_cast<double>(result.records);
}
BENCHMARK(BM_ReadKadr)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
