// What a window manager reads off the windows on a real X server: the boxes
// their borders may show (the Motif hints, which the window managers that honour
// them follow), and whether the main window is one that taskbars list, with the
// program's icon.

#include "FormsTestSupport.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "data/dataMain.h"
#include "data/dataSynonym.h"
#include "forms/fMainNeltMarva.h"
#include "forms/fNelt3MarvaConnect.h"
#include "import/MarvaDataKinds.h"

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kFunctionMinimize = 1u << 3;
constexpr uint32_t kFunctionMaximize = 1u << 4;
constexpr uint32_t kFunctionClose = 1u << 5;
constexpr uint32_t kDecorationTitle = 1u << 3;
constexpr uint32_t kDecorationMinimize = 1u << 5;
constexpr uint32_t kDecorationMaximize = 1u << 6;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, strlen(name), name), nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property of 32-bit items of `window` as the server holds it; empty when it has none.
std::vector<uint32_t> Property(const QWidget& window, const char* name) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(Connection(),
                             xcb_get_property(Connection(), 0, id, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

bool Holds(const std::vector<uint32_t>& items, uint32_t item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// A title and a close box, and neither a minimise nor a maximise box.
void ExpectOnlyACloseBox(const std::vector<uint32_t>& hints) {
  ASSERT_GE(hints.size(), 3u);
  EXPECT_EQ(hints[0] & (kHintsFunctions | kHintsDecorations), kHintsFunctions | kHintsDecorations);
  EXPECT_EQ(hints[1] & (kFunctionMove | kFunctionClose), kFunctionMove | kFunctionClose);
  EXPECT_EQ(hints[1] & (kFunctionMinimize | kFunctionMaximize), 0u);
  EXPECT_TRUE(hints[2] & kDecorationTitle);
  EXPECT_EQ(hints[2] & (kDecorationMinimize | kDecorationMaximize), 0u);
}

TEST(WindowHintsTest, BothWindowsShowOnlyACloseBoxAndTheMainWindowIsListedWithItsIcon) {
  EnsureQtApp();
  ASSERT_NE(Connection(), nullptr) << "runs on Qt's X11 platform, under an X server";
  const TUnansweredModalGuard guard;
  TempDir dir;
  const ScopedEnv registry("NELT3MARVA_REGISTRY", (dir.Path() / "registry.reg").c_str());
  TdmMain dm;
  TdmSynonym synonyms;
  auto wizard = CreateForm<TfrmMainNeltMarva>(DefaultMarvaDataKinds(), synonyms);
  wizard->show();

  ExpectOnlyACloseBox(Property(*wizard, "_MOTIF_WM_HINTS"));
  // A normal top-level window, transient for no other and not kept off the taskbar.
  const std::vector<uint32_t> types = Property(*wizard, "_NET_WM_WINDOW_TYPE");
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), Atom("_NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_TRUE(Property(*wizard, "WM_TRANSIENT_FOR").empty());
  EXPECT_FALSE(Holds(Property(*wizard, "_NET_WM_STATE"), Atom("_NET_WM_STATE_SKIP_TASKBAR")));
  // The icon: width, height and as many pixels, at least once.
  const std::vector<uint32_t> icon = Property(*wizard, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u);
  EXPECT_GT(icon[0] * icon[1], 0u);
  EXPECT_GE(icon.size(), 2 + size_t{icon[0]} * icon[1]);

  std::vector<uint32_t> logonHints;
  WhenModal([&logonHints](QWidget& window) {
    EXPECT_NE(dynamic_cast<TfrmNelt3MarvaConnect*>(&window), nullptr);
    logonHints = Property(window, "_MOTIF_WM_HINTS");
    PressKey(window, Qt::Key_Escape);
  });
  QApplication::processEvents();
  ExpectOnlyACloseBox(logonHints);
}

}  // namespace
