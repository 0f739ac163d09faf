#include "platform/ipc/OutsideTools.h"

namespace {

std::unique_ptr<IOutsideTools>& Installed() {
  static std::unique_ptr<IOutsideTools> tools = std::make_unique<TNoOutsideTools>();
  return tools;
}

}  // namespace

IOutsideTools& OutsideTools() { return *Installed(); }

std::unique_ptr<IOutsideTools> SetOutsideTools(std::unique_ptr<IOutsideTools> tools) {
  std::unique_ptr<IOutsideTools> previous = std::move(Installed());
  Installed() = tools ? std::move(tools) : std::make_unique<TNoOutsideTools>();
  return previous;
}
