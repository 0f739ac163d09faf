#include "platform/ui/UiServices.h"

#include <iostream>

namespace {

std::unique_ptr<IUiServices>& Installed() {
  static std::unique_ptr<IUiServices> services = std::make_unique<THeadlessUiServices>();
  return services;
}

TIdleHandler& IdleHandlerSlot() {
  static TIdleHandler handler;
  return handler;
}

std::string& TitleSlot() {
  static std::string title = "NELT3 → Marva";
  return title;
}

// Headless dialogs speak in one line each, "caption: text", with the line breaks
// of the text kept.
void Say(const std::string& caption, const std::string& text) { std::cerr << caption << ": " << text << "\n"; }

}  // namespace

IUiServices& Ui() { return *Installed(); }

std::unique_ptr<IUiServices> SetUiServices(std::unique_ptr<IUiServices> services) {
  std::unique_ptr<IUiServices> previous = std::move(Installed());
  Installed() = services ? std::move(services) : std::make_unique<THeadlessUiServices>();
  return previous;
}

TIdleHandler CurrentIdleHandler() { return IdleHandlerSlot(); }
void SetIdleHandler(TIdleHandler handler) { IdleHandlerSlot() = std::move(handler); }

bool RunIdleHandler() {
  bool done = true;
  if (IdleHandlerSlot()) IdleHandlerSlot()(done);
  return done;
}

std::string DefaultCaptionOfKind(uint8_t kind) {
  switch (kind) {
    case mkWarning: return "Увага";
    case mkError: return "Помилка";
    case mkInformation: return "Інформація";
    case mkConfirmation: return "Підтвердження";
    default: return ApplicationTitle();
  }
}

const std::string& ApplicationTitle() { return TitleSlot(); }
void SetApplicationTitle(const std::string& title) { TitleSlot() = title; }

void THeadlessUiServices::ShowMessage(const std::string& text) { Say(ApplicationTitle(), text); }

int THeadlessUiServices::MessageDialog(const std::string& text, uint8_t kind, uint16_t, const std::string& caption) {
  Say(caption.empty() ? DefaultCaptionOfKind(kind) : caption, text);
  return mrCancel;
}

void THeadlessUiServices::ShowErrorDialog(const std::string& caption, const std::string& message,
                                          const std::string& details) {
  Say(caption, details.empty() ? message : message + "\n" + details);
}

void THeadlessUiServices::ShowMemoMessage(const std::string& caption, const std::string& text) { Say(caption, text); }

// Without a message loop the only pending work is the idle handler.
void THeadlessUiServices::ProcessMessages() { RunIdleHandler(); }

void THeadlessUiServices::SetClipboardText(const std::string& text) { clipboard_ = text; }
std::string THeadlessUiServices::ClipboardText() { return clipboard_; }
