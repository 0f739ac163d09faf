#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What code below the windows needs of the user interface. The windows layer
// installs its Qt implementation at start; until then (command line, tests) a
// headless one answers.

// Modal results, the numbers the dialogs return.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

// Message kinds of MessageDialog.
enum TMessageKind : uint8_t { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3, mkCustom = 4 };

// Called when the application is about to wait for messages; sets `done` false
// to be called again at once.
using TIdleHandler = std::function<void(bool& done)>;

class IUiServices {
 public:
  virtual ~IUiServices() = default;

  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // Button bits as in the dialog's button table; returns the pressed button's result.
  virtual int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) = 0;
  virtual void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) = 0;
  virtual void ShowMemoMessage(const std::string& caption, const std::string& text) = 0;

  // Lets pending window messages run.
  virtual void ProcessMessages() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
};

// The services in force; the headless ones until others are installed.
IUiServices& Ui();
// Installs `services` and hands back the ones they replace.
std::unique_ptr<IUiServices> SetUiServices(std::unique_ptr<IUiServices> services);

// The application's idle handler, one per process, kept apart from the services so
// that whoever installs one can put the previous one back.
TIdleHandler CurrentIdleHandler();
void SetIdleHandler(TIdleHandler handler);
// Runs the idle handler once; returns its `done` (true without a handler).
bool RunIdleHandler();

// Writes every dialog to standard error and answers as a closed window would.
class THeadlessUiServices : public IUiServices {
 public:
  void ShowMessage(const std::string& text) override;
  int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) override;
  void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) override;
  void ShowMemoMessage(const std::string& caption, const std::string& text) override;
  void ProcessMessages() override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;

 private:
  std::string clipboard_;
};

// Default caption of a message kind ("Увага", "Помилка", ...); kind 4 and unknown
// kinds give the application title.
std::string DefaultCaptionOfKind(uint8_t kind);
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);
