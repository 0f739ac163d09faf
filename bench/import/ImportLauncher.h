#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// The logon of the targets the bench makes.
inline constexpr const char* kBenchPassword = "Bench-Only-1";
inline constexpr const char* kBenchUser = "Admin";

// The target `target` opened by the embedded backend, or through unixODBC and the
// project's ODBC driver registered in ini files in `dir` (WriteOdbcIni).
std::string EmbeddedConnect(const std::filesystem::path& target);
std::string DriverConnect(const std::filesystem::path& target);
void WriteOdbcIni(const std::filesystem::path& dir);

struct ImportRun {
  double seconds = 0;
  long peakKilobytes = 0;
  double cpuSeconds = 0;  // the import's own, user and system
};

// Starts each `nelt3-marva-cli import` of the bench from a small process forked
// before the bench has grown. A child's peak resident size starts from the pages
// of the process it was forked from, so an import forked from the bench itself
// would report the bench's own high-water mark (the seeded rows, the rows read
// back) instead of its own.
class TImportLauncher {
 public:
  TImportLauncher();
  ~TImportLauncher();
  TImportLauncher(const TImportLauncher&) = delete;
  TImportLauncher& operator=(const TImportLauncher&) = delete;

  // One import of the NELT3 folder `dir`/nelt3 into the target `connect` (unixODBC
  // reads the ini files in `dir`) by the command line `cli` ("": the one built with
  // the bench): wall time as the bench sees it, the import's own processor time and
  // peak resident size.
  ImportRun Run(const std::filesystem::path& dir, const std::string& connect, const std::string& cli = {});

 private:
  pid_t launcher_ = -1;
  int requests_ = -1;
  int replies_ = -1;
};

// The middle of the figures of several runs: what one run takes, unmoved by an odd one.
double Median(std::vector<double> values);
