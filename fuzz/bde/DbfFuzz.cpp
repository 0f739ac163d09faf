// libFuzzer target over the DBF reader: the input is a table file and, after it,
// a memo file; the last two bytes say how long the memo part is. Every value of
// every visible record is read in both access modes; an engine error is a fine
// answer, anything else (a crash, a sanitizer report, another exception) is a find.
#include "core/Errors.h"
#include "platform/bde/DbfFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void WriteWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::path("/dev/shm") / ("nelt3-dbf-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t memoLength = 0;
  if (input.size() >= 2)
    memoLength = (static_cast<unsigned char>(input[input.size() - 2]) << 8) |
                 static_cast<unsigned char>(input[input.size() - 1]);
  const std::string_view body = input.substr(0, input.size() >= 2 ? input.size() - 2 : input.size());
  memoLength = std::min(memoLength, body.size());
  const auto table = WorkFolder() / "t.dbf";
  WriteWhole(table, body.substr(0, body.size() - memoLength));
  WriteWhole(WorkFolder() / "t.fpt", body.substr(body.size() - memoLength));
  std::filesystem::copy_file(WorkFolder() / "t.fpt", WorkFolder() / "t.dbt",
                             std::filesystem::copy_options::overwrite_existing);
  for (TUnmarkedText unmarked : {TUnmarkedText::Windows1251, TUnmarkedText::DosByText}) {
    try {
      const DbfFile file(table, unmarked);
      DbfValue value;
      for (uint32_t r = 0; r < file.RecordCount(); ++r) {
        if (file.IsDeleted(r)) continue;
        for (size_t f = 0; f < file.Fields().size(); ++f) file.Read(r, f, value);
      }
    } catch (const EDBEngineError&) {
    }
  }
  return 0;
}
