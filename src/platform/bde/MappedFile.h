#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

// A whole file mapped read-only into memory: the table readers walk records in
// place instead of copying them through read buffers.
class MappedFile {
 public:
  // Throws EDBEngineError naming the file when it cannot be opened or mapped.
  explicit MappedFile(const std::filesystem::path& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view Bytes() const { return {data_, size_}; }
  size_t Size() const { return size_; }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};
