#include "CliUiServices.h"

#include "ProgressLine.h"

#include <iostream>

void SayError(const std::string& text) {
  EraseProgressLine();
  std::cerr << "Помилка: " << TerminalText(text) << "\n";
}

std::string TerminalText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  return out;
}

void TCliUiServices::ShowMessage(const std::string& text) { SayError(text); }

void SayNote(const std::string& text) {
  EraseProgressLine();
  std::cerr << TerminalText(text) << "\n";
}

int TCliUiServices::MessageDialog(const std::string& text, uint8_t kind, uint16_t, const std::string&) {
  if (kind == mkInformation)
    SayNote(text);
  else
    SayError(text);
  return mrCancel;
}

void TCliUiServices::ShowErrorDialog(const std::string&, const std::string& message, const std::string& details) {
  SayError(message);
  std::string indented = "  ";
  for (const char c : TerminalText(details)) indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
  if (!details.empty()) std::cerr << indented << "\n";
}
