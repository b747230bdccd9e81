// The toolbar: buttons from a bitmap strip laid out left to right with
// separators, their states, clicks that send WM_COMMAND to the parent
// (check and check-group buttons toggling), drag notifications, and tool
// tips asking the parent for a button's text.
#include "platform/controls/tests/fixture.h"
#include "platform/kernel/clock.h"

namespace {
namespace toolbar_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;
namespace td = kstv::testdriver;

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

class ToolBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // A strip of three 16 x 15 images: red, green, blue.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    strip_ = CreateCompatibleBitmap(screen, 48, 15);  // (a memory DC's would be monochrome)
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, strip_);
    const COLORREF colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
      HBRUSH b = CreateSolidBrush(colours[i]);
      RECT r{i * 16, 0, i * 16 + 16, 15};
      FillRect(mem, &r, b);
      DeleteObject(b);
    }
    SelectObject(mem, old);
    DeleteDC(mem);

    tb_ = CreateWindowEx(0, TOOLBARCLASSNAME, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0, 0, 0, host_,
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(200)), nullptr, nullptr);
    ASSERT_NE(tb_, nullptr);
    SendMessage(tb_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP add{nullptr, reinterpret_cast<std::uintptr_t>(strip_)};
    EXPECT_EQ(SendMessage(tb_, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&add)), 0);
    TBBUTTON buttons[] = {
        {0, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
        {0, 0, 0, TBSTYLE_SEP, {}, 0, 0},
        {1, 102, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, 0},
        {2, 103, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP, {}, 0, 0},
        {0, 104, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP, {}, 0, 0},
    };
    EXPECT_TRUE(SendMessage(tb_, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons)));
    UpdateAll();
  }
  void TearDown() override {
    if (IsWindow(tb_)) DestroyWindow(tb_);
    DeleteObject(strip_);
    ControlTest::TearDown();
  }
  LRESULT State(UINT id) { return SendMessage(tb_, TB_GETSTATE, id, 0); }
  // A click on the middle of button index i.
  void ClickButton(int i) {
    RECT r{};
    SendMessage(tb_, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    td::Click(tb_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    UpdateAll();
  }

  HBITMAP strip_ = nullptr;
  HWND tb_ = nullptr;
};

TEST_F(ToolBarTest, ButtonsAndSeparatorsAreLaidOutFromTheLeftWithTheirImages) {
  RECT wr{};
  GetWindowRect(tb_, &wr);
  EXPECT_EQ(wr.right - wr.left, 400);  // as wide as the parent, along its top
  EXPECT_EQ(wr.bottom - wr.top, kToolButtonHeight + 4);
  EXPECT_EQ(SendMessage(tb_, TB_BUTTONCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(tb_, TB_COMMANDTOINDEX, 103, 0), 3);
  // 24-wide buttons, an 8-wide separator, 2 pixels from the top.
  const int lefts[] = {0, 24, 32, 56, 80};
  const int rights[] = {24, 32, 56, 80, 104};
  for (int i = 0; i < 5; ++i) {
    RECT r{};
    ASSERT_TRUE(SendMessage(tb_, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, lefts[i]) << i;
    EXPECT_EQ(r.right, rights[i]) << i;
    EXPECT_EQ(r.top, 2) << i;
    EXPECT_EQ(r.bottom, 2 + kToolButtonHeight) << i;
  }
  // Each button shows its image of the strip, centred.
  EXPECT_EQ(Pixel(tb_, 12, 13), kRed);
  EXPECT_EQ(Pixel(tb_, 44, 13), kGreen);
  EXPECT_EQ(Pixel(tb_, 68, 13), kBlue);
  EXPECT_EQ(Pixel(tb_, 28, 13), GetSysColor(COLOR_BTNFACE));  // the separator
  // A disabled button's image is drawn grey.
  SendMessage(tb_, TB_ENABLEBUTTON, 101, FALSE);
  EXPECT_EQ(Pixel(tb_, 12, 13), GetSysColor(COLOR_BTNSHADOW));
  // A hidden button leaves no room.
  SendMessage(tb_, TB_HIDEBUTTON, 101, TRUE);
  RECT r{};
  SendMessage(tb_, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 8);
  EXPECT_TRUE(SendMessage(tb_, TB_ISBUTTONHIDDEN, 101, 0));
}

TEST_F(ToolBarTest, StatesAreSetAndRead) {
  EXPECT_EQ(State(101), TBSTATE_ENABLED);
  EXPECT_TRUE(SendMessage(tb_, TB_ISBUTTONENABLED, 101, 0));
  EXPECT_TRUE(SendMessage(tb_, TB_ENABLEBUTTON, 101, FALSE));
  EXPECT_FALSE(SendMessage(tb_, TB_ISBUTTONENABLED, 101, 0));
  EXPECT_EQ(State(101), 0);
  EXPECT_TRUE(SendMessage(tb_, TB_CHECKBUTTON, 102, TRUE));
  EXPECT_TRUE(SendMessage(tb_, TB_ISBUTTONCHECKED, 102, 0));
  EXPECT_EQ(State(102), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_TRUE(SendMessage(tb_, TB_SETSTATE, 101, TBSTATE_ENABLED | TBSTATE_INDETERMINATE));
  EXPECT_EQ(State(101), TBSTATE_ENABLED | TBSTATE_INDETERMINATE);
  // Unknown commands: -1 from TB_GETSTATE, FALSE from the others.
  EXPECT_EQ(State(999), -1);
  EXPECT_FALSE(SendMessage(tb_, TB_ISBUTTONENABLED, 999, 0));
  EXPECT_FALSE(SendMessage(tb_, TB_ENABLEBUTTON, 999, TRUE));
  EXPECT_FALSE(SendMessage(tb_, TB_SETSTATE, 999, 0));
  TBBUTTON b{};
  EXPECT_TRUE(SendMessage(tb_, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&b)));
  EXPECT_EQ(b.idCommand, 102);
  EXPECT_EQ(b.fsStyle, TBSTYLE_CHECK);
  EXPECT_FALSE(SendMessage(tb_, TB_GETBUTTON, 5, reinterpret_cast<LPARAM>(&b)));
}

TEST_F(ToolBarTest, ClicksSendCommandsAndToggleCheckButtons) {
  ClickButton(0);
  EXPECT_EQ(Codes(101), (std::vector<WORD>{BN_CLICKED}));
  ASSERT_FALSE(H().notes.empty());
  EXPECT_EQ(H().notes.back().from, tb_);
  // The press and the release are reported to the parent.
  ASSERT_GE(H().notifies.size(), 2u);
  EXPECT_EQ(H().notifies[0], std::make_pair(TBN_BEGINDRAG, std::uintptr_t{200}));
  EXPECT_EQ(H().notifies[1], std::make_pair(TBN_ENDDRAG, std::uintptr_t{200}));
  EXPECT_EQ(State(101), TBSTATE_ENABLED);  // no longer pressed

  ClickButton(2);
  EXPECT_EQ(State(102), TBSTATE_ENABLED | TBSTATE_CHECKED);
  ClickButton(2);
  EXPECT_EQ(State(102), TBSTATE_ENABLED);
  EXPECT_EQ(CountCode(102, BN_CLICKED), 2);

  // A check group: one of them checked at a time; a checked one stays so.
  ClickButton(3);
  ClickButton(4);
  EXPECT_FALSE(SendMessage(tb_, TB_ISBUTTONCHECKED, 103, 0));
  EXPECT_TRUE(SendMessage(tb_, TB_ISBUTTONCHECKED, 104, 0));
  ClickButton(4);
  EXPECT_TRUE(SendMessage(tb_, TB_ISBUTTONCHECKED, 104, 0));

  // Disabled: nothing. Pressed, then let go elsewhere: nothing.
  H().notes.clear();
  SendMessage(tb_, TB_ENABLEBUTTON, 101, FALSE);
  ClickButton(0);
  SendMessage(tb_, WM_LBUTTONDOWN, MK_LBUTTON, Pt(44, 12));
  EXPECT_TRUE(SendMessage(tb_, TB_ISBUTTONPRESSED, 102, 0));
  SendMessage(tb_, WM_MOUSEMOVE, MK_LBUTTON, Pt(300, 12));
  EXPECT_FALSE(SendMessage(tb_, TB_ISBUTTONPRESSED, 102, 0));
  SendMessage(tb_, WM_LBUTTONUP, 0, Pt(300, 12));
  UpdateAll();
  EXPECT_TRUE(H().notes.empty());
  EXPECT_EQ(State(102), TBSTATE_ENABLED);
}

TEST_F(ToolBarTest, ToolTipAsksTheParentForTheButtonText) {
  KernelSetFakeTime(1700000000);
  HWND tips = reinterpret_cast<HWND>(SendMessage(tb_, TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(SendMessage(tips, TTM_GETTOOLCOUNT, 0, 0), 4);  // the buttons, not the separator
  H().answer = [](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    auto* tt = reinterpret_cast<TOOLTIPTEXT*>(l);
    if (msg == WM_NOTIFY && tt->hdr.code == TTN_NEEDTEXT && tt->hdr.idFrom == 102)
      tt->lpszText = const_cast<char*>("Toggle grid");
    return 0;
  };
  SendMessage(tb_, WM_MOUSEMOVE, 0, Pt(44, 12));
  td::AdvanceTime(kToolTipDelay - 10);
  EXPECT_FALSE(IsWindowVisible(tips));
  td::AdvanceTime(20);
  EXPECT_TRUE(IsWindowVisible(tips));
  EXPECT_EQ(Text(tips), "Toggle grid");
  bool asked = false;
  for (const auto& n : H().notifies) asked |= n == std::make_pair(TTN_NEEDTEXT, std::uintptr_t{102});
  EXPECT_TRUE(asked);
  // Leaving the button takes the tip away.
  SendMessage(tb_, WM_MOUSEMOVE, 0, Pt(300, 12));
  EXPECT_FALSE(IsWindowVisible(tips));
  // TTM_GETTEXT asks the same way.
  char buf[80] = "";
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = tb_;
  ti.uId = 102;
  ti.lpszText = buf;
  SendMessage(tips, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(buf, "Toggle grid");
}

}  // namespace toolbar_test
}  // namespace
