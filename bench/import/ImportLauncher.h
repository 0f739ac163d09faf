#pragma once

#include <sys/types.h>

#include <filesystem>

// The logon of the targets the bench makes.
inline constexpr const char* kBenchPassword = "Bench-Only-1";
inline constexpr const char* kBenchUser = "Admin";

struct ImportRun {
  double seconds = 0;
  long peakKilobytes = 0;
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

  // One import of the NELT3 folder `dir`/nelt3 into the embedded target `target`:
  // wall time as the bench sees it and the import's own peak resident size.
  ImportRun Run(const std::filesystem::path& dir, const std::filesystem::path& target);

 private:
  pid_t launcher_ = -1;
  int requests_ = -1;
  int replies_ = -1;
};
