#include "RecordingUi.h"

void TRecordingUi::ShowMessage(const std::string& text) { shown.push_back({"message", "", text, "", 0, 0}); }

int TRecordingUi::MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) {
  shown.push_back({"dialog", caption, text, "", kind, buttons});
  if (answers.empty()) return mrCancel;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void TRecordingUi::ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) {
  shown.push_back({"error", caption, message, details, 0, 0});
}

void TRecordingUi::ShowMemoMessage(const std::string& caption, const std::string& text) {
  shown.push_back({"memo", caption, text, "", 0, 0});
}

void TRecordingUi::ProcessMessages() {
  ++processMessagesCalls;
  RunIdleHandler();
}

ScopedRecordingUi::ScopedRecordingUi() {
  auto ui = std::make_unique<TRecordingUi>();
  ui_ = ui.get();
  previous_ = SetUiServices(std::move(ui));
}

ScopedRecordingUi::~ScopedRecordingUi() { SetUiServices(std::move(previous_)); }
