#include "import/ImportProgress.h"

namespace {

TImportProgressHandler& HandlerSlot() {
  static TImportProgressHandler handler;
  return handler;
}

}  // namespace

void SetImportProgressHandler(TImportProgressHandler handler) { HandlerSlot() = std::move(handler); }

void ReportImportProgress(const TImportProgress& progress) {
  if (HandlerSlot()) HandlerSlot()(progress);
}
