// `nelt3-existing-pupils-bench [--existing E] [--pupils N] [--runs R] [--varied-names]
// [--baseline-cli PATH]`: what each pupil already in the target costs an import.
// The same small district of N pupils is imported through `nelt3-marva-cli import`
// into a target holding E pupils and into one holding 2E, R times each, taking
// turns; the differences of the medians (wall and processor time) and of the
// largest peak resident sizes, divided by E, are the cost of one existing pupil:
// the select that reads it, the row the pupils' data object caches for it and its
// share of the card-number index. --varied-names gives the existing pupils and
// their parents names, addresses and phones that change from one pupil to the
// next, as a district's do, instead of the same ones for everyone. With
// --baseline-cli another build of the command line takes its turns beside the one
// built with the bench, on the same targets, and both are printed.
#include "DistrictTarget.h"
#include "ImportLauncher.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kClasses = 100;

struct Target {
  int existing = 0;
  fs::path dir, untouched;
};

// The runs of one command line into one target.
struct Figures {
  std::vector<double> wall, cpu;
  long peakKilobytes = 0;
};

Target Prepare(const fs::path& work, int pupils, int existing, TExistingNames names) {
  Target target{existing, work / ("existing-" + std::to_string(existing)), {}};
  PrepareDistrict(target.dir, pupils, kClasses, existing, names);
  target.untouched = target.dir / "untouched.db";
  fs::copy_file(target.dir / "marva.db", target.untouched);
  return target;
}

void RunOnce(TImportLauncher& launcher, const std::string& cli, const Target& target, int pupils, Figures& figures) {
  const fs::path db = target.dir / "marva.db";
  CopyTarget(target.untouched, db);
  const ImportRun run = launcher.Run(target.dir, EmbeddedConnect(db), cli);
  CheckDistrictWritten(db, pupils, kClasses, target.existing);
  figures.wall.push_back(run.seconds);
  figures.cpu.push_back(run.cpuSeconds);
  figures.peakKilobytes = std::max(figures.peakKilobytes, run.peakKilobytes);
}

void Print(const std::string& cli, const Target& small, const Figures& smallRuns, const Target& large,
           const Figures& largeRuns) {
  std::printf("%s\n", cli.c_str());
  for (const auto& [target, f] : {std::pair{&small, &smallRuns}, std::pair{&large, &largeRuns}})
    std::printf("  %8d existing: import %6.3f s wall, %6.3f s processor (medians), peak %7.1f MB\n", target->existing,
                Median(f->wall), Median(f->cpu), f->peakKilobytes / 1024.0);
  const int more = large.existing - small.existing;
  std::printf("  each existing pupil: %.2f us wall, %.2f us processor, %.0f bytes of peak resident memory\n",
              (Median(largeRuns.wall) - Median(smallRuns.wall)) * 1e6 / more,
              (Median(largeRuns.cpu) - Median(smallRuns.cpu)) * 1e6 / more,
              static_cast<double>(largeRuns.peakKilobytes - smallRuns.peakKilobytes) * 1024.0 / more);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the bench allocates anything, so that an import's peak memory is its own.
  TImportLauncher launcher;
  CLI::App app{"What each pupil already in the target costs an import through nelt3-marva-cli"};
  int existing = 100'000;
  int pupils = 1'000;
  int runs = 5;
  bool varied = false;
  std::string baseline;
  std::string work = (fs::temp_directory_path() / "nelt3-existing-pupils-bench").string();
  app.add_option("--existing", existing, "Pupils in the smaller target (the larger holds twice as many)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--pupils", pupils, "Pupils of the district imported")->capture_default_str();
  app.add_option("--runs", runs, "Imports into each target")->capture_default_str()->check(CLI::Range(1, 99));
  app.add_option("--work", work, "Folder for the targets and the NELT3 folders")->capture_default_str();
  app.add_flag("--varied-names", varied, "Names, addresses and phones that change from one existing pupil to the next");
  app.add_option("--baseline-cli", baseline, "Another nelt3-marva-cli to run beside the one built with the bench");
  CLI11_PARSE(app, argc, argv);
  try {
    const TExistingNames names = varied ? TExistingNames::Varied : TExistingNames::Repeated;
    const Target small = Prepare(work, pupils, existing, names);
    const Target large = Prepare(work, pupils, 2 * existing, names);
    const std::string built = NELT3_CLI;
    std::vector<std::string> clis = {built};
    if (!baseline.empty()) clis.insert(clis.begin(), baseline);
    std::vector<Figures> smallRuns(clis.size()), largeRuns(clis.size());
    for (int run = 0; run < runs; ++run) {
      for (size_t c = 0; c < clis.size(); ++c) {
        RunOnce(launcher, clis[c], small, pupils, smallRuns[c]);
        RunOnce(launcher, clis[c], large, pupils, largeRuns[c]);
      }
    }
    for (size_t c = 0; c < clis.size(); ++c) Print(clis[c], small, smallRuns[c], large, largeRuns[c]);
  } catch (const std::exception& error) {
    std::cerr << "nelt3-existing-pupils-bench: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
