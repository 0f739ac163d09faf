#include "FormsTestSupport.h"
#include "forms/libDialogs.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <optional>

namespace {

class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

// What a key does to a dialog: the result it closes with, or nothing (stays open).
struct KeyCase {
  const char* name;
  uint8_t kind;
  uint16_t buttons;
  int key;
  QString text;
  quint32 nativeKey;
  std::optional<int> result;
};

TEST_F(MessageDialogTest, KeysAnswerWhateverTheLayout) {
  const KeyCase cases[] = {
      {"Esc presses No", mkWarning, mbYesNo, Qt::Key_Escape, {}, 0, mrNo},
      {"F with Latin layout", mkWarning, mbYesNo, Qt::Key_F, "f", 0x46, mrYes},
      {"F key typing Cyrillic а", mkWarning, mbYesNo, Qt::Key_F, "а", 0x46, mrYes},
      {"Cyrillic А as X11 reports it", mkWarning, mbYesNo, 0x0410, "а", 0x6c1, mrYes},
      {"native key code alone", mkWarning, mbYesNo, Qt::Key_unknown, {}, 0x46, mrYes},
      {"S typing і presses No", mkWarning, mbYesNo, 0x0406, "і", 0x6a6, mrNo},
      {"Esc on three buttons presses Cancel", mkConfirmation, mbYesNoCancel, Qt::Key_Escape, {}, 0, mrCancel},
      {"V typing м presses Cancel", mkConfirmation, mbYesNoCancel, Qt::Key_V, "м", 0x56, mrCancel},
      {"one OK: Esc presses it", mkError, mbOK, Qt::Key_Escape, {}, 0, mrOk},
      {"one OK: R presses it", mkError, mbOK, Qt::Key_R, "к", 0x52, mrOk},
      {"one Yes: Esc closes", mkWarning, mbYes, Qt::Key_Escape, {}, 0, mrCancel},
      {"kind 4, two buttons, no cancel: Esc closes", mkCustom, mbYes | mbAbort, Qt::Key_Escape, {}, 0, mrCancel},
      {"no cancel button: Esc does nothing", mkWarning, mbYes | mbAbort, Qt::Key_Escape, {}, 0, std::nullopt},
      {"OK and Close share R: OK decides", mkInformation, mbOK | mbClose, Qt::Key_R, "к", 0x52, mrOk},
      {"a key of no button", mkWarning, mbYesNo, Qt::Key_Q, "й", 0x51, std::nullopt},
      {"Help stays open", mkInformation, mbOK | mbHelp, Qt::Key_U, "г", 0x55, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    bool stayedOpen = false;
    WhenModal([&](QWidget& window) {
      PressKey(window, c.key, Qt::NoModifier, c.text, c.nativeKey);
      stayedOpen = window.isVisible();
      // Leave a dialog that ignored the key through its close box.
      if (stayedOpen) window.close();
    });
    const int result = MessageDialog("Перевірка клавіш", c.kind, c.buttons);
    if (c.result) {
      EXPECT_FALSE(stayedOpen) << c.name;
      EXPECT_EQ(result, *c.result) << c.name;
    } else {
      EXPECT_TRUE(stayedOpen) << c.name;
      EXPECT_EQ(result, mrCancel) << c.name;
    }
  }
}

TEST_F(MessageDialogTest, CtrlBlocksTheButtonKeys) {
  bool stayedOpen = false;
  WhenModal([&](QWidget& window) {
    PressKey(window, Qt::Key_F, Qt::ControlModifier, {}, 0x46);
    stayedOpen = window.isVisible();
    PressKey(window, Qt::Key_S);
  });
  EXPECT_EQ(MessageDialog("Перевірка", mkWarning, mbYesNo), mrNo);
  EXPECT_TRUE(stayedOpen);
}

TEST_F(MessageDialogTest, WizardQuestionLooksAsDesigned) {
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmMessageDlg>(window);
    EXPECT_EQ(dialog.windowTitle(), "Увага");
    EXPECT_FALSE(dialog.imgMain->pixmap().isNull());
    ASSERT_EQ(dialog.Buttons().size(), 2u);
    EXPECT_EQ(dialog.Buttons()[0]->text(), "Т&ак");
    EXPECT_EQ(dialog.Buttons()[1]->text(), "Н&і");
    EXPECT_EQ(dialog.CancelButton(), dialog.Buttons()[1]);
    EXPECT_EQ(dialog.lblMessage->text(), "Ви впевнені, що хочете перервати роботу майстра?");
    SaveScreenshot(dialog, "message-warning-yes-no");
    dialog.Buttons()[0]->click();
  });
  EXPECT_EQ(MessageDialog("Ви впевнені, що хочете перервати роботу майстра?", mkWarning, mbYesNo, ""), mrYes);
}

TEST_F(MessageDialogTest, LayoutOfShortTextWithThreeButtons) {
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmMessageDlg>(window);
    EXPECT_EQ(dialog.width(), 265);
    EXPECT_EQ(dialog.height(), dialog.lblMessage->height() + 78);
    EXPECT_EQ(dialog.lblMessage->pos(), QPoint(56, 16));
    EXPECT_EQ(dialog.imgMain->geometry(), QRect(16, 16, 32, 32));
    const std::vector<TModalButton*>& buttons = dialog.Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->geometry(), QRect(12 + 83 * static_cast<int>(i), dialog.height() - 36, 75, 25)) << i;
    }
    EXPECT_EQ(dialog.windowTitle(), "Підтвердження");
    SaveScreenshot(dialog, "message-confirmation-yes-no-cancel");
    dialog.close();
  });
  EXPECT_EQ(AskSaveChanges("Клас"), mrCancel);
}

TEST_F(MessageDialogTest, LongTextWidensTheDialogAndCentresTheButtons) {
  const std::string text =
      "QRT-0001. Не вдалося підключитися до бази даних: перевірте ім'я користувача, пароль і стрічку підключення!";
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmMessageDlg>(window);
    const int labelWidth = dialog.lblMessage->width();
    EXPECT_EQ(dialog.width(), 32 + 38 + labelWidth);
    EXPECT_GT(dialog.width(), 75 + 24);
    EXPECT_EQ(dialog.Buttons()[0]->x(), (dialog.width() - 75) / 2);
    EXPECT_TRUE(dialog.lblMessage->text().endsWith("підключення."));
    SaveScreenshot(dialog, "message-error-long");
    dialog.Buttons()[0]->click();
  });
  EXPECT_EQ(MessageDialog(text, mkError, mbOK), mrOk);
}

TEST_F(MessageDialogTest, CustomKindShowsTitleAndNoIcon) {
  SetApplicationTitle("Імпорт NELT3");
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmMessageDlg>(window);
    EXPECT_EQ(dialog.windowTitle(), "Імпорт NELT3");
    EXPECT_TRUE(dialog.imgMain->pixmap().isNull());
    EXPECT_EQ(dialog.lblMessage->x(), 12);
    SaveScreenshot(dialog, "message-custom");
    PressKey(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(MessageDialog("Імпорт завершено", mkCustom, mbOK), mrOk);
}

TEST_F(MessageDialogTest, MultiLineTextGrowsTheDialog) {
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmMessageDlg>(window);
    EXPECT_GE(dialog.lblMessage->height(), 3 * dialog.lblMessage->fontMetrics().height());
    EXPECT_EQ(dialog.height(), dialog.lblMessage->height() + 78);
    SaveScreenshot(dialog, "message-information-lines");
    dialog.close();
  });
  EXPECT_EQ(MessageDialog("Перший рядок\r\nДругий рядок\r\nТретій рядок", mkInformation, mbOK), mrCancel);
}

TEST_F(MessageDialogTest, CtrlCAndCtrlInsertCopyTheMessage) {
  const std::pair<int, QString> keys[] = {{Qt::Key_C, "с"}, {Qt::Key_Insert, {}}, {0x0421, "с"}};
  for (const auto& [key, text] : keys) {
    QGuiApplication::clipboard()->clear();
    bool stayedOpen = false;
    WhenModal([&, key = key, text = text](QWidget& window) {
      PressKey(window, key, Qt::ControlModifier, text);
      stayedOpen = window.isVisible();
      window.close();
    });
    MessageDialog("Рядок один\r\nрядок два!", mkInformation, mbOK | mbAll);
    EXPECT_TRUE(stayedOpen) << key;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Рядок один\r\nрядок два.") << key;
  }
}

TEST_F(MessageDialogTest, EnterPressesTheFocusedFirstButton) {
  WhenModal([](QWidget& window) { PressKey(window, Qt::Key_Return); });
  EXPECT_EQ(MessageDialog("Продовжити?", mkConfirmation, mbYesNoCancel), mrYes);
}

}  // namespace
