#include "ImportLauncher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Reply {
  int status = 0;
  long peakKilobytes = 0;
  double cpuSeconds = 0;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

void WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written <= 0) throw std::runtime_error("the import launcher's pipe broke");
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

// False at the end of the pipe before the first byte.
bool ReadAll(int fd, void* data, size_t size) {
  char* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes + done, size - done);
    if (got == 0 && done == 0) return false;
    if (got <= 0) throw std::runtime_error("the import launcher's pipe broke");
    done += static_cast<size_t>(got);
  }
  return true;
}

void WriteText(int fd, const std::string& text) {
  const size_t size = text.size();
  WriteAll(fd, &size, sizeof size);
  WriteAll(fd, text.data(), size);
}

bool ReadText(int fd, std::string& text) {
  size_t size = 0;
  if (!ReadAll(fd, &size, sizeof size)) return false;
  text.resize(size);
  return size == 0 || ReadAll(fd, text.data(), size);
}

[[noreturn]] void ExecImport(const std::string& cli, const std::string& dir, const std::string& connect) {
  ::setenv("NELT3MARVA_PASSWORD", kBenchPassword, 1);
  ::setenv("NELT3MARVA_REGISTRY", (fs::path(dir) / "registry.reg").c_str(), 1);
  ::setenv("ODBCSYSINI", dir.c_str(), 1);
  ::setenv("ODBCINI", (fs::path(dir) / "odbc.ini").c_str(), 1);
  const int out = ::open((fs::path(dir) / "report.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open((fs::path(dir) / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  const std::string source = (fs::path(dir) / "nelt3").string();
  ::execl(cli.c_str(), cli.c_str(), "import", "--source", source.c_str(), "--target", connect.c_str(), "--user",
          kBenchUser, static_cast<char*>(nullptr));
  ::_exit(127);
}

// The launcher's loop: one import per request, until the bench closes the pipe.
[[noreturn]] void Serve(int requests, int replies) {
  std::string cli, dir, connect;
  while (ReadText(requests, cli) && ReadText(requests, dir) && ReadText(requests, connect)) {
    const pid_t child = ::fork();
    if (child < 0) ::_exit(1);
    if (child == 0) ExecImport(cli, dir, connect);
    Reply reply;
    rusage usage{};
    ::wait4(child, &reply.status, 0, &usage);
    reply.peakKilobytes = usage.ru_maxrss;
    reply.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    WriteAll(replies, &reply, sizeof reply);
  }
  ::_exit(0);
}

}  // namespace

TImportLauncher::TImportLauncher() {
  int toLauncher[2], fromLauncher[2];
  if (::pipe(toLauncher) != 0 || ::pipe(fromLauncher) != 0) throw std::runtime_error("pipe failed");
  launcher_ = ::fork();
  if (launcher_ < 0) throw std::runtime_error("fork failed");
  if (launcher_ == 0) {
    ::close(toLauncher[1]);
    ::close(fromLauncher[0]);
    Serve(toLauncher[0], fromLauncher[1]);
  }
  ::close(toLauncher[0]);
  ::close(fromLauncher[1]);
  requests_ = toLauncher[1];
  replies_ = fromLauncher[0];
}

TImportLauncher::~TImportLauncher() {
  ::close(requests_);
  ::close(replies_);
  ::waitpid(launcher_, nullptr, 0);
}

std::string EmbeddedConnect(const fs::path& target) { return "embedded:" + target.string(); }

std::string DriverConnect(const fs::path& target) { return "Driver={NELT3 Marva};Database=" + target.string(); }

void WriteOdbcIni(const fs::path& dir) {
  std::ofstream(dir / "odbcinst.ini") << "[NELT3 Marva]\nDriver=" << NELT3_MARVA_ODBC_DRIVER << "\n";
  std::ofstream(dir / "odbc.ini") << "";
}

ImportRun TImportLauncher::Run(const fs::path& dir, const std::string& connect, const std::string& cli) {
  const auto start = std::chrono::steady_clock::now();
  WriteText(requests_, cli.empty() ? std::string(NELT3_CLI) : cli);
  WriteText(requests_, dir.string());
  WriteText(requests_, connect);
  Reply reply;
  if (!ReadAll(replies_, &reply, sizeof reply)) throw std::runtime_error("the import launcher ended");
  ImportRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKilobytes = reply.peakKilobytes;
  run.cpuSeconds = reply.cpuSeconds;
  if (!WIFEXITED(reply.status) || WEXITSTATUS(reply.status) != 0)
    throw std::runtime_error("the import failed; see " + (dir / "errors.txt").string());
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
