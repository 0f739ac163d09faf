#include "forms/ResponsiveRun.h"

#include "core/Interruption.h"
#include "forms/QtText.h"
#include "forms/fFormThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>
#include <QWindow>

namespace {

// Often enough for the animation and a repaint to look smooth, seldom enough to
// cost the run nothing measurable.
constexpr std::chrono::milliseconds kEventsInterval(40);

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close: return true;
    default: return false;
  }
}

std::string Number(int value) { return FromQt(QLocale(QLocale::Ukrainian, QLocale::Ukraine).toString(value)); }

}  // namespace

std::string WaitCountText(const TImportProgress& progress) {
  const std::string kind = progress.Table == "klask" ? "навчальних класів" : "учнів";
  switch (progress.Phase) {
    case TImportProgress::TPhase::Check: return "перевірка " + kind;
    case TImportProgress::TPhase::Import:
      return kind + ": " + Number(progress.Done) + (progress.Total > 0 ? " з " + Number(progress.Total) : "");
    case TImportProgress::TPhase::Write: return "записано " + kind + ": " + Number(progress.Done);
  }
  return {};
}

TResponsiveRun::TResponsiveRun(QWidget& window) : window_(window), lastEvents_(std::chrono::steady_clock::now()) {
  QCoreApplication::instance()->installEventFilter(this);
  SetImportProgressHandler([this](const TImportProgress& progress) { Progress(progress); });
}

TResponsiveRun::~TResponsiveRun() {
  SetImportProgressHandler(nullptr);
  // What arrived since the last report is dropped too, not delivered later.
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(this);
}

void TResponsiveRun::Progress(const TImportProgress& progress) {
  // Before and after the events: a signal noted stops the run at this record.
  ThrowIfInterrupted();
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEvents_ < kEventsInterval) return;
  lastEvents_ = now;
  ShowWaitCount(WaitCountText(progress));
  QCoreApplication::processEvents();
  ThrowIfInterrupted();
}

bool TResponsiveRun::IsForWindow(QObject* watched) const {
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == &window_;
  return watched == window_.windowHandle();
}

bool TResponsiveRun::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInput(event->type()) || !IsForWindow(watched)) return false;
  event->ignore();
  return true;
}
