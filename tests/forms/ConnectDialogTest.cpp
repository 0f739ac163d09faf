#include "FormsTestSupport.h"
#include "TempDir.h"
#include "core/Secret.h"
#include "forms/fNelt3MarvaConnect.h"
#include "platform/registry/Registry.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const std::string kKey = "\\Software\\Ardel\\NELT3MARVA\\";

class ConnectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    ::setenv("NELT3MARVA_REGISTRY", (dir_ / "HKEY_CURRENT_USER.reg").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("NELT3MARVA_REGISTRY"); }

  std::string HiveText() const { return ReadFileBytes(dir_ / "HKEY_CURRENT_USER.reg"); }

  TempDir dir_;
};

// How often `needle` is found in the writable memory of this process: the heap,
// freed blocks and all, the stacks and the data of the libraries, as a core dump
// or a reader of the process's memory would find it. Reserved regions of more than
// 256 MiB (a sanitizer's shadow) are left out. Memory is read a piece at a time
// into one buffer that is wiped after each piece, so the scan leaves no copy.
size_t FoundInMemory(std::string_view needle) {
  static std::array<char, 1 << 20> piece;
  const size_t step = piece.size() - (needle.size() - 1);
  std::ifstream maps("/proc/self/maps");
  const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memory < 0) return 0;
  size_t found = 0;
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions;
    fields >> range >> permissions;
    if (permissions.size() < 2 || permissions[0] != 'r' || permissions[1] != 'w') continue;
    const uint64_t begin = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    if (end - begin > (uint64_t{256} << 20)) continue;
    for (uint64_t offset = begin; offset < end; offset += step) {
      const ssize_t read =
          ::pread(memory, piece.data(), std::min<uint64_t>(piece.size(), end - offset), static_cast<off_t>(offset));
      // A match that starts in the overlap is the next piece's.
      const size_t starts = std::min<size_t>(read > 0 ? static_cast<size_t>(read) : 0, step);
      for (size_t at = 0; read > 0 && at < starts; ++at) {
        const void* match = ::memmem(piece.data() + at, static_cast<size_t>(read) - at, needle.data(), needle.size());
        if (match == nullptr) break;
        at = static_cast<size_t>(static_cast<const char*>(match) - piece.data());
        if (at < starts) ++found;
      }
      ::explicit_bzero(piece.data(), piece.size());
    }
  }
  ::close(memory);
  return found;
}

// The secret is typed one key at a time from read-only data, so that the test holds
// no copy of it; each key's event carries one character only. It is nearly as long as the
// field takes, so that each copy of it in a std::string has a block of its own on
// the heap, which stays as it was when freed unwiped.
TEST_F(ConnectDialogTest, NoCopyOfThePasswordOutlivesTheLogonDialog) {
  static const char kSecret[] = "Zq7-wipe-Xk91-Pq2-Lm5-Rt8-Wx";
  static const char16_t kSecretUtf16[] = u"Zq7-wipe-Xk91-Pq2-Lm5-Rt8-Wx";
  const std::string_view utf16(reinterpret_cast<const char*>(kSecretUtf16), sizeof kSecretUtf16 - sizeof(char16_t));
  std::string user = "Admin", server = "XE", password;
  bool remember = false;
  size_t whileTyped = 0;
  WhenModal([&whileTyped, &utf16](QWidget& window) {
    auto& dialog = As<TfrmConnect>(window);
    for (const char letter : std::string_view(kSecret)) TypeText(dialog, QString(QChar(letter)));
    whileTyped = FoundInMemory(utf16);
    PressKey(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(ShowConnectDialog(user, password, server, remember));
  // The scan finds the field's text, and the password handed back.
  EXPECT_GE(whileTyped, 1u);
  EXPECT_EQ(password, kSecret);
  EXPECT_GE(FoundInMemory(std::string_view(kSecret)), 1u);
  WipeText(password);
  QApplication::processEvents();
  EXPECT_EQ(FoundInMemory(utf16), 0u);
  EXPECT_EQ(FoundInMemory(std::string_view(kSecret)), 0u);
}

TEST_F(ConnectDialogTest, FirstStartAsksOnlyForThePassword) {
  std::string user, server, password;
  ReadConnectParams(kKey, user, server, password);
  EXPECT_EQ(user, "Admin");
  EXPECT_EQ(server, "XE");
  EXPECT_EQ(password, "");
  bool remember = false;
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmConnect>(window);
    EXPECT_EQ(dialog.windowTitle(), "Підключення");
    EXPECT_EQ(dialog.etUserName->text(), "Admin");
    EXPECT_EQ(dialog.focusWidget(), dialog.etUserPassword);
    EXPECT_FALSE(dialog.bbtnSave->isEnabled());
    PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    TypeText(dialog, "таємне");
    EXPECT_EQ(dialog.etUserPassword->text(), "таємне");
    EXPECT_TRUE(dialog.bbtnSave->isEnabled());
    SaveScreenshot(dialog, "connect");
    PressKey(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(ShowConnectDialog(user, password, server, remember));
  EXPECT_EQ(user, "Admin");
  EXPECT_EQ(password, "таємне");
  EXPECT_EQ(server, "XE");
  EXPECT_FALSE(remember);
}

TEST_F(ConnectDialogTest, BlankPasswordKeepsConnectDisabled) {
  std::string user = "Admin", password, server = "XE";
  bool remember = true;
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmConnect>(window);
    TypeText(dialog, "   ");
    EXPECT_EQ(dialog.etUserPassword->text(), "   ");
    EXPECT_FALSE(dialog.bbtnSave->isEnabled());
    EXPECT_EQ(dialog.bbtnSave->ModalResult, mrNone);
    PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    dialog.etUserPassword->setText("x");
    dialog.etUserName->setText("  ");
    EXPECT_FALSE(dialog.bbtnSave->isEnabled());
    PressKey(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(ShowConnectDialog(user, password, server, remember));
  EXPECT_EQ(user, "Admin");
  EXPECT_EQ(password, "");
  EXPECT_EQ(server, "XE");
  EXPECT_TRUE(remember);
}

TEST_F(ConnectDialogTest, ALongConnectStringComesBackWhole) {
  std::string user = "Admin", password = "Secret-1",
              server = "embedded:/home/школа/Документи/marva/target-2025-2026.db";
  const std::string remembered = server;
  bool remember = false;
  WhenModal([](QWidget& window) { PressKey(window, Qt::Key_Return); });
  ASSERT_TRUE(ShowConnectDialog(user, password, server, remember));
  EXPECT_EQ(server, remembered);
}

TEST_F(ConnectDialogTest, ConfirmedTextsComeBackTrimmed) {
  std::string user = "  Петренко ", password = " пароль  ", server = " embedded:/tmp/marva.db ";
  bool remember = false;
  WhenModal([](QWidget& window) {
    auto& dialog = As<TfrmConnect>(window);
    dialog.cbPasswordSave->setFocus();
    dialog.cbPasswordSave->setChecked(true);
    // Enter in the check box connects.
    PressKey(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(ShowConnectDialog(user, password, server, remember));
  EXPECT_EQ(user, "Петренко");
  EXPECT_EQ(password, "пароль");
  EXPECT_EQ(server, "embedded:/tmp/marva.db");
  EXPECT_TRUE(remember);
}

TEST_F(ConnectDialogTest, CloseBoxCancels) {
  std::string user = "u", password = "p", server = "s";
  bool remember = false;
  WhenModal([](QWidget& window) { window.close(); });
  EXPECT_FALSE(ShowConnectDialog(user, password, server, remember));
  EXPECT_EQ(user + password + server, "ups");
}

TEST_F(ConnectDialogTest, LayoutAndTheConnectStringToggle) {
  auto dialog = CreateForm<TfrmNelt3MarvaConnect>();
  dialog->show();
  QApplication::processEvents();
  EXPECT_EQ(dialog->size(), QSize(296, 143));
  EXPECT_EQ(dialog->etUserName->geometry(), QRect(126, 8, 160, 21));
  EXPECT_EQ(dialog->etUserPassword->geometry(), QRect(126, 38, 160, 21));
  EXPECT_EQ(dialog->etUserPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog->etUserName->maxLength(), 30);
  EXPECT_EQ(dialog->pnlFooter->y(), 102);
  EXPECT_EQ(dialog->bbtnSave->geometry(), QRect(42, 8, 75, 25));
  EXPECT_EQ(dialog->bbtnCancel->geometry(), QRect(125, 8, 75, 25));
  EXPECT_EQ(dialog->bbtnSelectZero->geometry(), QRect(208, 8, 80, 25));
  EXPECT_EQ(dialog->bbtnSave->text(), "Підключити");
  EXPECT_EQ(dialog->bbtnCancel->text(), "Відмінити");
  EXPECT_EQ(dialog->bbtnSelectZero->text(), "Параметри >>");
  EXPECT_FALSE(dialog->etServer->isVisible());
  EXPECT_FALSE(dialog->etServer->isReadOnly());

  dialog->bbtnSelectZero->click();
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->bbtnSelectZero->text(), "Параметри <<");
  EXPECT_TRUE(dialog->etServer->isVisible());
  EXPECT_TRUE(dialog->lblServerName->isVisible());
  EXPECT_EQ(dialog->etServer->x(), dialog->etUserName->x());
  EXPECT_EQ(dialog->cbPasswordSave->y(), 98);
  EXPECT_EQ(dialog->height(), 173);
  EXPECT_EQ(dialog->pnlFooter->y(), 132);
  SaveScreenshot(*dialog, "connect-with-server");

  dialog->bbtnSelectZero->click();
  QApplication::processEvents();
  EXPECT_EQ(dialog->bbtnSelectZero->text(), "Параметри>>");
  EXPECT_FALSE(dialog->etServer->isVisible());
  EXPECT_EQ(dialog->cbPasswordSave->y(), 68);
  EXPECT_EQ(dialog->height(), 143);
}

TEST_F(ConnectDialogTest, TabFollowsTheScreenAndOnlyACloseBoxIsOffered) {
  auto dialog = CreateForm<TfrmNelt3MarvaConnect>();
  dialog->etUserName->setText("Admin");
  dialog->etUserPassword->setText("пароль");
  const Qt::WindowFlags flags = dialog->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  dialog->show();
  QApplication::processEvents();
  const auto tabs = [&dialog](int count) {
    dialog->etUserName->setFocus();
    std::vector<QWidget*> seen{dialog->focusWidget()};
    for (int i = 1; i < count; ++i) {
      PressKey(*dialog, Qt::Key_Tab);
      seen.push_back(dialog->focusWidget());
    }
    return seen;
  };
  EXPECT_EQ(tabs(4), (std::vector<QWidget*>{dialog->etUserName, dialog->etUserPassword, dialog->cbPasswordSave,
                                            dialog->bbtnSave}));
  dialog->bbtnSelectZero->click();
  EXPECT_EQ(tabs(5), (std::vector<QWidget*>{dialog->etUserName, dialog->etUserPassword, dialog->etServer,
                                            dialog->cbPasswordSave, dialog->bbtnSave}));
}

TEST_F(ConnectDialogTest, RememberedUserRoundTripNeverStoresThePassword) {
  SaveConnectParams(kKey, "Петренко", "embedded:/srv/school.db");
  std::string user, server, password = "stale";
  ReadConnectParams(kKey, user, server, password);
  EXPECT_EQ(user, "Петренко");
  EXPECT_EQ(server, "embedded:/srv/school.db");
  EXPECT_EQ(password, "");
  EXPECT_EQ(HiveText().find("PASSWORD"), std::string::npos);

  // A password put there by other means is read, and saving leaves it alone.
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    registry.WriteString("PASSWORD", "ззовні");
    registry.WriteString("SERVER", "");
  }
  ReadConnectParams(kKey, user, server, password);
  EXPECT_EQ(password, "ззовні");
  EXPECT_EQ(server, "");  // an existing empty value is no missing one
  SaveConnectParams(kKey, "Admin", "XE");
  ReadConnectParams(kKey, user, server, password);
  EXPECT_EQ(user, "Admin");
  EXPECT_EQ(password, "ззовні");
}

TEST_F(ConnectDialogTest, ValueOfTheWrongTypePassesOn) {
  {
    TRegistry registry;
    registry.OpenKey(kKey, true);
    registry.WriteInteger("USER_NAME", 5);
  }
  std::string user, server, password;
  EXPECT_THROW(ReadConnectParams(kKey, user, server, password), ERegistryError);
}

}  // namespace
