#pragma once

#include "import/ImportProgress.h"

#include <QObject>

#include <chrono>
#include <string>

class QWidget;

// While it lives, an import that runs on the user-interface thread leaves the
// program alive: each progress report becomes the wait window's count and, at most
// every few hundredths of a second, lets the pending events run, so the animation
// moves, uncovered windows repaint and the desktop sees a program that answers.
// The run stays on this thread, beside everything it uses (the sessions, the
// dialogs, the key generator the idle handler stirs), so nothing needs a lock.
// Input meant for `window` and its close requests are dropped meanwhile, and the
// last ones are drained when the run ends: nothing done during the run acts after it.
// An interrupting signal noted (core/Interruption.h) stops the run at its next
// report with EInterrupted, so that it rolls back on its way out.
class TResponsiveRun : public QObject {
 public:
  explicit TResponsiveRun(QWidget& window);
  ~TResponsiveRun() override;
  TResponsiveRun(const TResponsiveRun&) = delete;
  TResponsiveRun& operator=(const TResponsiveRun&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Progress(const TImportProgress& progress);
  bool IsForWindow(QObject* watched) const;

  QWidget& window_;
  std::chrono::steady_clock::time_point lastEvents_;
};

// The wait window's count for `progress`: "учнів: 12 000 з 200 000" and the like.
std::string WaitCountText(const TImportProgress& progress);
