#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What handing data over to an outside desktop tool needs of the system: finding
// the tool's top-level window by its window class, starting the tool by a command
// line, and passing it a block of bytes through named shared memory with a
// registered window message. The tools the program talks to are Windows programs;
// on this platform no such window exists and none can be started.

using TToolWindow = std::uintptr_t;

class IOutsideTools {
 public:
  virtual ~IOutsideTools() = default;
  virtual std::optional<TToolWindow> FindToolWindow(const std::string& windowClass) = 0;
  // False when the program could not be started.
  virtual bool StartTool(const std::string& commandLine) = 0;
  // Puts `block` into shared memory named `blockName`, sends the message registered
  // as `messageName` with `firstParam` and the block's length, and frees the block.
  // False when the block could not be made.
  virtual bool SendBlock(TToolWindow window, const std::string& blockName, const std::string& messageName,
                         uintptr_t firstParam, const std::string& block) = 0;
  virtual void BringToForeground(TToolWindow window) = 0;
};

// Finds nothing and starts nothing: there are no Windows tools here.
class TNoOutsideTools : public IOutsideTools {
 public:
  std::optional<TToolWindow> FindToolWindow(const std::string&) override { return std::nullopt; }
  bool StartTool(const std::string&) override { return false; }
  bool SendBlock(TToolWindow, const std::string&, const std::string&, uintptr_t, const std::string&) override {
    return false;
  }
  void BringToForeground(TToolWindow) override {}
};

// The tools layer in force (TNoOutsideTools until another is installed).
IOutsideTools& OutsideTools();
// Installs `tools` (nullptr: the default) and hands back the previous ones.
std::unique_ptr<IOutsideTools> SetOutsideTools(std::unique_ptr<IOutsideTools> tools);
