#include "StandardOutput.h"

#include "core/SystemErrorText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void WriteOut(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EOutputFailed(std::string(kOutputFailed) + ": " + SystemErrorText(errno));
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void WidenOutputPipe() { ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20); }
