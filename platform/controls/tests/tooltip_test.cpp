// Tool tips on their own: a tool that is a whole window with a fixed text,
// shown after the pointer rests and taken away by a press; switched off
// with TTM_ACTIVATE; tools removed.
#include "platform/controls/tests/fixture.h"
#include "platform/kernel/clock.h"

namespace {
namespace tooltip_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;
namespace td = kstv::testdriver;

class ToolTipTest : public ControlTest {};

TEST_F(ToolTipTest, WindowToolShowsItsTextUntilAPress) {
  KernelSetFakeTime(1700000000);
  HWND button = Make("Button", "OK", BS_PUSHBUTTON, 20, 20, 80, 24, 5);
  HWND tips = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, host_, nullptr, nullptr, nullptr);
  ASSERT_NE(tips, nullptr);
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = host_;
  ti.uId = reinterpret_cast<std::uintptr_t>(button);
  ti.lpszText = const_cast<char*>("Accept the settings");
  EXPECT_TRUE(SendMessage(tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessage(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  auto relay = [&](HWND over, UINT msg) {
    MSG m{over, msg, 0, Pt(5, 5), 0, {5, 5}};
    SendMessage(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  };
  relay(button, WM_MOUSEMOVE);
  td::AdvanceTime(kToolTipDelay);
  EXPECT_TRUE(IsWindowVisible(tips));
  EXPECT_EQ(Text(tips), "Accept the settings");
  // Shown and taken away are told to the window that holds the tool.
  using N = std::pair<UINT, std::uintptr_t>;
  relay(button, WM_LBUTTONDOWN);
  EXPECT_FALSE(IsWindowVisible(tips));
  EXPECT_EQ(H().notifies, (std::vector<N>{{TTN_SHOW, 0}, {TTN_POP, 0}}));
  // Switched off, resting shows nothing.
  SendMessage(tips, TTM_ACTIVATE, FALSE, 0);
  relay(host_, WM_MOUSEMOVE);
  relay(button, WM_MOUSEMOVE);
  td::AdvanceTime(kToolTipDelay * 2);
  EXPECT_FALSE(IsWindowVisible(tips));
  // A changed text; a removed tool.
  ti.lpszText = const_cast<char*>("Apply");
  SendMessage(tips, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  char buf[80] = "";
  ti.lpszText = buf;
  SendMessage(tips, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(buf, "Apply");
  SendMessage(tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessage(tips, TTM_GETTOOLCOUNT, 0, 0), 0);
  DestroyWindow(tips);
}

}  // namespace tooltip_test
}  // namespace
