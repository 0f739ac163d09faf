// How long the wait window takes to come and go. Hiding wakes the ticker at once,
// so a round trip costs window work only, not the ticker's second of sleep.

#include "forms/QtUiServices.h"
#include "forms/fFormThread.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void ShowAndHideWaitWindow(benchmark::State& state) {
  for (auto _ : state) {
    ShowWaitWindow("Відбувається експорт даних");
    HideWaitWindow();
  }
}
BENCHMARK(ShowAndHideWaitWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallQtUiServices();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
