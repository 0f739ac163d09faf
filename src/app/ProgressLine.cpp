#include "ProgressLine.h"

#include <iostream>

namespace {

// Whether the terminal's current row holds progress text.
bool lineOnTerminal = false;

}  // namespace

TProgressLine::~TProgressLine() { EraseProgressLine(); }

void TProgressLine::Show(const TImportProgress& progress) {
  const auto now = std::chrono::steady_clock::now();
  // Only counts wait: a new step shows at once, or a slow step that follows a quick
  // one would go on under the quick one's name.
  const bool sameStep = shown_ && progress.Phase == last_.Phase && progress.Table == last_.Table;
  if (sameStep && now - lastTime_ < std::chrono::milliseconds(200)) return;
  shown_ = true;
  last_ = progress;
  lastTime_ = now;
  lineOnTerminal = true;
  std::cerr << "\r\033[K";
  switch (progress.Phase) {
    case TImportProgress::TPhase::Check: std::cerr << "перевірка " << progress.Table; break;
    case TImportProgress::TPhase::Import:
      std::cerr << "імпорт " << progress.Table << ": " << progress.Done << " з " << progress.Total;
      break;
    case TImportProgress::TPhase::Write: std::cerr << "запис " << progress.Table << ": " << progress.Done; break;
  }
  std::cerr << std::flush;
}

void EraseProgressLine() {
  if (!lineOnTerminal) return;
  lineOnTerminal = false;
  std::cerr << "\r\033[K" << std::flush;
}
