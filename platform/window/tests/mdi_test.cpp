// The MDI client: children made, activated, numbered in the Window menu,
// destroyed, maximised and restored; cascade and tile against rectangles
// worked by hand from the arrangement rules; Ctrl+F6 through
// TranslateMDISysAccel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace mdi_test {

namespace td = kstv::testdriver;

constexpr UINT kFirstChild = 0xFF00;
constexpr UINT kCmdCascade = 100;

HWND g_client = nullptr;
// "activate:<title of the child told>:<deactivated>:<activated>" for every WM_MDIACTIVATE.
std::vector<std::string> g_log;

std::string Title(HWND h) {
  if (!h) return "-";
  char buf[64] = "";
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, m, w, l); }

LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MDIACTIVATE)
    g_log.push_back("activate:" + Title(h) + ":" + Title(reinterpret_cast<HWND>(w)) + ":" +
                    Title(reinterpret_cast<HWND>(l)));
  return DefMDIChildProc(h, m, w, l);
}

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    g_log.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MdiTestFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "MdiTestChild";
    RegisterClass(&wc);
    // 319 high: its menu bar (SM_CYMENU, 19) leaves a 400 x 300 client.
    frame_ = CreateWindow("MdiTestFrame", "Frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 319, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    bar_ = CreateMenu();
    windowMenu_ = CreatePopupMenu();
    AppendMenu(windowMenu_, MF_STRING, kCmdCascade, "&Cascade");
    AppendMenu(bar_, MF_POPUP, reinterpret_cast<std::uintptr_t>(windowMenu_), "&Window");
    SetMenu(frame_, bar_);
    CLIENTCREATESTRUCT ccs{windowMenu_, kFirstChild};
    g_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100,
                            frame_, nullptr, nullptr, &ccs);
    ASSERT_NE(g_client, nullptr);
    // The frame's WM_SIZE through DefFrameProc fits the client to it.
    SendMessage(frame_, WM_SIZE, 0, 0);
  }
  void TearDown() override {
    DestroyWindow(frame_);
    g_client = nullptr;
    DesktopReset();
  }

  HWND NewChild(const char* title, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
                int cy = CW_USEDEFAULT) {
    MDICREATESTRUCT cs{"MdiTestChild", title, nullptr, x, y, cx, cy, 0, 0};
    return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
  }
  static HWND Active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
  // A child's whole rect in the client's coordinates.
  static RECT InClient(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  std::vector<std::string> MenuTexts() const {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(windowMenu_); ++i) {
      char buf[64] = "";
      GetMenuString(windowMenu_, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
      bool checked = GetMenuState(windowMenu_, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED;
      out.push_back(std::string(buf) + (checked ? "*" : ""));
    }
    return out;
  }
  // A program's loop: TranslateMDISysAccel first.
  static void Pump() {
    MSG m{};
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateMDISysAccel(g_client, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
  }

  kstv::testing::TestDir dir_;
  HWND frame_ = nullptr;
  HMENU bar_ = nullptr;
  HMENU windowMenu_ = nullptr;
};

void ExpectRect(const RECT& got, const RECT& want, const std::string& what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST_F(MdiTest, ChildrenAreActivatedNumberedAndListedInTheWindowMenu) {
  RECT rc{};
  GetClientRect(g_client, &rc);
  ASSERT_EQ(rc.right, 400);
  ASSERT_EQ(rc.bottom, 300);
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  HWND c = NewChild("C");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(GetParent(a), g_client);
  EXPECT_EQ(GetDlgCtrlID(a), static_cast<int>(kFirstChild));
  EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirstChild + 2));
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_EQ(Active(), c);
  EXPECT_EQ(GetFocus(), c);
  // Default places: one caption step apart, three quarters of the client.
  ExpectRect(InClient(b), RECT{19, 19, 19 + 300, 19 + 225}, "default place");
  EXPECT_EQ(g_log.back(), "activate:C:B:C");
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&Cascade", "", "&1 A", "&2 B", "&3 C*"}));

  // A Window-menu command goes through DefFrameProc to its child.
  g_log.clear();
  SendMessage(frame_, WM_COMMAND, kFirstChild, 0);
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(g_log, (std::vector<std::string>{"activate:C:C:A", "activate:A:C:A"}));
  EXPECT_EQ(MenuTexts()[2], "&1 A*");

  // Destroying one keeps the ids without gaps and renumbers the list; a
  // renamed child's item follows.
  SendMessage(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirstChild + 1));
  SetWindowText(c, "C2");
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&Cascade", "", "&1 A*", "&2 C2"}));

  // Closing the active child (WM_CLOSE through DefMDIChildProc) activates
  // the one behind it; the last one gone takes the list away.
  SendMessage(a, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Active(), c);
  DestroyWindow(c);  // not through the client: it forgets the child too
  EXPECT_EQ(Active(), nullptr);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&Cascade"}));
}

// Cascade of n children in a W x H client, step d = SM_CYCAPTION = 19:
// places = min(n, min(W,H)/2/d + 1) = min(3, 150/19 + 1 = 8) = 3; each child
// is W - 2d = 362 by H - 2d = 262; back to front (A made first, C active
// and in front) at (0,0), (19,19), (38,38): the front one reaches
// (400,300).
// A pane inside a child: it counts the presses that reach it and eats the
// press that made its child active when told to.
int g_panePresses = 0;
bool g_paneEatsActivation = false;
LRESULT PaneProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) ++g_panePresses;
  if (m == WM_MOUSEACTIVATE) {
    HWND child = GetParent(h);
    const bool wasActive = reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)) == child;
    const LRESULT answer = DefWindowProc(h, m, w, l);
    return g_paneEatsActivation && !wasActive && answer == MA_ACTIVATE ? MA_ACTIVATEANDEAT : answer;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(MdiTest, APressInAnInactiveChildActivatesItAndMayBeEaten) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PaneProc;
  wc.lpszClassName = "MdiTestPane";
  RegisterClass(&wc);
  HWND a = NewChild("A", 0, 0, 200, 150);
  HWND paneA = CreateWindow("MdiTestPane", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, a, nullptr, nullptr, nullptr);
  HWND b = NewChild("B", 200, 0, 200, 150);
  HWND paneB = CreateWindow("MdiTestPane", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, b, nullptr, nullptr, nullptr);
  ASSERT_EQ(Active(), b);
  g_panePresses = 0;
  auto Press = [](HWND pane) {
    td::MouseDown(pane, td::MouseButton::Left, 10, 10);
    td::MouseUp(pane, td::MouseButton::Left, 10, 10);
  };
  // A press in the inactive child's pane makes that child active and reaches the pane.
  Press(paneA);
  td::RunUntilIdle();
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(g_panePresses, 1);
  // A pane that eats the activating press: the child becomes active, the press goes.
  g_paneEatsActivation = true;
  Press(paneB);
  td::RunUntilIdle();
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(g_panePresses, 1);
  // The next press in the now active child reaches its pane.
  Press(paneB);
  td::RunUntilIdle();
  EXPECT_EQ(g_panePresses, 2);
  g_paneEatsActivation = false;
}

TEST_F(MdiTest, CascadeOfThreeMatchesTheRectanglesWorkedByHand) {
  HWND a = NewChild("A", 5, 5, 50, 50);
  HWND b = NewChild("B", 60, 5, 50, 50);
  HWND c = NewChild("C", 5, 60, 50, 50);
  EXPECT_EQ(SendMessage(g_client, WM_MDICASCADE, 0, 0), TRUE);
  ExpectRect(InClient(a), RECT{0, 0, 362, 262}, "A");
  ExpectRect(InClient(b), RECT{19, 19, 381, 281}, "B");
  ExpectRect(InClient(c), RECT{38, 38, 400, 300}, "C");
  // The stacking order decides, not the creation order: A brought to the
  // front goes last.
  SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  SendMessage(g_client, WM_MDICASCADE, 0, 0);
  ExpectRect(InClient(b), RECT{0, 0, 362, 262}, "B behind");
  ExpectRect(InClient(c), RECT{19, 19, 381, 281}, "C middle");
  ExpectRect(InClient(a), RECT{38, 38, 400, 300}, "A in front");
}

// Tile of n children in g = floor(sqrt(n)) groups, front first.
// Three children, g = 1. MDITILE_VERTICAL: one row of 400 x 300 split at
// 0, 400/3 = 133, 800/3 = 266, 400: C (active) 0..133, B 133..266,
// A 266..400. MDITILE_HORIZONTAL: one column split at 0, 100, 200, 300.
// Five children, g = 2, MDITILE_VERTICAL: rows 0..150 and 150..300; the
// first holds 5/2 = 2 (0..200, 200..400), the last one more, 3
// (0..133, 133..266, 266..400).
TEST_F(MdiTest, TileOfThreeAndFiveMatchesTheRectanglesWorkedByHand) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  HWND c = NewChild("C");
  SendMessage(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
  ExpectRect(InClient(c), RECT{0, 0, 133, 300}, "vertical C");
  ExpectRect(InClient(b), RECT{133, 0, 266, 300}, "vertical B");
  ExpectRect(InClient(a), RECT{266, 0, 400, 300}, "vertical A");
  SendMessage(g_client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  ExpectRect(InClient(c), RECT{0, 0, 400, 100}, "horizontal C");
  ExpectRect(InClient(b), RECT{0, 100, 400, 200}, "horizontal B");
  ExpectRect(InClient(a), RECT{0, 200, 400, 300}, "horizontal A");

  HWND d = NewChild("D");
  HWND e = NewChild("E");  // front to back: E D C B A
  SendMessage(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
  ExpectRect(InClient(e), RECT{0, 0, 200, 150}, "five E");
  ExpectRect(InClient(d), RECT{200, 0, 400, 150}, "five D");
  ExpectRect(InClient(c), RECT{0, 150, 133, 300}, "five C");
  ExpectRect(InClient(b), RECT{133, 150, 266, 300}, "five B");
  ExpectRect(InClient(a), RECT{266, 150, 400, 300}, "five A");

  // Disabled children stay where they are with MDITILE_SKIPDISABLED.
  EnableWindow(e, FALSE);
  RECT before = InClient(e);
  SendMessage(g_client, WM_MDITILE, MDITILE_HORIZONTAL | MDITILE_SKIPDISABLED, 0);
  ExpectRect(InClient(e), before, "disabled stays");
  ExpectRect(InClient(d), RECT{0, 0, 200, 150}, "four D");  // g = 2 columns of 2
}

TEST_F(MdiTest, ControlF6ActivatesTheNextChildAndShiftGoesBack) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  HWND c = NewChild("C");
  ASSERT_EQ(Active(), c);
  // Each Ctrl+F6 brings the child behind forward and sends the active one
  // to the back, so three presses go round all three.
  const HWND expected[] = {b, a, c};
  for (HWND want : expected) {
    td::SendKeyChord(GetFocus(), VK_F6, 0, FCONTROL);
    Pump();
    EXPECT_EQ(Active(), want) << Title(want);
  }
  td::SendKeyChord(GetFocus(), VK_F6, 0, FCONTROL | FSHIFT);
  Pump();
  EXPECT_EQ(Active(), a);
  // F6 alone is not taken.
  MSG plain{GetFocus(), WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMDISysAccel(g_client, &plain));
  // Ctrl+F4 closes the active child.
  td::SendKeyChord(GetFocus(), VK_F4, 0, FCONTROL);
  Pump();
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Active(), c);
}

// Ctrl goes down in the program's loop and comes up in another (a modal
// dialog's, which never calls TranslateMDISysAccel): F4 after it is F4,
// not Ctrl+F4 closing the child.
TEST_F(MdiTest, ControlReleasedInAnotherLoopLeavesF4Alone) {
  HWND a = NewChild("A");
  ASSERT_EQ(Active(), a);
  td::SendKeyChord(GetFocus(), VK_F6, 0, FCONTROL);  // Ctrl down, F6 down and up, Ctrl up
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  ASSERT_EQ(m.wParam, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_FALSE(TranslateMDISysAccel(g_client, &m));
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  td::SendKeyChord(GetFocus(), VK_F4, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindow(a));
  EXPECT_EQ(Active(), a);
}

// The client's children in z-order, front first, by title.
std::vector<std::string> ZOrder() {
  std::vector<std::string> out;
  for (HWND c = GetWindow(g_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(Title(c));
  return out;
}

// The active child lies in front of its siblings (a newer child, one
// activated, one brought forward by WM_MDINEXT, whose former active child
// goes to the back), so that where two children overlap, a point, as the
// screen's pointer finds it, belongs to the active one.
TEST_F(MdiTest, TheActiveChildLiesInFrontOfItsSiblings) {
  NewChild("A", 0, 0, 200, 150);
  HWND b = NewChild("B", 20, 20, 200, 150);
  EXPECT_EQ(ZOrder(), (std::vector<std::string>{"B", "A"}));
  HWND c = NewChild("C", 40, 40, 200, 150);
  EXPECT_EQ(ZOrder(), (std::vector<std::string>{"C", "B", "A"}));
  SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(ZOrder(), (std::vector<std::string>{"B", "C", "A"}));
  SendMessage(g_client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Title(Active()), "C");
  EXPECT_EQ(ZOrder(), (std::vector<std::string>{"C", "A", "B"}));
  // A new child opened over a maximised one: the new one is maximised in
  // front, the one it replaced is restored behind it.
  SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
  HWND d = NewChild("D", 60, 60, 200, 150);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), d);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(ZOrder().front(), "D");
  EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & WS_MAXIMIZE);
}

TEST_F(MdiTest, MaximisedChildFillsTheClientAndTheStateGoesToTheNextActive) {
  HWND a = NewChild("A", 10, 20, 100, 80);
  HWND b = NewChild("B", 30, 40, 100, 80);
  SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  // The client area covers the client; the caption lies above it.
  ExpectRect(InClient(b), RECT{0, -19, 400, 300}, "maximised B");
  EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_MAXIMIZE);
  // Switching keeps the maximised state: B goes back, A fills the client.
  SendMessage(g_client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(&maximized), a);
  EXPECT_TRUE(maximized);
  ExpectRect(InClient(b), RECT{30, 40, 130, 120}, "B restored");
  ExpectRect(InClient(a), RECT{0, -19, 400, 300}, "maximised A");
  // The client growing takes the maximised child with it.
  MoveWindow(g_client, 0, 0, 500, 350, TRUE);
  ExpectRect(InClient(a), RECT{0, -19, 500, 350}, "grown A");
  // Restore through the child's system command.
  SendMessage(a, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(Active(&maximized), a);
  EXPECT_FALSE(maximized);
  ExpectRect(InClient(a), RECT{10, 20, 110, 100}, "A restored");
  EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_MAXIMIZE);
}

TEST_F(MdiTest, SetMenuMovesTheListToTheNewWindowMenu) {
  NewChild("A");
  HMENU bar2 = CreateMenu();
  HMENU window2 = CreatePopupMenu();
  AppendMenu(window2, MF_STRING, 7, "&Tile");
  AppendMenu(bar2, MF_POPUP, reinterpret_cast<std::uintptr_t>(window2), "&Window");
  HMENU old = reinterpret_cast<HMENU>(
      SendMessage(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar2), reinterpret_cast<LPARAM>(window2)));
  EXPECT_EQ(old, bar_);
  EXPECT_EQ(GetMenu(frame_), bar2);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&Cascade"}));
  EXPECT_EQ(GetMenuItemCount(window2), 3);
  char buf[32] = "";
  GetMenuString(window2, 2, buf, sizeof buf, MF_BYPOSITION);
  EXPECT_STREQ(buf, "&1 A");
  SetMenu(frame_, bar_);
  DestroyMenu(bar2);
}

// A maximised child is merged into the frame: its system menu leads the
// frame's bar, its Minimize, Restore and Close buttons end it, and the
// frame's title shows the child's in brackets; the merge follows the
// maximised child to the next one, to a new bar, and goes on restoring.
TEST_F(MdiTest, AMaximisedChildIsMergedIntoTheFramesBarAndTitle) {
  SetWindowText(frame_, "Frame");
  HWND a = NewChild("A", 10, 20, 100, 80);
  HWND b = NewChild("B", 30, 40, 100, 80);
  SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  auto title = [&] {
    char buf[64] = "";
    GetWindowText(frame_, buf, sizeof buf);
    return std::string(buf);
  };
  auto expectMerged = [&](HMENU bar, HWND child, const char* what) {
    ASSERT_EQ(GetMenuItemCount(bar), 5) << what;  // system menu, Window, three buttons
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(child, FALSE)) << what;
    EXPECT_EQ(GetMenuItemID(bar, 2), SC_MINIMIZE) << what;
    EXPECT_EQ(GetMenuItemID(bar, 3), SC_RESTORE) << what;
    EXPECT_EQ(GetMenuItemID(bar, 4), SC_CLOSE) << what;
  };
  expectMerged(bar_, b, "B maximised");
  EXPECT_EQ(title(), "Frame - [B]");
  // The buttons stand at the bar's right end, a bar's height (19) square:
  // the frame has no caption, so the bar is 0..19 of its 400 pixels.
  std::vector<kstv::window::MenuItemView> items = kstv::window::MenuBarView(frame_);
  ASSERT_EQ(items.size(), 5u);
  ExpectRect(items[0].rect, RECT{0, 0, 19, 19}, "system menu");
  ExpectRect(items[4].rect, RECT{381, 0, 400, 19}, "Close");
  ExpectRect(items[2].rect, RECT{343, 0, 362, 19}, "Minimize");

  // The next child takes the merge over; renames and the frame's own
  // title changes show.
  SendMessage(g_client, WM_MDINEXT, 0, 0);
  expectMerged(bar_, a, "A maximised");
  SetWindowText(a, "A2");
  EXPECT_EQ(title(), "Frame - [A2]");
  SetWindowText(frame_, "Other");
  EXPECT_EQ(title(), "Other - [A2]");
  // A new bar gets the merge; the old one is as it was.
  HMENU bar2 = CreateMenu();
  HMENU window2 = CreatePopupMenu();
  AppendMenu(bar2, MF_POPUP, reinterpret_cast<std::uintptr_t>(window2), "&Window");
  SendMessage(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar2), reinterpret_cast<LPARAM>(window2));
  EXPECT_EQ(GetMenuItemCount(bar_), 1);
  expectMerged(bar2, a, "new bar");
  SendMessage(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar_), reinterpret_cast<LPARAM>(windowMenu_));
  DestroyMenu(bar2);

  // A click on the bar's Close button closes the maximised child; B, next,
  // is maximised in its place.
  kstv::testdriver::ClickWindow(frame_, 390, 10);
  kstv::testdriver::RunUntilIdle();
  EXPECT_FALSE(IsWindow(a));
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  expectMerged(bar_, b, "B after A closed");
  EXPECT_EQ(title(), "Other - [B]");
  // Restored, the bar and the title are the frame's own again.
  SendMessage(b, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(GetMenuItemCount(bar_), 1);
  EXPECT_EQ(title(), "Other");
  EXPECT_NE(GetSystemMenu(b, FALSE), nullptr);
}

// Alt+- in a maximised child opens its system menu, the frame bar's first
// item; C then picks its Close (the only item with that mnemonic), which
// closes that child alone. Without a maximised child the key is no
// mnemonic of the bar and nothing opens.
TEST_F(MdiTest, AltMinusOpensTheActiveChildsSystemMenuMaximisedOrNot) {
  HWND a = NewChild("A", 10, 20, 100, 80);
  HWND b = NewChild("B", 30, 40, 100, 80);
  HWND c = NewChild("C", 50, 60, 100, 80);
  constexpr UINT kMinusKey = 0xBD;
  // C is active and not maximised: its own system menu opens, and its
  // Close ("&Close") is chosen by its mnemonic.
  td::SendKeyChord(c, kMinusKey, '-', FALT);
  td::SendKey(c, 'C', 'c');
  Pump();
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(c));
  EXPECT_TRUE(IsWindow(a) && IsWindow(b));
  ASSERT_EQ(Active(), b);

  SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  ASSERT_EQ(GetSubMenu(bar_, 0), GetSystemMenu(b, FALSE));
  td::SendKeyChord(b, kMinusKey, '-', FALT);
  td::SendKey(b, 'C', 'c');
  Pump();
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(b));
  EXPECT_TRUE(IsWindow(a));
}

// A minimised child is a caption bar at the client's bottom left (the
// client is 400 x 300: 0,281 .. 160,300); Restore brings it back to where
// it was, and maximising it from there restores it to that rect later.
TEST_F(MdiTest, AMinimisedChildLiesAtTheClientsBottomAndIsRestoredFromThere) {
  HWND a = NewChild("A", 10, 20, 100, 80);
  HWND b = NewChild("B", 30, 40, 100, 80);
  SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(a));
  ExpectRect(InClient(a), RECT{0, 281, 160, 300}, "minimised A");
  SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ExpectRect(InClient(b), RECT{160, 281, 320, 300}, "minimised B");
  // Cascading leaves minimised children where they are.
  SendMessage(g_client, WM_MDICASCADE, 0, 0);
  ExpectRect(InClient(a), RECT{0, 281, 160, 300}, "A after cascade");
  // A double click on its caption restores it and makes it active.
  RECT wr{};
  GetWindowRect(a, &wr);
  kstv::window::PostMouseInput(a, WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{}, POINT{wr.left + 40, wr.top + 9});
  kstv::window::PostMouseInput(a, WM_LBUTTONUP, 0, POINT{}, POINT{wr.left + 40, wr.top + 9});
  td::RunUntilIdle();
  EXPECT_FALSE(IsIconic(a));
  EXPECT_EQ(Active(), a);
  ExpectRect(InClient(a), RECT{10, 20, 110, 100}, "A restored");
  // B maximised straight from its bar, then restored: its rect before.
  SendMessage(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  ExpectRect(InClient(b), RECT{0, -19, 400, 300}, "maximised B");
  SendMessage(b, WM_SYSCOMMAND, SC_RESTORE, 0);
  ExpectRect(InClient(b), RECT{30, 40, 130, 120}, "B restored");
  EXPECT_FALSE(IsIconic(b));
}

}  // namespace mdi_test
}  // namespace
