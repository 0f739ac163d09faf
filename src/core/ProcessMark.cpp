#include "core/ProcessMark.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

template <class TNumber>
bool ReadNumber(std::string_view text, TNumber& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

struct TProcessStat {
  char state;
  unsigned long long start;
};

// The state and start time of process `pid` (fields 3 and 22 of /proc/PID/stat),
// none when they cannot be read. The command name before them may hold spaces and
// parentheses: the fields are counted from its last ')'.
std::optional<TProcessStat> StatOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string state;
  std::string field;
  if (!(fields >> state) || state.size() != 1) return std::nullopt;
  for (int number = 4; number <= 22; ++number)
    if (!(fields >> field)) return std::nullopt;
  TProcessStat found{state[0], 0};
  if (!ReadNumber(field, found.start)) return std::nullopt;
  return found;
}

}  // namespace

std::string ThisProcessMark() {
  const pid_t pid = ::getpid();
  const std::optional<TProcessStat> stat = StatOf(pid);
  return std::to_string(pid) + "-" + std::to_string(stat ? stat->start : 0) + "-" + HostName();
}

bool MarkedProcessEnded(const std::string& mark) {
  const size_t pidEnd = mark.find('-');
  const size_t startEnd = pidEnd == std::string::npos ? std::string::npos : mark.find('-', pidEnd + 1);
  if (startEnd == std::string::npos) return false;
  pid_t pid = 0;
  unsigned long long start = 0;
  const std::string_view text(mark);
  if (!ReadNumber(text.substr(0, pidEnd), pid) || pid <= 0 ||
      !ReadNumber(text.substr(pidEnd + 1, startEnd - pidEnd - 1), start) || start == 0 ||
      text.substr(startEnd + 1) != HostName())
    return false;
  // A process of another user answers EPERM: it lives, and its start time may be hidden.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  // A zombie, killed and not yet collected by its parent, runs nothing any more.
  const std::optional<TProcessStat> now = StatOf(pid);
  return now.has_value() && (now->start != start || now->state == 'Z' || now->state == 'X');
}
