#pragma once

#include "platform/ui/UiServices.h"

// The UI services on Qt widgets: the program's own message, memo and error
// dialogs, the Qt event loop and the system clipboard.
class TQtUiServices : public IUiServices {
 public:
  void ShowMessage(const std::string& text) override;
  int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) override;
  void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) override;
  void ShowMemoMessage(const std::string& caption, const std::string& text) override;
  void ProcessMessages() override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
};

// Installs TQtUiServices and lets the idle handler run whenever the event loop is
// about to wait, and again at once while it asks for more. Needs a QApplication.
void InstallQtUiServices();
