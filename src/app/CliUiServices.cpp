#include "CliUiServices.h"

#include "ProgressLine.h"

#include <iostream>

namespace {

void Say(const char* label, const std::string& text) {
  EraseProgressLine();
  std::cerr << label << TerminalText(text) << "\n";
}

}  // namespace

void SayError(const std::string& text) { Say("Помилка: ", text); }

void SayWarning(const std::string& text) { Say("Попередження: ", text); }

void SayNote(const std::string& text) { Say("", text); }

std::string TerminalText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  return out;
}

void TCliUiServices::ShowMessage(const std::string& text) { SayError(text); }

int TCliUiServices::MessageDialog(const std::string& text, uint8_t kind, uint16_t, const std::string&) {
  if (kind == mkInformation)
    SayNote(text);
  else if (kind == mkWarning)
    SayWarning(text);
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
