#include "core/WholeFile.h"

#include "core/Errors.h"
#include "core/ProcessMark.h"
#include "core/SystemErrorText.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& target, int error) {
  throw Exception("Не вдалося створити файл \"" + target.string() + "\". " + SystemErrorText(error));
}

fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The rename is durable only once the folder's entry is on disk too.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// 0, or the error number of the first failure.
int WriteAllAndSync(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// What this program makes beside a file it builds is named ".NAME~MARK~XXXXXX",
// MARK the maker's (core/ProcessMark.h), so that what a process killed outright
// left there is known as such.
constexpr char kMarkSeparator = '~';
constexpr size_t kSuffixLength = 7;  // "~XXXXXX"

std::string NameBeside(const fs::path& target) {
  return "." + target.filename().string() + kMarkSeparator + ThisProcessMark() + kMarkSeparator;
}

// The maker's mark in the name of what was made beside a file; "" for any other name.
std::string MakerMark(const std::string& name) {
  if (name.size() < 2 + 2 * kSuffixLength || name[0] != '.' || name[name.size() - kSuffixLength] != kMarkSeparator)
    return {};
  const size_t markEnd = name.size() - kSuffixLength;
  const size_t markStart = name.rfind(kMarkSeparator, markEnd - 1);
  return markStart == std::string::npos ? std::string() : name.substr(markStart + 1, markEnd - markStart - 1);
}

// The files and folders made beside a file in `folder` by processes that have
// ended without removing them (killed outright). Only this user's are touched, a
// link is left alone, and what cannot be removed stays.
void RemoveLeftoversOfEndedProcesses(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string mark = MakerMark(entry.path().filename().string());
    struct stat status {};
    if (mark.empty() || ::lstat(entry.path().c_str(), &status) != 0 || status.st_uid != ::geteuid() ||
        !(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)) || !MarkedProcessEnded(mark))
      continue;
    fs::remove_all(entry.path(), error);
  }
}

// The descriptor of a new file of a fresh name beside `target`, open for writing.
int OpenNewFileBeside(const fs::path& target, mode_t permissions, fs::path& made) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  RemoveLeftoversOfEndedProcesses(FolderOf(target));
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  const std::string name = NameBeside(target);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string suffix(kSuffixLength - 1, ' ');
    for (char& c : suffix) c = kLetters[letter(pick)];
    made = FolderOf(target) / (name + suffix);
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd >= 0) return fd;
    error = errno;
  }
  Fail(target, error);
}

}  // namespace

fs::path CreateFolderBeside(const fs::path& target) {
  RemoveLeftoversOfEndedProcesses(FolderOf(target));
  std::string pattern = (FolderOf(target) / (NameBeside(target) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail(target, errno);
  return pattern;
}

void ReplaceFileWhole(const fs::path& target, std::string_view bytes, mode_t permissions) {
  fs::path made;
  const int fd = OpenNewFileBeside(target, permissions, made);
  int error = WriteAllAndSync(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(made.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(made.c_str());
    Fail(target, error);
  }
  SyncFolder(FolderOf(target));
}

bool RenameWithoutReplacing(const fs::path& made, const fs::path& target) {
  if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    SyncFolder(FolderOf(target));
    return true;
  }
  if (errno == EEXIST) return false;
  // A file system without the flag: a hard link is made only where no name is.
  if (errno != EINVAL && errno != ENOSYS) Fail(target, errno);
  if (::link(made.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(target, errno);
  }
  ::unlink(made.c_str());
  SyncFolder(FolderOf(target));
  return true;
}
