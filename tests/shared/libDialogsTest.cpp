#include "shared/libDialogs.h"

#include "RecordingUi.h"
#include "core/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalizeMessageEnding, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"Готово!", "Готово."},
      {"Продовжити?!", "Продовжити?"},
      {"Увага! В настройках не визначена школа", "Увага! В настройках не визначена школа."},
      {"Так . ! ", "Так."},
      {"Що далі?  ", "Що далі?"},
      {"", "."},
      {"...", "."},
      {"Рядок\r\n", "Рядок\r\n."},
      {"?.", "?"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(NormalizeMessageEnding(text), expected) << text;
}

TEST(ButtonTable, ThirteenRowsInBitOrder) {
  const TMsgBtnInfoArray& table = MessageButtonTable();
  ASSERT_EQ(table.size(), 13u);
  EXPECT_EQ(table[0].Caption, "Т&ак");
  EXPECT_EQ(table[11].Caption, "За&крити");
  EXPECT_EQ(table[11].KeyCode, table[2].KeyCode);
  EXPECT_EQ(table[12].ModalResult, mrNone);
}

TEST(ButtonTable, SetSelectsRowsInTableOrderAndIgnoresHighBits) {
  const TMsgBtnInfoArray rows = ButtonsOfSet(0xE000 | mbCancel | mbYes | mbNo);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].ModalResult, mrYes);
  EXPECT_EQ(rows[1].ModalResult, mrNo);
  EXPECT_EQ(rows[2].ModalResult, mrCancel);
}

TEST(ChooseCancelButton, Rule) {
  struct Case {
    uint16_t buttons;
    int expected;
  };
  const Case cases[] = {
      {mbYesNoCancel, 2},   // the cancel row wins outright
      {mbYesNo, 1},         // "Ні"
      {mbOK, 0},            // OK alone
      {mbYes, -1},          // Yes alone has none
      {mbOK | mbHelp, -1},  // OK among more than one
      {mbNo | mbClose, 1},  // the last "no" result
      {mbDetails, 0},       // a lone OK-result button
      {mbYes | mbAbort | mbRetry, -1},
      {0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseCancelButton(ButtonsOfSet(c.buttons)), c.expected) << c.buttons;
}

TEST(ButtonForKey, EarliestButtonDecidesAndCtrlBlocks) {
  const TMsgBtnInfoArray rows = ButtonsOfSet(mbOK | mbClose);
  EXPECT_EQ(ButtonForKey(rows, 'R', false), 0);
  EXPECT_EQ(ButtonForKey(rows, 'R', true), -1);
  EXPECT_EQ(ButtonForKey(rows, 'F', false), -1);
  EXPECT_EQ(ButtonForKey(ButtonsOfSet(mbYesNo), 'S', false), 1);
}

TEST(KeyCodeOfLetter, AcceleratorLettersMapToTheirKeys) {
  // The accelerator letter of every row sits on the row's key.
  for (const TMsgButtonInfo& row : MessageButtonTable()) {
    const std::u32string caption = DecodeUtf8(row.Caption);
    const size_t amp = caption.find(U'&');
    ASSERT_NE(amp, std::u32string::npos);
    EXPECT_EQ(KeyCodeOfLetter(caption[amp + 1]), row.KeyCode) << row.Caption;
  }
  EXPECT_EQ(KeyCodeOfLetter(U'f'), 'F');
  EXPECT_EQ(KeyCodeOfLetter(U'А'), 'F');
  EXPECT_EQ(KeyCodeOfLetter(U'Ї'), 0xDD);
  EXPECT_EQ(KeyCodeOfLetter(U'ы'), 'S');
  EXPECT_EQ(KeyCodeOfLetter(U'1'), 0);
}

TEST(LayoutMessageDialog, ShortTextThreeButtons) {
  const TMessageDialogLayout layout = LayoutMessageDialog(mkConfirmation, 3, 100, 16);
  EXPECT_EQ(layout.clientWidth, 265);
  EXPECT_EQ(layout.firstButtonLeft, 12);
  EXPECT_EQ(layout.clientHeight, 94);
  EXPECT_EQ(layout.buttonTop, 58);
  EXPECT_EQ(layout.labelLeft, 56);
}

TEST(LayoutMessageDialog, LongTextCentresButtonsRoundingDown) {
  const TMessageDialogLayout layout = LayoutMessageDialog(mkError, 2, 401, 32);
  EXPECT_EQ(layout.clientWidth, 32 + 38 + 401);
  EXPECT_EQ(layout.firstButtonLeft, (471 - 158) / 2);
  EXPECT_EQ(layout.firstButtonLeft, 156);
}

TEST(LayoutMessageDialog, CustomKindHasNoIcon) {
  const TMessageDialogLayout layout = LayoutMessageDialog(mkCustom, 1, 300, 16);
  EXPECT_FALSE(layout.hasIcon);
  EXPECT_EQ(layout.labelLeft, 12);
  EXPECT_EQ(layout.clientWidth, 338);
  EXPECT_EQ(layout.firstButtonLeft, (338 - 75) / 2);
}

TEST(MessageDialogRoutine, NormalisesAndDispatches) {
  ScopedRecordingUi ui;
  ui->answers = {mrNo};
  EXPECT_EQ(MessageDialog("Помилка з'єднання!", mkError, 0xE000 | mbOK), mrNo);
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].text, "Помилка з'єднання.");
  EXPECT_EQ(ui->shown[0].buttons, mbOK);
  EXPECT_EQ(ui->shown[0].kind, mkError);
}

TEST(AskSaveChanges, AsksWithYesNoCancel) {
  ScopedRecordingUi ui;
  ui->answers = {mrYes};
  EXPECT_EQ(AskSaveChanges("Картка учня"), mrYes);
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].text, "Зберегти зміни в [Картка учня]?");
  EXPECT_EQ(ui->shown[0].kind, mkConfirmation);
  EXPECT_EQ(ui->shown[0].buttons, mbYesNoCancel);
}

}  // namespace
