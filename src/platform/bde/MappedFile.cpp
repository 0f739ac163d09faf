#include "platform/bde/MappedFile.h"

#include "core/SystemErrorText.h"
#include "platform/bde/EngineErrors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const char* what) {
  ThrowEngineError(kErrOpenFailed, path, std::string(what) + ": " + SystemErrorText(errno));
}

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) {
  // Not blocking: opening a FIFO would otherwise wait for a writer before the check below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) Fail(path, "не вдалося відкрити");
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    Fail(path, "не вдалося прочитати розмір");
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    Fail(path, "це не звичайний файл");
  }
  size_ = static_cast<size_t>(info.st_size);
  if (size_ > 0) {
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      ::close(fd);
      Fail(path, "не вдалося відобразити в пам'ять");
    }
    // Tables are read front to back; let the kernel read ahead generously.
    ::madvise(mapped, size_, MADV_SEQUENTIAL);
    data_ = static_cast<const char*>(mapped);
  }
  ::close(fd);
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
}
