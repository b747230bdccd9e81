// The message pump: modeless dialog slots, keys of toolbar fields before
// the frame's shortcut keys, the modes of shortcut keys, quitting and the
// state of the message being handled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "winlayer/wl_loop.h"
#include "winlayer/wl_toolbar.h"
#include "winlayer/wl_window.h"

namespace {
namespace wl_loop_test {

namespace td = kstv::testdriver;

// The frame: notes its menu commands and its closing, and while it handles
// a message reads what the loop says about it.
class Frame : public wlWindow {
 public:
  std::vector<int> commands;
  int closed = 0;
  wlMessageLoop* loop = nullptr;
  std::vector<unsigned> times;
  std::vector<int> shifts;

  void command(int group, int item) override { commands.push_back(group + item); }
  void mouseMove(int, int, UINT) override {
    times.push_back(loop->messageTime());
    shifts.push_back(loop->shiftHeld());
  }
  int closing() override { return ++closed; }
  int registerClass() override { return 1; }
};

// A modeless dialog on the progress dialog's template, which every program
// links.
class Modeless : public CDlgBase {
 public:
  Modeless() : CDlgBase(1) { SetTemplate("DLGABRT"); }
};

constexpr int kShortcut = 0x1234;

class WlLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    // The program registers the environment's texts at start-up.
    RegisterStringTable(kAppEnvStrings, kAppEnvStringCount);
    ASSERT_TRUE(InitStandardControls());  // the toolbar's edit field
    WNDCLASS wc{};
    wc.lpfnWndProc = &wlWindow::plainProc;
    wc.cbWndExtra = kWindowObjectBytes;
    wc.lpszClassName = "WlLoopTestFrame";
    RegisterClass(&wc);
    HWND w = CreateWindow("WlLoopTestFrame", "Varad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    frame.attach(w);
    // 'x' typed is a shortcut key of the frame.
    const ACCEL keys[] = {{0, 'x', static_cast<WORD>(kShortcut)}};
    frame.m_accel = CreateAcceleratorTable(keys, 1);
  }
  void TearDown() override {
    if (IsWindow(frame.m_hwnd)) DestroyWindow(frame.m_hwnd);
    DestroyAcceleratorTable(frame.m_accel);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
  Frame frame;
};

TEST_F(WlLoopTest, ModelessDialogsTakeTheFirstEmptySlotAndAClosedOneLeavesItsSlotEmpty) {
  wlMessageLoop loop;
  EXPECT_EQ(wlMessageLoop::current(), &loop);
  Modeless first, second;
  first.DoModal(nullptr);
  second.DoModal(nullptr);
  ASSERT_NE(first.m_hWnd, nullptr);
  ASSERT_NE(second.m_hWnd, nullptr);
  EXPECT_EQ(loop.dialogAt(0), first.m_hWnd);
  EXPECT_EQ(loop.dialogAt(1), second.m_hWnd);
  // Closing the first empties slot 0; the second stays in slot 1 and the
  // next dialog opened takes slot 0 again.
  SendMessage(first.m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(loop.dialogAt(0), nullptr);
  EXPECT_EQ(loop.dialogAt(1), second.m_hWnd);
  Modeless third;
  third.DoModal(nullptr);
  ASSERT_NE(third.m_hWnd, nullptr);
  EXPECT_EQ(loop.dialogAt(0), third.m_hWnd);

  // Eight further windows fill slots 2 to 9; the eleventh is not kept.
  std::vector<HWND> more;
  for (int i = 0; i < 9; ++i)
    more.push_back(CreateWindow("WlLoopTestFrame", "d", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(loop.addDialog(more[static_cast<size_t>(i)]), i + 2);
  EXPECT_EQ(loop.addDialog(more[8]), 10);
  loop.removeDialog(more[3]);
  EXPECT_EQ(loop.dialogAt(5), nullptr);
  EXPECT_EQ(loop.addDialog(more[8]), 5);
  EXPECT_EQ(loop.dialogAt(10), nullptr);
  for (HWND w : more) DestroyWindow(w);
  SendMessage(second.m_hWnd, WM_CLOSE, 0, 0);
  SendMessage(third.m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(WlLoopTest, ASecondLoopWarnsAndIsMadeAllTheSame) {
  wlMessageLoop loop;
  {
    wlMessageLoop second;
    EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Illegal duplicate object"}));
    EXPECT_EQ(wlMessageLoop::current(), &loop);
    EXPECT_EQ(second.addDialog(frame.m_hwnd), 0);
  }
  EXPECT_EQ(wlMessageLoop::current(), &loop);
}

// A character typed into a toolbar's edit field reaches the field even
// though the frame has it as a shortcut key; typed into the frame it is
// the shortcut. Modes: 1 and 2 apply the frame's keys, any other none.
TEST_F(WlLoopTest, ToolbarFieldKeepsItsKeysAndTheModeChoosesTheShortcutKeys) {
  wlToolButton edit{60, 0xA001, 4 /* enabled */, wlToolStyle::kEdit, {0, 0}, 0, 0};
  wlToolbar toolbar(0, 0, &edit, 1, 9001, frame.m_hwnd);
  wlToolButton rec{};
  ASSERT_EQ(SendMessage(toolbar.window(), wlToolMsg::kGetButton, 0, reinterpret_cast<LPARAM>(&rec)), 1);
  HWND field = HwndFromId(rec.data);
  ASSERT_TRUE(wlToolbar::isToolbarEdit(field));

  const struct {
    int mode;
    std::vector<int> commands;
    const char* text;
  } cases[] = {{1, {kShortcut}, "x"}, {2, {kShortcut}, "xx"}, {0, {}, "xxx"}};
  for (const auto& c : cases) {
    wlMessageLoop loop;
    frame.commands.clear();
    PostMessage(field, WM_CHAR, 'x', 1);
    PostMessage(frame.m_hwnd, WM_CHAR, 'x', 1);
    PostQuitMessage(7);
    EXPECT_TRUE(loop.messagePending());
    EXPECT_EQ(loop.run(&frame, c.mode), 7) << c.mode;
    EXPECT_EQ(loop.exitCode(), 7);
    EXPECT_FALSE(loop.messagePending());
    EXPECT_EQ(frame.commands, c.commands) << c.mode;
    char text[16] = "";
    GetWindowText(field, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.mode;
  }
}

TEST_F(WlLoopTest, QuitClosesTheMainWindowThenEndsTheLoopWithCodeZero) {
  {
    wlMessageLoop loop;
    frame.loop = &loop;
    // The mouse message's time and its Shift flag (MK_SHIFT 4), read while
    // it is handled.
    PostMessage(frame.m_hwnd, WM_MOUSEMOVE, 0x0004 | 0x0001, 0);
    PostMessage(frame.m_hwnd, WM_MOUSEMOVE, 0x0001, 0);
    loop.quit();  // no main window known yet: only the quit message
    EXPECT_EQ(frame.closed, 0);
    EXPECT_EQ(loop.run(&frame, 2), 0);
    EXPECT_TRUE(IsWindow(frame.m_hwnd));
    EXPECT_EQ(frame.shifts, (std::vector<int>{4, 0}));
    ASSERT_EQ(frame.times.size(), 2u);
    EXPECT_LE(frame.times[0], frame.times[1]);
  }
  wlMessageLoop loop(&frame);
  loop.quit();
  EXPECT_EQ(frame.closed, 1);
  EXPECT_FALSE(IsWindow(frame.m_hwnd));
  EXPECT_EQ(loop.run(nullptr, 2), 0);
}

}  // namespace wl_loop_test
}  // namespace
