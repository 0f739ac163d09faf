// Writes the sample NELT3 folder of the repository, or a large kadr table for
// measuring the reader, with the project's own DBF writer.
#include "FuzzCorpus.h"
#include "SampleTables.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  CLI::App app{"Writes NELT3 sample tables (klask.DBF, kadr.DBF)"};
  std::string folder;
  std::string largeKadr;
  std::string fuzzCorpus;
  uint32_t pupils = 1'000'000;
  app.add_option("--folder", folder, "Writes the sample folder (klask.DBF, kadr.DBF, kadr.FPT) here");
  app.add_option("--large-kadr", largeKadr, "Writes a large kadr table to this file instead");
  app.add_option("--pupils", pupils, "Records of the large kadr table");
  app.add_option("--fuzz-corpus", fuzzCorpus, "Writes seed inputs for the DBF fuzz target to this folder");
  CLI11_PARSE(app, argc, argv);
  try {
    if (!folder.empty()) WriteSampleFolder(folder);
    if (!largeKadr.empty()) WriteLargeKadr(largeKadr, pupils);
    if (!fuzzCorpus.empty()) WriteFuzzCorpus(fuzzCorpus);
    if (folder.empty() && largeKadr.empty() && fuzzCorpus.empty()) {
      std::fputs("nothing to do: give --folder, --large-kadr or --fuzz-corpus\n", stderr);
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nelt3-make-samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
