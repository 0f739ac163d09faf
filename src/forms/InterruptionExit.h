#pragma once

#include "core/Interruption.h"

#include <QObject>

class QSocketNotifier;

// While it lives, SIGINT, SIGTERM and SIGHUP end the program's event loops, those
// of open dialogs too, with 128 plus the signal's number, and the program then
// unwinds as on any other way out: the wizard's flow removes its temporary data
// source, the session rolls back what it has not committed. A run in progress stops
// first, at its next record (TResponsiveRun), and rolls back on its own way out.
// The signal's message goes to standard error.
class TInterruptionExit : public QObject {
 public:
  TInterruptionExit();
  ~TInterruptionExit() override;
  TInterruptionExit(const TInterruptionExit&) = delete;
  TInterruptionExit& operator=(const TInterruptionExit&) = delete;

 private:
  void Noticed();

  TInterruptionGuard guard_;
  QSocketNotifier* notifier_;
};
