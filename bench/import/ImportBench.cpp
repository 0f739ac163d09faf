// `nelt3-import-bench [--pupils N] [--classes C] [--existing E] [--work DIR]`: a
// generated district of N pupils in C classes imported end to end through the
// built `nelt3-marva-cli import` into a fresh embedded target that already holds
// E pupils (with parents and states, in the classes of the previous study year),
// beside the same pupil, parent, privilege and state rows inserted straight into a
// copy of that target with SQLite in one transaction. "The same rows" are the rows
// the import wrote, read back, keys and all; rows made up by the bench with
// sequential keys are timed too, for comparison with earlier figures (each time the
// median of three runs; the peak memory is the largest of the three imports, each
// the import's own). The lower bound the import is held to is those rows plus the
// new keys it must make, timed on one core. Runs the district at half size too, to
// see how the time grows. Prints pupils per second, the command's peak memory and
// the ratios. With --through-odbc-driver the same import also runs three times
// through unixODBC and the project's ODBC driver (`Driver=...;Database=FILE`),
// taking turns with the embedded path, and the ratio of the medians is printed.
#include "BenchSqlite.h"
#include "DistrictTables.h"
#include "DistrictTarget.h"
#include "ImportLauncher.h"
#include "ImportedRows.h"

#include "shared/GostHash.h"
#include "shared/RandomCore.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Rows shaped as an import of the district writes them, with sequential keys
// (which fill each index at its end, where the import's random keys land anywhere),
// in one transaction.
double InsertStraight(const fs::path& target, int pupils, int classes) {
  Sqlite db(target);
  db.UseSessionPageCache();
  const Clock::time_point start = Clock::now();
  db.Exec("begin");
  PupilRows rows(db);
  for (int i = 0; i < pupils; ++i) {
    const int parents = i % 50 == 0 ? 3 : 2;
    const int privilege = i % 10 == 0 ? 7 + (i / 10) % 3 : 0;
    rows.Add('n', i, Key('e', i % classes), std::to_string(i + 1), parents, privilege, 800'000'000'000LL + 2LL * i);
  }
  db.Exec("commit");
  return SecondsSince(start);
}

// The four new keys of every pupil as the import makes them (a 12-character text of
// a generator stirred with the high-resolution counter), one after another on this
// thread: the part of the import's work that no faster insert can save.
double KeySeconds(int pupils) {
  InitialiseGostHash();
  TRandomCore core(HighResolutionCounter);
  const Clock::time_point start = Clock::now();
  size_t characters = 0;
  for (int i = 0; i < 4 * pupils; ++i) characters += core.GetRandomString(TRandomCore::kKeyLength).size();
  if (characters != 4 * static_cast<size_t>(pupils) * TRandomCore::kKeyLength)
    throw std::runtime_error("a key came out short");
  return SecondsSince(start);
}

struct SizeResult {
  int pupils = 0;
  ImportRun import;
  double driverSeconds = 0;  // through the ODBC driver; 0 when not asked for
  double sameRowsSeconds = 0;
  double madeUpRowsSeconds = 0;
  double keySeconds = 0;
};

// A fresh target holding the existing pupils and the district's NELT3 folder beside it.
fs::path PrepareSize(const fs::path& work, int pupils, int classes, int existing) {
  const fs::path dir = work / ("district-" + std::to_string(pupils));
  PrepareDistrict(dir, pupils, classes, existing);
  return dir;
}

SizeResult RunSize(TImportLauncher& launcher, const fs::path& work, int pupils, int classes, int existing,
                   bool throughDriver) {
  const fs::path dir = PrepareSize(work, pupils, classes, existing);
  WriteOdbcIni(dir);
  const fs::path target = dir / "marva.db";
  const fs::path untouched = dir / "untouched.db";
  fs::copy_file(target, untouched);

  SizeResult result;
  result.pupils = pupils;
  // A run takes seconds and varies with the machine's load: the import and both
  // straight inserts are timed three times each, taking turns, each into a copy of
  // the target as it was before, and the medians are compared.
  std::vector<ImportRun> imports;
  std::vector<double> sameRuns;
  std::vector<double> madeUpRuns;
  std::vector<double> keyRuns;
  std::vector<double> driverRuns;
  const fs::path straight = dir / "straight.db";
  for (int run = 0; run < 3; ++run) {
    if (throughDriver) {
      CopyTarget(untouched, target);
      driverRuns.push_back(launcher.Run(dir, DriverConnect(target)).seconds);
      CheckDistrictWritten(target, pupils, classes, existing);
    }
    CopyTarget(untouched, target);
    imports.push_back(launcher.Run(dir, EmbeddedConnect(target)));
    CheckDistrictWritten(target, pupils, classes, existing);
    // The rows of this very import, its keys included: the yardstick the import is held to.
    const TImportedRows written(target, untouched);
    if (written.RowCount() !=
        static_cast<size_t>(3 * pupils + DistrictParentRows(pupils) + DistrictPrivilegeRows(pupils)))
      throw std::runtime_error("the rows the import wrote were not all read back");
    CopyTarget(untouched, straight);
    sameRuns.push_back(written.InsertStraight(straight));
    CopyTarget(untouched, straight);
    madeUpRuns.push_back(InsertStraight(straight, pupils, classes));
    keyRuns.push_back(KeySeconds(pupils));
  }
  std::sort(imports.begin(), imports.end(),
            [](const ImportRun& a, const ImportRun& b) { return a.seconds < b.seconds; });
  result.import = imports[1];
  for (const ImportRun& run : imports)
    result.import.peakKilobytes = std::max(result.import.peakKilobytes, run.peakKilobytes);
  result.sameRowsSeconds = Median(sameRuns);
  result.madeUpRowsSeconds = Median(madeUpRuns);
  result.keySeconds = Median(keyRuns);
  if (throughDriver) result.driverSeconds = Median(driverRuns);
  return result;
}

void Print(const SizeResult& r) {
  std::printf("%7d pupils: import %8.2f s (%7.0f pupils/s), peak %6.1f MB\n", r.pupils, r.import.seconds,
              r.pupils / r.import.seconds, r.import.peakKilobytes / 1024.0);
  std::printf("    straight SQLite, the rows this import wrote:        %6.2f s; ratio %5.1fx\n", r.sameRowsSeconds,
              r.import.seconds / r.sameRowsSeconds);
  std::printf("    straight SQLite, made-up rows with sequential keys: %6.2f s; ratio %5.1fx\n", r.madeUpRowsSeconds,
              r.import.seconds / r.madeUpRowsSeconds);
  const double lowerBound = r.sameRowsSeconds + r.keySeconds;
  std::printf("    the keys, four a pupil, made on one core:           %6.2f s\n", r.keySeconds);
  std::printf("    lower bound (the rows this import wrote + the keys): %5.2f s; ratio %5.1fx\n", lowerBound,
              r.import.seconds / lowerBound);
  if (r.driverSeconds > 0)
    std::printf("    through unixODBC and the project's ODBC driver:     %6.2f s; ratio to embedded %4.2fx\n",
                r.driverSeconds, r.driverSeconds / r.import.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the bench allocates anything, so that an import's peak memory is its own.
  TImportLauncher launcher;
  CLI::App app{"Whole imports of a generated district through nelt3-marva-cli, beside straight SQLite inserts"};
  int pupils = 50'000;
  int classes = 2'000;
  int existing = 200'000;
  std::string work = (fs::temp_directory_path() / "nelt3-import-bench").string();
  app.add_option("--pupils", pupils, "Pupils of the district")->capture_default_str();
  app.add_option("--classes", classes, "Classes of the district (at most 2970)")->capture_default_str();
  app.add_option("--existing", existing, "Pupils the target holds already")->capture_default_str();
  app.add_option("--work", work, "Folder for the targets and the NELT3 folders")->capture_default_str();
  bool prepareOnly = false;
  app.add_flag("--prepare-only", prepareOnly,
               "Only make the full-size target and NELT3 folder, to run or profile the import by hand");
  bool throughDriver = false;
  app.add_flag("--through-odbc-driver", throughDriver,
               "Also import through unixODBC and the project's ODBC driver, and compare");
  CLI11_PARSE(app, argc, argv);
  try {
    if (prepareOnly) {
      std::printf("%s\n", PrepareSize(work, pupils, classes, existing).c_str());
      return 0;
    }
    const SizeResult half = RunSize(launcher, work, pupils / 2, classes, existing, throughDriver);
    Print(half);
    const SizeResult full = RunSize(launcher, work, pupils, classes, existing, throughDriver);
    Print(full);
    std::printf("time for %d pupils / time for %d: %.2fx (linear: 2.0x)\n", pupils, pupils / 2,
                full.import.seconds / half.import.seconds);
  } catch (const std::exception& error) {
    std::cerr << "nelt3-import-bench: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
