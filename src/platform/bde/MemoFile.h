#pragma once

#include "platform/bde/MappedFile.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

// The memo file beside a table: .FPT of FoxPro (big-endian header, typed blocks
// with their length) or .DBT of dBase (III: text up to an end mark; IV: blocks
// with a length header).
class MemoFile {
 public:
  enum class Format { Fpt, Dbt };

  // Reads and checks the header; throws EDBEngineError naming the file.
  MemoFile(const std::filesystem::path& path, Format format);

  const std::filesystem::path& Path() const { return path_; }
  // The bytes of the memo that starts at `block`. A block outside the file or a
  // length that runs past its end throws EDBEngineError naming the memo file.
  std::string_view Read(uint64_t block) const;

 private:
  std::string_view ReadFpt(uint64_t offset, uint64_t block) const;
  std::string_view ReadDbt(uint64_t offset, uint64_t block) const;

  std::filesystem::path path_;
  MappedFile file_;
  Format format_;
  uint32_t blockSize_ = 512;
};
