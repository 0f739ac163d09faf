// nelt3-bde-scan FILE: decodes every value of a DBF table and prints how many, a
// whole-process figure to set beside `cat FILE` and a DBF converter.
#include "ScanTable.h"

#include "core/Errors.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: nelt3-bde-scan FILE.DBF\n", stderr);
    return 2;
  }
  try {
    const ScanResult result = ScanTable(argv[1]);
    std::printf("%llu records, %llu values, checksum %llu\n", static_cast<unsigned long long>(result.records),
                static_cast<unsigned long long>(result.values), static_cast<unsigned long long>(result.checksum));
  } catch (const Exception& e) {
    std::fprintf(stderr, "nelt3-bde-scan: %s\n", e.what());
    return 1;
  }
  return 0;
}
