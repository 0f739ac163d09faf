#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The message dialog's rules that need no window: the button table, the ending of
// a message, which button Esc presses, which button a key presses, and the layout
// arithmetic. The routines at the end normalise and hand over to the UI services.

struct TMsgButtonInfo {
  std::string Caption;  // "&" before the accelerator letter
  uint16_t KeyCode;     // the key carrying that letter on the Ukrainian layout
  int32_t ModalResult;
};
using TMsgBtnInfoArray = std::vector<TMsgButtonInfo>;

// Bits of the `Buttons` set; bit n is row n of the button table.
enum TMsgButtonBit : uint16_t {
  mbYes = 1 << 0,
  mbNo = 1 << 1,
  mbOK = 1 << 2,
  mbCancel = 1 << 3,
  mbAbort = 1 << 4,
  mbRetry = 1 << 5,
  mbIgnore = 1 << 6,
  mbAll = 1 << 7,
  mbNoToAll = 1 << 8,
  mbYesToAll = 1 << 9,
  mbDetails = 1 << 10,
  mbClose = 1 << 11,
  mbHelp = 1 << 12,
};
constexpr uint16_t mbYesNo = mbYes | mbNo;
constexpr uint16_t mbYesNoCancel = mbYes | mbNo | mbCancel;

// The thirteen rows, in bit order.
const TMsgBtnInfoArray& MessageButtonTable();
// The rows whose bits are set, in table order; bits 13-15 are ignored.
TMsgBtnInfoArray ButtonsOfSet(uint16_t buttons);

// Trailing blanks, "!", "." and "?" go; then "?" when a "?" went, otherwise ".".
std::string NormalizeMessageEnding(std::string_view text);

// Index of the button Esc presses, or -1 when there is none.
int ChooseCancelButton(const TMsgBtnInfoArray& rows);
// Without a cancel button Esc still closes a dialog of kind 4 or of one button.
bool EscClosesWithoutCancelButton(uint8_t kind, size_t buttonCount);
// Index of the button whose result a key press leaves, or -1. Every button with the
// key's code is clicked from the last to the first, so the earliest one decides;
// with Ctrl held no button answers.
int ButtonForKey(const TMsgBtnInfoArray& rows, uint16_t keyCode, bool ctrlHeld);

// The key (Windows virtual-key code) that carries `letter` on the Ukrainian or the
// Russian layout, or on the Latin one; 0 for anything else. Lets the dialogs answer
// to the same physical key whichever layout is active.
uint16_t KeyCodeOfLetter(char32_t letter);

constexpr int kMsgButtonWidth = 75;
constexpr int kMsgButtonGap = 8;
constexpr int kMsgButtonHeight = 25;
constexpr int kMsgIconLeft = 16;
constexpr int kMsgIconSize = 32;
constexpr int kMsgLabelTop = 16;

struct TMessageDialogLayout {
  int clientWidth;
  int clientHeight;
  int labelLeft;
  int firstButtonLeft;
  int buttonTop;
  bool hasIcon;
};
// Where everything goes for a label of the given size.
TMessageDialogLayout LayoutMessageDialog(uint8_t kind, size_t buttonCount, int labelWidth, int labelHeight);

// The caption of a kind when the caller gives none.
std::string MessageCaption(uint8_t kind, const std::string& caption);

// Shows the message dialog through the UI services and returns the pressed
// button's result (mrCancel when closed without a button).
int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption = "");
// "Зберегти зміни в [name]?" with Yes, No and Cancel.
int AskSaveChanges(const std::string& name);
void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details);
void ShowMemoMessage(const std::string& caption, const std::string& text);
