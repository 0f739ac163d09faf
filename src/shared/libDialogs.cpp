#include "shared/libDialogs.h"

#include "core/Format.h"
#include "platform/ui/UiServices.h"

#include <unordered_map>

const TMsgBtnInfoArray& MessageButtonTable() {
  static const TMsgBtnInfoArray table = {
      {"Т&ак", 0x46, mrYes},
      {"Н&і", 0x53, mrNo},
      {"О&К", 0x52, mrOk},
      {"Від&міна", 0x56, mrCancel},
      {"П&рипинити", 0x48, mrAbort},
      {"П&овторити", 0x4A, mrRetry},
      {"Про&пустити", 0x47, mrIgnore},
      {"В&сі", 0x43, mrAll},
      {"Ні &для всіх", 0x4C, mrNoToAll},
      {"Так для &всіх", 0x44, mrYesToAll},
      {"Де&тальніше", 0x4E, mrOk},
      {"За&крити", 0x52, mrNo},
      {"Допомо&га", 0x55, mrNone},
  };
  return table;
}

TMsgBtnInfoArray ButtonsOfSet(uint16_t buttons) {
  TMsgBtnInfoArray rows;
  const TMsgBtnInfoArray& table = MessageButtonTable();
  for (size_t bit = 0; bit < table.size(); ++bit) {
    if (buttons & (1u << bit)) rows.push_back(table[bit]);
  }
  return rows;
}

std::string NormalizeMessageEnding(std::string_view text) {
  bool question = false;
  size_t end = text.size();
  // The set is ASCII only, so walking bytes from the end never splits a character.
  while (end > 0) {
    const char c = text[end - 1];
    if (c != ' ' && c != '!' && c != '.' && c != '?') break;
    question = question || c == '?';
    --end;
  }
  std::string result(text.substr(0, end));
  result += question ? '?' : '.';
  return result;
}

int ChooseCancelButton(const TMsgBtnInfoArray& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ModalResult == mrCancel) return static_cast<int>(i);
  }
  int candidate = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ModalResult == mrNo) candidate = static_cast<int>(i);
  }
  if (candidate < 0 && !rows.empty() && rows[0].ModalResult == mrOk) candidate = 0;
  if (candidate >= 0 && rows[candidate].ModalResult == mrOk && rows.size() > 1) return -1;
  return candidate;
}

bool EscClosesWithoutCancelButton(uint8_t kind, size_t buttonCount) { return kind == mkCustom || buttonCount == 1; }

int ButtonForKey(const TMsgBtnInfoArray& rows, uint16_t keyCode, bool ctrlHeld) {
  if (ctrlHeld || keyCode == 0) return -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].KeyCode == keyCode) return static_cast<int>(i);
  }
  return -1;
}

uint16_t KeyCodeOfLetter(char32_t letter) {
  if (letter >= U'a' && letter <= U'z') return static_cast<uint16_t>(letter - U'a' + 'A');
  if (letter >= U'A' && letter <= U'Z') return static_cast<uint16_t>(letter);
  // Windows codes of the punctuation keys that carry letters on Cyrillic layouts.
  constexpr uint16_t kOem1 = 0xBA, kComma = 0xBC, kPeriod = 0xBE, kOem3 = 0xC0, kOem4 = 0xDB, kOem6 = 0xDD,
                     kOem7 = 0xDE;
  static const std::unordered_map<char32_t, uint16_t> cyrillic = {
      {U'й', 'Q'},   {U'ц', 'W'},   {U'у', 'E'},   {U'к', 'R'},   {U'е', 'T'},   {U'н', 'Y'},    {U'г', 'U'},
      {U'ш', 'I'},   {U'щ', 'O'},   {U'з', 'P'},   {U'х', kOem4}, {U'ї', kOem6}, {U'ъ', kOem6},  {U'ф', 'A'},
      {U'і', 'S'},   {U'ы', 'S'},   {U'в', 'D'},   {U'а', 'F'},   {U'п', 'G'},   {U'р', 'H'},    {U'о', 'J'},
      {U'л', 'K'},   {U'д', 'L'},   {U'ж', kOem1}, {U'є', kOem7}, {U'э', kOem7}, {U'я', 'Z'},    {U'ч', 'X'},
      {U'с', 'C'},   {U'м', 'V'},   {U'и', 'B'},   {U'т', 'N'},   {U'ь', 'M'},   {U'б', kComma}, {U'ю', kPeriod},
      {U'ґ', kOem3}, {U'ё', kOem3},
  };
  char32_t lower = letter;
  if (letter >= U'А' && letter <= U'Я') lower = letter + (U'а' - U'А');
  if (letter >= U'Ѐ' && letter <= U'Џ') lower = letter + (U'ѐ' - U'Ѐ');  // І, Ї, Є, Ё
  if (letter == U'Ґ') lower = U'ґ';
  const auto found = cyrillic.find(lower);
  return found == cyrillic.end() ? 0 : found->second;
}

TMessageDialogLayout LayoutMessageDialog(uint8_t kind, size_t buttonCount, int labelWidth, int labelHeight) {
  TMessageDialogLayout layout{};
  const int count = static_cast<int>(buttonCount);
  const int rowWidth = count == 0 ? 0 : count * kMsgButtonWidth + (count - 1) * kMsgButtonGap;
  layout.hasIcon = kind < mkCustom;
  const int iconWidth = layout.hasIcon ? kMsgIconSize : 0;
  layout.labelLeft = layout.hasIcon ? 56 : 12;
  layout.clientHeight = labelHeight + 78;
  const int textWidth = iconWidth + 38 + labelWidth;
  if (rowWidth + 24 < textWidth) {
    layout.clientWidth = textWidth;
    layout.firstButtonLeft = (layout.clientWidth - rowWidth) / 2;
  } else {
    layout.clientWidth = rowWidth + 24;
    layout.firstButtonLeft = 12;
  }
  layout.buttonTop = layout.clientHeight - 36;
  return layout;
}

std::string MessageCaption(uint8_t kind, const std::string& caption) {
  return caption.empty() ? DefaultCaptionOfKind(kind) : caption;
}

int MessageDialog(const std::string& text, uint8_t kind, uint16_t buttons, const std::string& caption) {
  return Ui().MessageDialog(NormalizeMessageEnding(text), kind, buttons & 0x1FFF, caption);
}

int AskSaveChanges(const std::string& name) {
  return MessageDialog(Format("Зберегти зміни в [%s]?", {name}), mkConfirmation, mbYesNoCancel);
}

void ShowErrorDialog(const std::string& caption, const std::string& message, const std::string& details) {
  Ui().ShowErrorDialog(caption, message, details);
}

void ShowMemoMessage(const std::string& caption, const std::string& text) { Ui().ShowMemoMessage(caption, text); }
