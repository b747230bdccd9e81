// Menus as a person works them: the menu bar in the window's non-client
// area, its drop-downs as popup windows, the mouse and the keyboard (Alt
// with a mnemonic, F10, arrows, Enter, Esc). The messages the owner hears
// are those the test driver's choices send. Input is queued before the
// loop runs; without a screen the menu loop ends when the queue is empty.
//
// This binary links no drawing layer, so a menu text is 7 pixels a
// character (kMenuCharWidth) without its & marks: the sizes below are worked
// by hand from that and the layout's paddings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

namespace {
namespace menu_screen_test {

namespace td = kstv::testdriver;

constexpr UINT kNew = 101, kOpen = 102, kCut = 201;

// "initmenu", "popup:<pos>", "select:<item>:<popup flag>" (":sep" for a
// separator, ":gray" for a grayed item, ":mouse" for MF_MOUSESELECT while
// g_logMouse is set), "select:none", "command:<id>" in the order they came.
std::vector<std::string> g_log;
bool g_logMouse = false;
// WM_ENTERMENULOOP and WM_EXITMENULOOP are logged as "enter:<wParam>" and
// "exit:<wParam>" while this is set.
bool g_logLoop = false;
// The popup windows there were when New was selected, and the first one's rect.
int g_popupsAtNew = -1;
RECT g_popupRect{};
// WM_SIZE is logged as "size:<width>x<height>" while this is set.
bool g_logSizes = false;
// The items of the popup window there was when item kNoted was selected.
constexpr UINT kNoted = 303;
std::vector<kstv::window::MenuItemView> g_notedItems;

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITMENU:
      g_log.push_back("initmenu");
      return 0;
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      if (g_logLoop) g_log.push_back((m == WM_ENTERMENULOOP ? "enter:" : "exit:") + std::to_string(w));
      return 0;
    case WM_INITMENUPOPUP:
      g_log.push_back("popup:" + std::to_string(l & 0xFFFF));
      return 0;
    case WM_MENUSELECT: {
      UINT flags = static_cast<UINT>((w >> 16) & 0xFFFF);
      if (flags == 0xFFFF && l == 0) {
        g_log.push_back("select:none");
        return 0;
      }
      UINT item = static_cast<UINT>(w & 0xFFFF);
      g_log.push_back("select:" + std::to_string(item) + ((flags & MF_POPUP) ? ":popup" : "") +
                      ((flags & MF_SEPARATOR) ? ":sep" : "") + ((flags & MF_GRAYED) ? ":gray" : "") +
                      ((g_logMouse && (flags & MF_MOUSESELECT)) ? ":mouse" : ""));
      if (item == kNoted && !(flags & MF_POPUP)) {
        std::vector<HWND> popups = td::FindWindows(kstv::window::kMenuPopupClass, nullptr);
        if (!popups.empty()) {
          g_notedItems = kstv::window::PopupMenuView(popups[0]);
          GetWindowRect(popups[0], &g_popupRect);
        }
      }
      if (item == kNew && !(flags & MF_POPUP)) {
        std::vector<HWND> popups = td::FindWindows(kstv::window::kMenuPopupClass, nullptr);
        g_popupsAtNew = static_cast<int>(popups.size());
        if (!popups.empty()) GetWindowRect(popups[0], &g_popupRect);
      }
      return 0;
    }
    case WM_COMMAND:
      g_log.push_back("command:" + std::to_string(w & 0xFFFF));
      return 0;
    case WM_SIZE:
      if (g_logSizes) g_log.push_back("size:" + std::to_string(l & 0xFFFF) + "x" + std::to_string((l >> 16) & 0xFFFF));
      break;
  }
  return DefWindowProc(h, m, w, l);
}

class MenuScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    g_popupsAtNew = -1;
    g_popupRect = {};
    g_logSizes = false;
    g_logLoop = false;
    g_notedItems.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MenuScreenFrame";
    RegisterClass(&wc);
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, kCut, "Cu&t");
    bar_ = CreateMenu();
    AppendMenu(bar_, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
    AppendMenu(bar_, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
    frame_ = CreateWindow("MenuScreenFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                          bar_, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    td::RunUntilIdle();
    g_log.clear();
  }
  void TearDown() override {
    DestroyWindow(frame_);
    DesktopReset();
  }

  kstv::testing::TestDir dir_;
  HWND frame_ = nullptr;
  HMENU bar_ = nullptr;
};

// What choosing File, New sends, in this order, whichever way it is chosen.
const std::vector<std::string> kFileNew = {"initmenu", "select:0:popup", "popup:0", "select:101", "select:none",
                                           "command:101"};

TEST_F(MenuScreenTest, TheBarLiesBetweenCaptionAndClientAndItsItemsAreLaidOutByTheirTexts) {
  // Caption 19, bar 19: a 300 x 200 window keeps 300 x 162.
  RECT client{};
  GetClientRect(frame_, &client);
  EXPECT_EQ(client.bottom, 200 - 19 - 19);
  kstv::window::NonClientParts parts{};
  ASSERT_TRUE(kstv::window::GetNonClientParts(frame_, &parts));
  EXPECT_EQ(parts.menuBar.top, 19);
  EXPECT_EQ(parts.menuBar.bottom, 38);
  RECT r{0, 0, 300, 162};
  ASSERT_TRUE(AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE));
  EXPECT_EQ(r.top, -38) << "a menu bar counts in the window rect";
  // "File" and "Edit": 4 characters, 28 pixels and 6 on either side each.
  std::vector<kstv::window::MenuItemView> items = kstv::window::MenuBarView(frame_);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].rect.left, 0);
  EXPECT_EQ(items[0].rect.right, 40);
  EXPECT_EQ(items[1].rect.left, 40);
  EXPECT_EQ(items[1].rect.right, 80);
  // The screen point (150, 125) is window point (50, 25): on the bar.
  EXPECT_EQ(SendMessage(frame_, WM_NCHITTEST, 0, static_cast<LPARAM>((125 << 16) | 150)), HTMENU);
  // The bar going away gives its height back to the client.
  SetMenu(frame_, nullptr);
  GetClientRect(frame_, &client);
  EXPECT_EQ(client.bottom, 200 - 19);
  SetMenu(frame_, bar_);
}

// A drop-down's item count comes in the high byte of its menu state: one of
// eight items (0x800, as MF_SEPARATOR) is still laid out by its text.
TEST_F(MenuScreenTest, ADropDownOfEightItemsIsLaidOutByItsText) {
  HMENU view = CreatePopupMenu();
  for (UINT i = 0; i < 8; ++i) AppendMenu(view, MF_STRING, 400 + i, "Item");
  AppendMenu(bar_, MF_POPUP, reinterpret_cast<std::uintptr_t>(view), "&View");
  ASSERT_EQ(GetMenuState(bar_, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  std::vector<kstv::window::MenuItemView> items = kstv::window::MenuBarView(frame_);
  ASSERT_EQ(items.size(), 3u);
  // "View": 4 characters, 28 pixels and 6 on either side, after File and Edit.
  EXPECT_EQ(items[2].rect.left, 80);
  EXPECT_EQ(items[2].rect.right, 120);
  EXPECT_EQ(items[2].state & MF_SEPARATOR, 0u);
}

TEST_F(MenuScreenTest, TheTestDriverTheMouseAndAMnemonicSendTheSameSequence) {
  ASSERT_TRUE(td::PickMenuItem(frame_, "File/New"));
  td::RunUntilIdle();
  EXPECT_EQ(g_log, kFileNew) << "test driver";

  // A click on File (bar item 0 at 6..34 of 40, the bar 19..38 of the
  // window), then one on New, the drop-down's first item.
  g_log.clear();
  td::ClickWindow(frame_, 10, 25);
  // The drop-down's client starts 2 left of File (its border) and right
  // under the bar: (98, 138) on the screen; New is its first item, 2..20.
  POINT newItem{98 + 30 - 100, 138 + 10 - 100};  // in window coordinates of the frame
  td::ClickWindow(frame_, newItem.x, newItem.y);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, kFileNew) << "mouse";
  // While New was highlighted its drop-down was a popup window under File:
  // 18 (check) + 49 ("Open...") + 16 + 42 ("Ctrl+N") + 18 (arrow) between
  // borders of 2, two items of 18 high.
  EXPECT_EQ(g_popupsAtNew, 1);
  EXPECT_EQ(g_popupRect.left, 98);
  EXPECT_EQ(g_popupRect.top, 138);
  EXPECT_EQ(g_popupRect.right - g_popupRect.left, 2 + 143 + 2);
  EXPECT_EQ(g_popupRect.bottom - g_popupRect.top, 2 + 36 + 2);
  EXPECT_TRUE(td::FindWindows(kstv::window::kMenuPopupClass, nullptr).empty()) << "the drop-down stayed";

  // Alt+F opens File with its first item highlighted; N chooses New.
  g_log.clear();
  td::SendKeyChord(frame_, 'F', 'f', FALT);
  td::SendKey(frame_, 'N', 'n');
  td::RunUntilIdle();
  EXPECT_EQ(g_log, kFileNew) << "keyboard";
}

// Every way into the menus starts with WM_ENTERMENULOOP before WM_INITMENU
// and ends with WM_EXITMENULOOP after the 0xFFFF WM_MENUSELECT, before the
// command; wParam is TRUE only for TrackPopupMenu's menu. Keyboard and
// mouse on the bar, the test driver's choice, and TrackPopupMenu on the
// screen and headless.
TEST_F(MenuScreenTest, AMenuLoopIsEnteredBeforeWMInitMenuAndLeftAfterTheLastSelect) {
  g_logLoop = true;
  const std::vector<std::string> bar = {"enter:0", "initmenu", "select:0:popup", "popup:0", "select:101",
                                        "select:none", "exit:0", "command:101"};
  ASSERT_TRUE(td::PickMenuItem(frame_, "File/New"));
  td::RunUntilIdle();
  EXPECT_EQ(g_log, bar) << "test driver";

  g_log.clear();
  td::SendKeyChord(frame_, 'F', 'f', FALT);
  td::SendKey(frame_, 'N', 'n');
  td::RunUntilIdle();
  EXPECT_EQ(g_log, bar) << "keyboard";

  g_log.clear();
  td::ClickWindow(frame_, 10, 25);
  td::ClickWindow(frame_, 98 + 30 - 100, 138 + 10 - 100);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, bar) << "mouse";

  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 301, "&One");
  g_log.clear();
  td::QueuePopupMenuChoice(301);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 150, 160, 0, frame_, nullptr), 301);
  const std::vector<std::string> headless = {"enter:1", "initmenu", "popup:0", "select:301", "select:none", "exit:1"};
  EXPECT_EQ(g_log, headless) << "TrackPopupMenu, headless";

  g_log.clear();
  kstv::window::SetInputPoll([]() { return 0; }, 10);
  td::SendKey(frame_, VK_DOWN, 0);
  td::SendKey(frame_, VK_RETURN, '\r');
  td::SendKey(frame_, VK_ESCAPE, 0x1B);  // ends the menu even if Enter did not
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 150, 160, 0, frame_, nullptr), 301);
  kstv::window::SetInputPoll(nullptr, 0);
  EXPECT_EQ(g_log, headless) << "TrackPopupMenu on the screen";
  td::RunUntilIdle();
  DestroyMenu(popup);
}

// Items of one drop-down that share a mnemonic: each press of the key
// highlights the next of them after the highlighted item (round to the
// first again; the drop-down opens on its first item, Run) and Enter
// chooses it; a mnemonic of one item alone still chooses at once.
TEST_F(MenuScreenTest, AMnemonicSharedByItemsMovesToEachInTurn) {
  constexpr UINT kSubcircuit = 401, kSearch = 402, kRun = 403;
  HMENU tools = CreatePopupMenu();
  AppendMenu(tools, MF_STRING, kRun, "&Run");
  AppendMenu(tools, MF_STRING, kSubcircuit, "Create &Subcircuit");
  AppendMenu(tools, MF_STRING, kSearch, "Run &Sendrik...");
  AppendMenu(bar_, MF_POPUP, reinterpret_cast<std::uintptr_t>(tools), "&Tools");
  DrawMenuBar(frame_);
  td::RunUntilIdle();
  struct Case {
    int presses;  // of S after Alt+T
    UINT chosen;
  };
  for (const Case c : {Case{1, kSubcircuit}, Case{2, kSearch}, Case{3, kSubcircuit}}) {
    g_log.clear();
    td::SendKeyChord(frame_, 'T', 't', FALT);
    for (int k = 0; k < c.presses; ++k) td::SendKey(frame_, 'S', 's');
    td::SendKey(frame_, VK_RETURN, '\r');
    td::RunUntilIdle();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command:" + std::to_string(c.chosen)) << c.presses << " presses";
    // Only the chosen item's command came.
    int commands = 0;
    for (const std::string& entry : g_log) commands += entry.rfind("command:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(commands, 1) << c.presses << " presses";
  }
  g_log.clear();
  td::SendKeyChord(frame_, 'T', 't', FALT);
  td::SendKey(frame_, 'R', 'r');
  td::RunUntilIdle();
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.back(), "command:" + std::to_string(kRun));
  EXPECT_TRUE(td::FindWindows(kstv::window::kMenuPopupClass, nullptr).empty());
}

TEST_F(MenuScreenTest, F10ArrowsEnterAndEscape) {
  // F10 highlights File; Down opens it on New; Down goes to Open; Enter.
  td::SendKey(frame_, VK_F10, 0);
  td::SendKey(frame_, VK_DOWN, 0);
  td::SendKey(frame_, VK_DOWN, 0);
  td::SendKey(frame_, VK_RETURN, '\r');
  td::RunUntilIdle();
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.back(), "command:" + std::to_string(kOpen));

  // Alt alone enters the bar; Right goes to Edit and Down opens it on Cut;
  // Esc closes the drop-down, the second Esc leaves: nothing is chosen.
  g_log.clear();
  td::SendKeyChord(frame_, VK_MENU, 0, 0);
  td::SendKey(frame_, VK_RIGHT, 0);
  td::SendKey(frame_, VK_DOWN, 0);
  td::SendKey(frame_, VK_ESCAPE, 0x1B);
  td::SendKey(frame_, VK_ESCAPE, 0x1B);
  td::SendKey(frame_, 'X', 'x');  // after the menus, a plain key again
  td::RunUntilIdle();
  const std::vector<std::string> want = {"initmenu", "select:0:popup", "select:1:popup", "popup:1",
                                         "select:201", "select:none"};
  EXPECT_EQ(g_log, want);
  EXPECT_TRUE(td::FindWindows(kstv::window::kMenuPopupClass, nullptr).empty());

  // Alt with another key is no way into the menus; a press outside them
  // leaves them.
  g_log.clear();
  td::SendKeyChord(frame_, 'Q', 0, FALT);
  td::ClickWindow(frame_, 10, 25);
  td::ClickWindow(frame_, 200, 150);
  td::RunUntilIdle();
  const std::vector<std::string> clicked = {"initmenu", "select:0:popup", "popup:0", "select:none"};
  EXPECT_EQ(g_log, clicked);
}

// With a screen (here a poll that brings nothing, the keys being queued
// before) TrackPopupMenu shows the menu as a popup window and a person
// chooses: Down, Down, Enter picks the second item.
TEST_F(MenuScreenTest, OnAScreenTrackPopupMenuIsChosenFromAPopupWindow) {
  kstv::window::SetInputPoll([]() { return 0; }, 10);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 301, "&One");
  AppendMenu(popup, MF_STRING, 302, "&Two");
  td::SendKey(frame_, VK_DOWN, 0);
  td::SendKey(frame_, VK_DOWN, 0);
  td::SendKey(frame_, VK_RETURN, '\r');
  td::SendKey(frame_, VK_ESCAPE, 0x1B);  // ends the menu even if Enter did not
  UINT cmd = static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD, 150, 160, 0, frame_, nullptr));
  kstv::window::SetInputPoll(nullptr, 0);
  EXPECT_EQ(cmd, 302u);
  const std::vector<std::string> want = {"initmenu", "popup:0", "select:301", "select:302", "select:none"};
  EXPECT_EQ(g_log, want);
  EXPECT_TRUE(td::FindWindows(kstv::window::kMenuPopupClass, nullptr).empty());
  td::RunUntilIdle();
  DestroyMenu(popup);
}

// TrackPopupMenu's alignment flags place the popup window's sides at the
// point, and it is kept on the 1024 x 768 screen. The popup of "&New" and
// "&Two" is 61 x 40: 18 + 3 x 7 + 18 for the items and 2 + 2 of border
// across; 2 x 18 + 2 + 2 down. Centred: 61 / 2 = 30 left, 40 / 2 = 20 up.
TEST_F(MenuScreenTest, TrackPopupMenuAlignsThePopupAtThePointAndKeepsItOnTheScreen) {
  struct Case {
    UINT flags;
    POINT at;
    const char* rect;
  };
  const Case cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {150, 160}, "150,160,211,200"},
      {TPM_CENTERALIGN, {150, 160}, "120,160,181,200"},
      {TPM_RIGHTALIGN, {150, 160}, "89,160,150,200"},
      {TPM_VCENTERALIGN, {150, 160}, "150,140,211,180"},
      {TPM_BOTTOMALIGN, {150, 160}, "150,120,211,160"},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {30, 20}, "0,0,61,40"},         // off the top-left: moved in
      {TPM_LEFTALIGN | TPM_TOPALIGN, {1000, 750}, "963,728,1024,768"},  // off the bottom-right
  };
  kstv::window::SetInputPoll([]() { return 0; }, 10);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, kNew, "&New");
  AppendMenu(popup, MF_STRING, 302, "&Two");
  for (const Case& c : cases) {
    g_popupRect = {};
    td::SendKey(frame_, VK_DOWN, 0);  // New selected: its popup's rect is noted
    td::SendKey(frame_, VK_ESCAPE, 0x1B);
    TrackPopupMenu(popup, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, frame_, nullptr);
    const RECT& r = g_popupRect;
    EXPECT_EQ(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                  std::to_string(r.bottom),
              c.rect)
        << "flags " << c.flags;
  }
  kstv::window::SetInputPoll(nullptr, 0);
  td::RunUntilIdle();
  DestroyMenu(popup);
}

// A bar too wide for its window wraps: an item goes onto the next row
// where the row has no room left for it, and the client area shrinks by
// the rows added. Widths: 6 + 7 a character + 6, so File, Edit and Help 40,
// Window 54, Tools 47, Options 61, Zoom 47 (221 for the first five).
TEST_F(MenuScreenTest, ANarrowWindowsBarWrapsOntoMoreRowsAndTheClientShrinks) {
  for (const char* text : {"&Window", "&Help", "&Tools"}) AppendMenu(bar_, MF_STRING, 900, text);
  DrawMenuBar(frame_);
  RECT client{};
  GetClientRect(frame_, &client);
  EXPECT_EQ(client.bottom, 200 - 19 - 19) << "221 of 300: one row";

  // 150 wide: File 0..40, Edit 40..80, Window 80..134; Help would end at
  // 174, so Help and Tools start the second row (window y 38..57, under
  // the caption's 19 and the first row's 19). The client keeps 200 - 57.
  MoveWindow(frame_, 100, 100, 150, 200, TRUE);
  GetClientRect(frame_, &client);
  EXPECT_EQ(client.bottom, 143);
  kstv::window::NonClientParts parts{};
  ASSERT_TRUE(kstv::window::GetNonClientParts(frame_, &parts));
  EXPECT_EQ(parts.menuBar.top, 19);
  EXPECT_EQ(parts.menuBar.bottom, 57);
  std::vector<kstv::window::MenuItemView> items = kstv::window::MenuBarView(frame_);
  ASSERT_EQ(items.size(), 5u);
  auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  EXPECT_EQ(text(items[2].rect), "80,19,134,38");
  EXPECT_EQ(text(items[3].rect), "0,38,40,57");
  EXPECT_EQ(text(items[4].rect), "40,38,87,57");
  // A press on the second row is a press on the bar.
  RECT wr{};
  GetWindowRect(frame_, &wr);
  EXPECT_EQ(SendMessage(frame_, WM_NCHITTEST, 0, static_cast<LPARAM>(((wr.top + 45) << 16) | (wr.left + 60))),
            HTMENU);
  // AdjustWindowRect counts one row, whatever the items.
  RECT r{0, 0, 150, 143};
  ASSERT_TRUE(AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE));
  EXPECT_EQ(r.top, -38);

  // Back at 300 wide one row holds 282 with Options; Zoom makes 329 and
  // wraps when the bar is drawn again: the window hears of its smaller
  // client (300 x 143).
  MoveWindow(frame_, 100, 100, 300, 200, TRUE);
  AppendMenu(bar_, MF_STRING, 901, "&Options");
  g_log.clear();
  g_logSizes = true;
  DrawMenuBar(frame_);
  EXPECT_TRUE(g_log.empty());
  AppendMenu(bar_, MF_STRING, 902, "&Zoom");
  DrawMenuBar(frame_);
  EXPECT_EQ(g_log, std::vector<std::string>{"size:300x143"});
  // Taken away again: one row, and the client grows back.
  DeleteMenu(bar_, 902, MF_BYCOMMAND);
  DrawMenuBar(frame_);
  EXPECT_EQ(g_log, (std::vector<std::string>{"size:300x143", "size:300x162"}));
}

// MF_MENUBREAK in a bar starts a new row; in a popup either break starts a
// new column, 4 pixels right of the last (7 pixels a character, 18 for
// the check and arrow columns, 16 before an accelerator): One and Two
// 18 + 21 + 18 = 57 wide at 2..59; Three and Four at 63, 18 + 35 + 16 +
// 14 + 18 = 101 wide; the popup 166 x 40. Right and Left go across to the
// nearest item of the next column.
TEST_F(MenuScreenTest, BreaksStartNewBarRowsAndPopupColumns) {
  AppendMenu(bar_, MF_STRING | MF_MENUBREAK, 900, "&Help");
  DrawMenuBar(frame_);
  std::vector<kstv::window::MenuItemView> bar = kstv::window::MenuBarView(frame_);
  ASSERT_EQ(bar.size(), 3u);
  auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  EXPECT_EQ(text(bar[1].rect), "40,19,80,38");
  EXPECT_EQ(text(bar[2].rect), "0,38,40,57");
  RECT client{};
  GetClientRect(frame_, &client);
  EXPECT_EQ(client.bottom, 200 - 57);

  kstv::window::SetInputPoll([]() { return 0; }, 10);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 301, "&One");
  AppendMenu(popup, MF_STRING, 302, "&Two");
  AppendMenu(popup, MF_STRING | MF_MENUBARBREAK, kNoted, "T&hree\tF3");
  AppendMenu(popup, MF_STRING, 304, "&Four");
  for (UINT vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT}) td::SendKey(frame_, vk, 0);
  td::SendKey(frame_, VK_RETURN, '\r');
  td::SendKey(frame_, VK_ESCAPE, 0x1B);
  UINT cmd = static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD, 150, 160, 0, frame_, nullptr));
  kstv::window::SetInputPoll(nullptr, 0);
  EXPECT_EQ(cmd, 302u);
  const std::vector<std::string> want = {"initmenu",   "popup:0",    "select:301", "select:303",
                                         "select:304", "select:302", "select:none"};
  EXPECT_EQ(g_log, want);
  ASSERT_EQ(g_notedItems.size(), 4u);
  EXPECT_EQ(text(g_notedItems[0].rect), "2,2,59,20");
  EXPECT_EQ(text(g_notedItems[1].rect), "2,20,59,38");
  EXPECT_EQ(text(g_notedItems[2].rect), "63,2,164,20");
  EXPECT_EQ(text(g_notedItems[3].rect), "63,20,164,38");
  EXPECT_EQ(text(g_popupRect), "150,160,316,200");
  td::RunUntilIdle();
  DestroyMenu(popup);
}

}  // namespace menu_screen_test
}  // namespace

namespace {
namespace menu_screen_test {

// A person at the mouse while a menu is tracked on a screen: each step is
// taken when the program has nothing left to do (no message waiting, no
// timer due), by the input poll the screen would answer. Moves, presses and
// releases are at screen points; a wait moves the fixed clock on; a key is
// pressed and let go; a note logs "open:<popup windows> lit:<each popup's
// highlighted item or -, from left to right>". Once the steps are over Esc
// is pressed until the menus are left.
struct Step {
  enum Kind { Move, Down, Up, RightDown, RightUp, Wait, Key, Note } kind;
  int x = 0, y = 0;  // the point; for a wait x is the milliseconds, for a key the key and its character
};

std::vector<Step> g_steps;
size_t g_nextStep = 0;
HWND g_person = nullptr;  // the window whose client coordinates td's input takes

void TakeStep() {
  if (g_nextStep >= g_steps.size()) {
    td::SendKey(g_person, VK_ESCAPE, 0x1B);
    return;
  }
  const Step step = g_steps[g_nextStep++];
  POINT c{step.x, step.y};
  ScreenToClient(g_person, &c);
  switch (step.kind) {
    case Step::Move: td::MouseMove(g_person, c.x, c.y); break;
    case Step::Down: td::MouseDown(g_person, td::MouseButton::Left, c.x, c.y); break;
    case Step::Up: td::MouseUp(g_person, td::MouseButton::Left, c.x, c.y); break;
    case Step::RightDown: td::MouseDown(g_person, td::MouseButton::Right, c.x, c.y); break;
    case Step::RightUp: td::MouseUp(g_person, td::MouseButton::Right, c.x, c.y); break;
    case Step::Wait: KernelAdvanceFakeTime(step.x); break;
    case Step::Key: td::SendKey(g_person, static_cast<UINT>(step.x), static_cast<char>(step.y)); break;
    case Step::Note: {
      std::vector<HWND> popups = td::FindWindows(kstv::window::kMenuPopupClass, nullptr);
      auto left = [](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r.left;
      };
      std::sort(popups.begin(), popups.end(), [&](HWND a, HWND b) { return left(a) < left(b); });
      std::string lit;
      for (HWND popup : popups) {
        std::string one = "-";
        std::vector<kstv::window::MenuItemView> items = kstv::window::PopupMenuView(popup);
        for (size_t i = 0; i < items.size(); ++i)
          if (items[i].hilite) one = std::to_string(i);
        lit += (lit.empty() ? "" : ",") + one;
      }
      g_log.push_back("open:" + std::to_string(popups.size()) + " lit:" + (lit.empty() ? "-" : lit));
      break;
    }
  }
}

int ScriptPoll() {
  static bool inside = false;
  if (inside || !kstv::window::MenuLoopRunning()) return 0;
  inside = true;
  MSG m;
  const bool busy = PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
  if (!busy) TakeStep();
  inside = false;
  return busy ? 0 : 1;
}

Step MoveTo(int x, int y) { return {Step::Move, x, y}; }
Step DownAt(int x, int y) { return {Step::Down, x, y}; }
Step UpAt(int x, int y) { return {Step::Up, x, y}; }
Step RightDownAt(int x, int y) { return {Step::RightDown, x, y}; }
Step RightUpAt(int x, int y) { return {Step::RightUp, x, y}; }
Step Wait(int ms) { return {Step::Wait, ms, 0}; }
Step PressKey(UINT vk, char ch) { return {Step::Key, static_cast<int>(vk), ch}; }
Step Note() { return {Step::Note}; }

constexpr UINT kGray = 103, kFirst = 501, kSecond = 502;

class MenuPointerTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    // File gets a separator, a grayed item and a submenu: New, Open, -,
    // Gray, Recent > (First, Second).
    HMENU file = GetSubMenu(bar_, 0);
    HMENU recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, kFirst, "&First");
    AppendMenu(recent, MF_STRING, kSecond, "&Second");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING | MF_GRAYED, kGray, "&Gray");
    AppendMenu(file, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
    KernelSetFakeTime(1800000000);
    g_steps.clear();
    g_nextStep = 0;
    g_person = frame_;
    g_logMouse = true;
    kstv::window::SetInputPoll(ScriptPoll, 10);
  }
  void TearDown() override {
    g_logMouse = false;
    kstv::window::SetInputPoll(nullptr, 0);
    KernelClearFakeTime();
    MenuScreenTest::TearDown();
  }
  // Runs the steps in a menu loop the first of them starts (a press on the
  // bar, or keys queued before).
  void Run(std::vector<Step> steps) {
    g_steps = std::move(steps);
    g_nextStep = 0;
    g_log.clear();
    td::RunUntilIdle();
    EXPECT_EQ(g_nextStep, g_steps.size()) << "the menus ended before the steps did";
    EXPECT_TRUE(td::FindWindows(kstv::window::kMenuPopupClass, nullptr).empty()) << "a popup stayed";
  }
};

// Screen points, from the layout worked out above (7 pixels a character):
// the frame's window corner is (100, 100), its bar 19 high under a caption
// of 19: File spans x 100..140 and Edit 140..180 of y 119..138. File's
// drop-down has its client at (98, 138), its items 143 wide from x 2:
// New 2..20, Open 20..38, the separator 38..46, Gray 46..64, Recent 64..82
// (the widest text "Open..." 49, "Ctrl+N" 42 after a gap of 16, with the
// check and arrow columns of 18). Recent's submenu opens beside it, its
// client at (98 + 145, 138 + 64 - 2) = (243, 200): First at 2..20. Edit's
// drop-down starts at (138, 138): Cut 2..20.
constexpr int kMenuX = 128;
constexpr int kNewY = 149, kOpenY = 167, kSeparatorY = 180, kGrayY = 193, kRecentY = 211;
constexpr int kFirstX = 273, kFirstY = 211;
constexpr int kFileX = 110, kEditX = 160, kBarY = 128;
constexpr int kCutX = 168, kCutY = 149;

// A click on File opens it with nothing highlighted; the item under the
// pointer is then highlighted and named in WM_MENUSELECT (with
// MF_MOUSESELECT) as the pointer moves, a separator is named but never highlighted, a grayed item is
// highlighted; Recent's submenu opens only once the pointer has rested on
// it for the show delay, and closes when the pointer moves to another item;
// leaving the menus takes the highlight off and names File again. A
// release on the grayed item chooses nothing and the menu stays; a click
// on Open chooses it.
TEST_F(MenuPointerTest, TheItemUnderThePointerIsHighlightedAndASubmenuOpensAfterTheShowDelay) {
  td::ClickWindow(frame_, kFileX - 100, kBarY - 100);
  Run({Note(),
       MoveTo(kMenuX, kNewY), Note(),
       MoveTo(kMenuX, kSeparatorY), Note(),
       MoveTo(kMenuX, kGrayY), Note(),
       MoveTo(kMenuX, kRecentY), Wait(kMenuShowDelayMs - 1), Note(),
       Wait(1), Note(),
       MoveTo(kFirstX, kFirstY), Note(),
       MoveTo(kMenuX, kOpenY), Note(),
       MoveTo(kMenuX, 400), Note(),
       DownAt(kMenuX, kGrayY), UpAt(kMenuX, kGrayY), Note(),
       DownAt(kMenuX, kOpenY), UpAt(kMenuX, kOpenY)});
  const std::vector<std::string> want = {
      "initmenu", "select:0:popup:mouse", "popup:0", "open:1 lit:-",
      "select:101:mouse", "open:1 lit:0",
      "select:0:sep:mouse", "open:1 lit:-",
      "select:103:gray:mouse", "open:1 lit:3",
      "select:4:popup:mouse", "open:1 lit:4",  // not yet open, a millisecond before the delay
      "popup:4", "open:2 lit:4,-",             // Recent's submenu, nothing in it highlighted
      "select:501:mouse", "open:2 lit:4,0",
      "select:102:mouse", "open:1 lit:1",      // Recent's submenu closed
      "select:0:popup:mouse", "open:1 lit:-",  // outside the menus
      "select:103:gray:mouse", "open:1 lit:3",
      "select:102:mouse", "select:none", "command:102"};
  EXPECT_EQ(g_log, want);
}

// With a drop-down open the pointer on another bar item opens that one:
// a press on File, a drag onto Edit and down to Cut, and the release there
// choose Cut. A press on File and a release outside the menus choose
// nothing and leave them. Entered with Alt, the pointer on Edit moves the
// bar's highlight without opening it; a move where the pointer already was
// (a window shown under it) leaves the keyboard's highlight alone.
TEST_F(MenuPointerTest, MovingAlongTheBarSwitchesMenusAndAReleaseOnAnItemChoosesIt) {
  td::MouseDown(frame_, td::MouseButton::Left, kFileX - 100, kBarY - 138);
  Run({MoveTo(kFileX + 5, kBarY), MoveTo(kEditX, kBarY), Note(),
       MoveTo(kCutX, kCutY), Note(),
       UpAt(kCutX, kCutY)});
  const std::vector<std::string> dragged = {"initmenu", "select:0:popup:mouse", "popup:0",
                                            "select:1:popup:mouse", "popup:1", "open:1 lit:-",
                                            "select:201:mouse", "open:1 lit:0",
                                            "select:none", "command:201"};
  EXPECT_EQ(g_log, dragged);

  td::MouseDown(frame_, td::MouseButton::Left, kFileX - 100, kBarY - 138);
  Run({MoveTo(kMenuX, kNewY), MoveTo(300, 400), UpAt(300, 400)});
  const std::vector<std::string> outside = {"initmenu", "select:0:popup:mouse", "popup:0", "select:101:mouse",
                                            "select:0:popup:mouse", "select:none"};
  EXPECT_EQ(g_log, outside);

  td::SendKeyChord(frame_, VK_MENU, 0, 0);  // File highlighted on the bar
  Run({MoveTo(kEditX, kBarY), Note(), MoveTo(kEditX, kBarY)});
  // The keyboard's selections say nothing of the mouse.
  const std::vector<std::string> alt = {"initmenu", "select:0:popup", "select:1:popup:mouse", "open:0 lit:-",
                                        "select:none"};
  EXPECT_EQ(g_log, alt);

  // Alt+F opens File on New; the pointer stays where it is (a move to its
  // own place), Down and Enter choose Open.
  td::SendKeyChord(frame_, 'F', 'f', FALT);
  POINT still{};
  GetCursorPos(&still);
  td::SendKey(frame_, VK_DOWN, 0);
  Run({MoveTo(still.x, still.y), Note(), PressKey(VK_RETURN, '\r')});
  const std::vector<std::string> keys = {"initmenu", "select:0:popup", "popup:0",     "select:101",
                                         "select:102", "open:1 lit:1",  "select:none", "command:102"};
  EXPECT_EQ(g_log, keys);
}

// A grayed bar item under the pointer is highlighted and named but opens
// nothing, and the drop-down that was open closes; the pointer on the next
// bar item still opens that one, as do Left and Right past the grayed item.
// A click on the grayed item chooses nothing. The bar: File, Edit, View
// (grayed) at x 180..220 and Help at 220..260 ("View", "Help" 28 wide and
// 6 either side).
TEST_F(MenuPointerTest, AGrayedBarItemUnderThePointerOpensNothingAndTheNextOneStillOpens) {
  constexpr UINT kAbout = 601;
  constexpr int kViewX = 200, kHelpX = 240;
  HMENU view = CreatePopupMenu(), help = CreatePopupMenu();
  AppendMenu(view, MF_STRING, 0, "&Nothing");
  AppendMenu(help, MF_STRING, kAbout, "&About");
  AppendMenu(bar_, MF_POPUP | MF_GRAYED, reinterpret_cast<std::uintptr_t>(view), "&View");
  AppendMenu(bar_, MF_POPUP, reinterpret_cast<std::uintptr_t>(help), "&Help");
  DrawMenuBar(frame_);
  td::RunUntilIdle();

  td::ClickWindow(frame_, kFileX - 100, kBarY - 100);
  Run({MoveTo(kViewX, kBarY), Note(),
       MoveTo(kHelpX, kBarY), Note(),
       PressKey(VK_LEFT, 0), Note(),
       PressKey(VK_LEFT, 0), Note(),
       MoveTo(kViewX, kBarY), DownAt(kViewX, kBarY), UpAt(kViewX, kBarY), Note()});
  const std::vector<std::string> want = {
      "initmenu", "select:0:popup:mouse", "popup:0",
      "select:2:popup:gray:mouse", "open:0 lit:-",                // File's drop-down closed, none opened
      "select:3:popup:mouse", "popup:3", "open:1 lit:-",          // Help opens under the pointer
      "select:2:popup:gray", "open:0 lit:-",                      // Left: onto View, nothing opens
      "select:1:popup", "popup:1", "select:201", "open:1 lit:0",  // Left again: Edit opens on Cut
      "select:2:popup:gray:mouse", "open:0 lit:-",                // the click on View chooses nothing
      "select:none"};
  EXPECT_EQ(g_log, want);
}

// TrackPopupMenu's menu follows the pointer the same way, and its submenu
// opens after the delay (also for an item the keyboard highlighted); a
// release outside it leaves it open (only a click outside ends it), a
// release on an item chooses it.
TEST_F(MenuPointerTest, APopupMenuFollowsThePointerAndOnlyAClickOutsideEndsIt) {
  HMENU file = GetSubMenu(bar_, 0);
  // Shown with its client at (98, 138), as File's drop-down is.
  g_steps = {MoveTo(kMenuX, kRecentY), Wait(kMenuShowDelayMs), Note(),
             MoveTo(kFirstX, kFirstY + 18), UpAt(300, 400), Note(),
             DownAt(kFirstX, kFirstY + 18), UpAt(kFirstX, kFirstY + 18)};  // Second
  g_nextStep = 0;
  g_log.clear();
  const UINT cmd = static_cast<UINT>(TrackPopupMenu(file, TPM_RETURNCMD, 98, 138, 0, frame_, nullptr));
  EXPECT_EQ(cmd, kSecond);
  const std::vector<std::string> want = {"initmenu", "popup:0", "select:4:popup:mouse", "popup:4", "open:2 lit:4,-",
                                         "select:502:mouse", "open:2 lit:4,1", "select:none"};
  EXPECT_EQ(g_log, want);

  g_steps = {MoveTo(kMenuX, kNewY), DownAt(300, 400)};
  g_nextStep = 0;
  g_log.clear();
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 98, 138, 0, frame_, nullptr), 0);
  const std::vector<std::string> clicked = {"initmenu", "popup:0", "select:101:mouse", "select:none"};
  EXPECT_EQ(g_log, clicked);
  EXPECT_EQ(g_nextStep, g_steps.size());
  td::MouseUp(frame_, td::MouseButton::Left, 200, 262);  // the click's release, after the menu
  td::RunUntilIdle();

  // Up highlights Recent from the keyboard; the pointer coming to rest on
  // it still opens its submenu after the delay.
  g_steps = {PressKey(VK_UP, 0), MoveTo(kMenuX, kRecentY), Wait(kMenuShowDelayMs - 1), Note(), Wait(1), Note()};
  g_nextStep = 0;
  g_log.clear();
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 98, 138, 0, frame_, nullptr), 0);
  const std::vector<std::string> rested = {"initmenu", "popup:0", "select:4:popup", "open:1 lit:4",
                                           "popup:4", "open:2 lit:4,-", "select:none"};
  EXPECT_EQ(g_log, rested);
}

// Shown without TPM_RIGHTBUTTON a popup menu takes only the left button: a
// right click on an item neither highlights nor chooses it, a right press
// outside still ends the menu. With TPM_RIGHTBUTTON a right click chooses.
TEST_F(MenuPointerTest, APopupMenuTakesTheRightButtonOnlyWhenAskedTo) {
  HMENU file = GetSubMenu(bar_, 0);
  g_steps = {RightDownAt(kMenuX, kOpenY), RightUpAt(kMenuX, kOpenY), Note(), RightDownAt(300, 400)};
  g_nextStep = 0;
  g_log.clear();
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 98, 138, 0, frame_, nullptr), 0);
  const std::vector<std::string> leftOnly = {"initmenu", "popup:0", "open:1 lit:-", "select:none"};
  EXPECT_EQ(g_log, leftOnly);
  EXPECT_EQ(g_nextStep, g_steps.size()) << "the menu ended before the press outside";
  td::MouseUp(frame_, td::MouseButton::Right, 200, 262);  // the press's release, after the menu
  td::RunUntilIdle();

  g_steps = {RightDownAt(kMenuX, kOpenY), RightUpAt(kMenuX, kOpenY)};
  g_nextStep = 0;
  g_log.clear();
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 98, 138, 0, frame_, nullptr), kOpen);
  const std::vector<std::string> both = {"initmenu", "popup:0", "select:102:mouse", "select:none"};
  EXPECT_EQ(g_log, both);
}

}  // namespace menu_screen_test
}  // namespace
