// Where the password is once the logon is done: nowhere in the program's memory
// and not in its environment.
#include "CliRun.h"
#include "SampleTables.h"
#include "TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kPassword = "Zq-Secret-4711-Wx";

// The command line started with `arguments` and `environment`, its standard output a
// pipe the test leaves unread: once the pipe is full the program waits in its write,
// its logon long done, for the test to look at it.
class BlockedCli {
 public:
  BlockedCli(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    if (::pipe(ends_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::dup2(ends_[1], STDOUT_FILENO);
      ::close(ends_[0]);
      ::close(ends_[1]);
      const int none = ::open("/dev/null", O_RDWR);
      ::dup2(none, STDIN_FILENO);
      std::vector<char*> argv{const_cast<char*>(NELT3_CLI)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
      envp.push_back(nullptr);
      ::execve(NELT3_CLI, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(ends_[1]);
  }
  ~BlockedCli() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(ends_[0]);
  }

  // Whether the pipe filled up within ten seconds.
  bool WaitUntilBlocked() const {
    for (int i = 0; i < 200; ++i) {
      int queued = 0;
      if (::ioctl(ends_[0], FIONREAD, &queued) == 0 && queued >= 65536) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Reads the rest of the output and waits for the end: the exit code.
  int Finish() {
    char buffer[65536];
    while (::read(ends_[0], buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t Pid() const { return child_; }

 private:
  int ends_[2] = {-1, -1};
  pid_t child_ = -1;
};

std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where `needle` occurs in the readable memory of `pid`: the mappings' names; nullopt
// when this process may not read another's memory.
std::optional<std::vector<std::string>> FindInMemory(pid_t pid, const std::string& needle) {
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  if (mem < 0) return std::nullopt;
  std::vector<std::string> found;
  std::istringstream maps(ProcFile(pid, "maps"));
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[8] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %7s", &start, &end, permissions) != 3 || permissions[0] != 'r') continue;
    std::string bytes(end - start, '\0');
    const ssize_t n = ::pread(mem, bytes.data(), bytes.size(), static_cast<off_t>(start));
    if (n <= 0) continue;
    bytes.resize(static_cast<size_t>(n));
    if (bytes.find(needle) != std::string::npos) found.push_back(line);
  }
  ::close(mem);
  return found;
}

// The import holds its session, with the logon done, while it prints its report: a
// report of 3000 pupils already in the target fills the pipe and holds it there.
TEST(SecretsCliTest, AfterTheLogonThePasswordIsInNeitherTheMemoryNorTheEnvironment) {
  TempDir dir;
  const std::string target = (dir / "t.db").string();
  const CliRun init =
      RunCli("target init " + ShellQuoted(target) + " --user Admin", {{"NELT3MARVA_PASSWORD", kPassword}});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  WriteFileBytes(dir / "password", kPassword + "\n");
  const std::filesystem::path source = dir / "nelt3";
  std::filesystem::create_directories(source);
  std::filesystem::copy_file(std::filesystem::path(NELT3_SAMPLES) / "klask.DBF", source / "klask.DBF");
  WriteLargeKadr(source / "kadr.DBF", 3000);
  const std::string import = "import --source " + ShellQuoted(source.string()) + " --target " +
                             ShellQuoted("embedded:" + target) + " --user Admin";
  ASSERT_EQ(RunCli(import, {{"NELT3MARVA_PASSWORD", kPassword}}).exitCode, 0);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string(*entry).rfind("NELT3MARVA_PASSWORD=", 0) != 0) environment.emplace_back(*entry);
  environment.push_back("NELT3MARVA_REGISTRY=" + (dir / "registry.reg").string());
  std::vector<std::string> withVariable = environment;
  withVariable.push_back("NELT3MARVA_PASSWORD=" + kPassword);
  const std::vector<std::string> arguments = {"import", "--source", source.string(), "--target", "embedded:" + target,
                                              "--user", "Admin"};
  std::vector<std::string> withFile = arguments;
  withFile.insert(withFile.end(), {"--password-file", (dir / "password").string()});
  struct Source {
    const char* name;
    std::vector<std::string> arguments;
  };
  // The variable is there both times: read, or passed over for the file.
  for (const Source& from : {Source{"the environment", arguments}, Source{"a password file", withFile}}) {
    BlockedCli cli(from.arguments, withVariable);
    ASSERT_TRUE(cli.WaitUntilBlocked()) << from.name;
    const std::string environ = ProcFile(cli.Pid(), "environ");
    EXPECT_EQ(environ.find("NELT3MARVA_PASSWORD"), std::string::npos) << from.name;
    EXPECT_EQ(environ.find(kPassword), std::string::npos) << from.name;
    const std::optional<std::vector<std::string>> found = FindInMemory(cli.Pid(), kPassword);
    if (!found) GTEST_SKIP() << "this process may not read another's memory";
    EXPECT_TRUE(found->empty()) << from.name << ": the password is still in " << found->front();
    EXPECT_EQ(cli.Finish(), 0) << from.name;
  }
}

}  // namespace
