#pragma once

#include "platform/ui/UiServices.h"

#include <string>

// The dialogs of the wizard's flow as the command line shows them: every message
// and error dialog is a "Помилка: <text>" line on standard error, a warning a
// "Попередження: <text>" line, an information its text alone (an error dialog's
// details on indented lines below it), answered as a closed window would answer.
class TCliUiServices : public THeadlessUiServices {
 public:
  void ShowMessage(const std::string& text) override;
  int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) override;
  void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) override;
};

// The text of a dialog message for a terminal: line breaks as the platform writes them.
std::string TerminalText(const std::string& text);
// A "Помилка: <text>" line on standard error, on a row of its own even while a
// progress line is on the terminal.
void SayError(const std::string& text);
// The same as "Попередження: <text>".
void SayWarning(const std::string& text);
// `text` alone on standard error, on a row of its own as SayError's.
void SayNote(const std::string& text);
