#include "core/Interruption.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t noted = 0;
// Made before the first handler is installed and never closed, so that the handler
// may always write to it.
int notice = -1;

void Note(int signal) {
  if (noted == 0) noted = signal;
  if (notice >= 0) {
    const int saved = errno;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(notice, &one, sizeof one);
    errno = saved;
  }
}

std::array<struct sigaction, kSignals.size()> previousHandlers;
int guards = 0;

}  // namespace

EInterrupted::EInterrupted(int signal)
    : EAbort(std::string("Перервано сигналом SIG") + ::sigabbrev_np(signal) + "; усе незбережене відкочено"),
      signal_(signal) {}

TInterruptionGuard::TInterruptionGuard() {
  if (guards++ > 0) return;
  if (notice < 0) notice = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = Note;
  // No SA_RESTART: a blocking read or wait returns, so that its loop sees the note.
  action.sa_flags = 0;
  ::sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previousHandlers[i]);
}

TInterruptionGuard::~TInterruptionGuard() {
  if (--guards > 0) return;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previousHandlers[i], nullptr);
}

int InterruptingSignal() { return noted; }

void ThrowIfInterrupted() {
  if (noted != 0) throw EInterrupted(noted);
}

bool WaitReadableOrInterrupted(int fd) {
  sigset_t interrupting;
  ::sigemptyset(&interrupting);
  for (const int signal : kSignals) ::sigaddset(&interrupting, signal);
  sigset_t others;
  // Blocked until the wait itself lets them in: a signal between the test and the
  // wait would otherwise leave the wait to block.
  ::sigprocmask(SIG_BLOCK, &interrupting, &others);
  pollfd readable{fd, POLLIN, 0};
  while (noted == 0 && ::ppoll(&readable, 1, nullptr, &others) < 0 && errno == EINTR) {
  }
  ::sigprocmask(SIG_SETMASK, &others, nullptr);
  return noted == 0;
}

int InterruptionNotice() { return notice; }
