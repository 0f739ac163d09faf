#pragma once

#include "platform/ui/UiServices.h"

#include <deque>
#include <string>
#include <vector>

// UI services for tests: remembers every dialog and answers from a queue of
// results (mrCancel once the queue is empty). Installed for the lifetime of the
// object, the previous services put back afterwards.
class TRecordingUi : public IUiServices {
 public:
  struct Shown {
    std::string what;  // "message", "dialog", "error", "memo"
    std::string caption;
    std::string text;
    std::string details;
    uint8_t kind = 0;
    uint16_t buttons = 0;
  };

  void ShowMessage(const std::string& text) override;
  int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) override;
  void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) override;
  void ShowMemoMessage(const std::string& caption, const std::string& text) override;
  void ProcessMessages() override;
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  std::string ClipboardText() override { return clipboard; }

  std::vector<Shown> shown;
  std::deque<int> answers;
  std::string clipboard;
  int processMessagesCalls = 0;
};

// Installs a TRecordingUi for one scope.
class ScopedRecordingUi {
 public:
  ScopedRecordingUi();
  ~ScopedRecordingUi();
  ScopedRecordingUi(const ScopedRecordingUi&) = delete;
  ScopedRecordingUi& operator=(const ScopedRecordingUi&) = delete;
  TRecordingUi& operator*() { return *ui_; }
  TRecordingUi* operator->() { return ui_; }

 private:
  TRecordingUi* ui_;
  std::unique_ptr<IUiServices> previous_;
};
