#include "forms/InterruptionExit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdint>
#include <iostream>

TInterruptionExit::TInterruptionExit()
    : notifier_(new QSocketNotifier(InterruptionNotice(), QSocketNotifier::Read, this)) {
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Noticed(); });
}

TInterruptionExit::~TInterruptionExit() = default;

void TInterruptionExit::Noticed() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(InterruptionNotice(), &count, sizeof count);
  const int signal = InterruptingSignal();
  if (signal == 0) return;
  // Once is enough: later signals change nothing of the way out.
  notifier_->setEnabled(false);
  const EInterrupted interrupted(signal);
  std::cerr << QCoreApplication::applicationName().toStdString() << ": " << interrupted.what() << std::endl;
  QCoreApplication::exit(interrupted.ExitCode());
}
