// drevna's menus on a virtual X display with a window manager, worked with
// the mouse as a person works them (xdotool): a click on Analysis opens its
// drop-down, the item under the pointer is highlighted (read from the
// screen's pixels), resting on "Display Results on Schematic" opens its
// submenu, whose item under the pointer is highlighted in turn, moving
// the pointer along the bar onto Tools closes Analysis and opens Tools, and
// the pointer on Back Annotate puts its prompt in the status bar's prompt
// pane until the menus are left.
//
// Where the items lie comes from the program itself, run headless in this
// process on the same design: the bar's layout (MenuBarView, in window
// coordinates, the same on the screen since no item before Tools depends
// on the window's width), and the drop-down's rows from its items (the
// platform's menu layout: a border of 2 pixels, 18 an item, 8 a
// separator).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/backend.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_menu_screen_test {

using kstv::on_display::Output;

constexpr int kBorder = 2, kItemHeight = 18, kSeparatorHeight = 8;

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Where the pointer is on the screen; false when xdotool does not say.
bool PointerAt(const std::string& xdotool, int* x, int* y) {
  std::istringstream shell(Output({xdotool, "getmouselocation", "--shell"}));
  bool gotX = false, gotY = false;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) gotX = (*x = std::atoi(line.c_str() + 2), true);
    if (line.rfind("Y=", 0) == 0) gotY = (*y = std::atoi(line.c_str() + 2), true);
  }
  return gotX && gotY;
}

// Moves the pointer to (x, y) with xdotool's absolute move (a warp of the
// pointer, as the menus were first seen failing with). True once it is
// there.
bool MovePointer(const std::string& xdotool, int x, int y) {
  for (int tries = 0; tries < 5; ++tries) {
    int atX = 0, atY = 0;
    if (!PointerAt(xdotool, &atX, &atY)) return false;
    if (atX == x && atY == y) return true;
    Output({xdotool, "mousemove", std::to_string(x), std::to_string(y)});
  }
  int atX = 0, atY = 0;
  return PointerAt(xdotool, &atX, &atY) && atX == x && atY == y;
}

// Waits (at most 20 s) until the screen pixel at (x, y) is rgb (or, with
// not, is anything else): true; *seen holds the pixel last read.
bool AwaitPixel(const std::string& xwd, const kstv::testing::VirtualDisplay& x, int px, int py, unsigned rgb,
                unsigned* seen, bool equal = true) {
  return kstv::testdriver::WaitUntil(
      [&] {
        std::string dump;
        return kstv::testing::DumpScreen(xwd, x, &dump) && kstv::testing::XwdPixel(dump, px, py, seen) &&
               (*seen == rgb) == equal;
      },
      20000);
}

std::string Hex(unsigned rgb) {
  std::ostringstream s;
  s << std::hex << rgb;
  return s.str();
}

// The rows of a drop-down's items from its top edge: item i spans
// rows[i] .. rows[i] + height (a separator's height for a separator).
std::vector<int> ItemRows(HMENU menu) {
  std::vector<int> rows;
  int y = kBorder;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    rows.push_back(y);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    y += (!(state & MF_POPUP) && (state & MF_SEPARATOR)) ? kSeparatorHeight : kItemHeight;
  }
  return rows;
}

// The X window's width and height; false when xdotool does not say.
bool XWindowSize(const std::string& xdotool, unsigned long id, int* width, int* height) {
  std::istringstream shell(Output({xdotool, "getwindowgeometry", "--shell", std::to_string(id)}));
  bool gotW = false, gotH = false;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("WIDTH=", 0) == 0) gotW = (*width = std::atoi(line.c_str() + 6), true);
    if (line.rfind("HEIGHT=", 0) == 0) gotH = (*height = std::atoi(line.c_str() + 7), true);
  }
  return gotW && gotH;
}

// The screen pixels of a rectangle, row by row; empty when there is no dump.
std::vector<unsigned> ScreenPixels(const std::string& xwd, const kstv::testing::VirtualDisplay& x, const RECT& r) {
  std::string dump;
  std::vector<unsigned> pixels;
  if (!kstv::testing::DumpScreen(xwd, x, &dump)) return pixels;
  for (int py = r.top; py < r.bottom; ++py)
    for (int px = r.left; px < r.right; ++px) {
      unsigned rgb = 0;
      if (!kstv::testing::XwdPixel(dump, px, py, &rgb)) return {};
      pixels.push_back(rgb);
    }
  return pixels;
}

int FindItem(HMENU menu, const std::string& text) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char buf[256] = "";
    GetMenuString(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
    if (text == buf) return i;
  }
  return -1;
}

TEST(DrevnaMenusOnScreen, TheItemUnderThePointerIsHighlightedASubmenuOpensAndTheBarSwitchesMenus) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
  dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));

  // Headless: the bar's Analysis and Tools items, Analysis' rows.
  RECT analysis{}, tools{};
  std::vector<int> rows, toolRows;
  int netlist = -1, results = -1, backAnnotate = -1;
  // The prompt pane inside the window: its left edge and height, and its
  // right and bottom edges measured from the window's (the window may be
  // larger on the screen; the pane stretches, the status bar keeps to the
  // bottom).
  int paneLeft = 0, paneHeight = 0, paneRightGap = 0, paneBottomGap = 0;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"demo.sch"}, &started);
    ASSERT_TRUE(started && app->mainFrame);
    const HWND frame = app->mainFrame->m_hWnd;
    const HMENU bar = GetMenu(frame);
    for (const kstv::window::MenuItemView& item : kstv::window::MenuBarView(frame)) {
      if (item.text == "&Analysis") analysis = item.rect;
      if (item.text == "&Tools") tools = item.rect;
    }
    const HMENU menu = GetSubMenu(bar, FindItem(bar, "&Analysis"));
    ASSERT_NE(menu, nullptr);
    rows = ItemRows(menu);
    netlist = FindItem(menu, "&Create Netlist");
    results = FindItem(menu, "Display Results on Schematic");
    ASSERT_TRUE(netlist >= 0 && results >= 0);
    ASSERT_TRUE(GetSubMenu(menu, results) != nullptr) << "Display Results on Schematic opens no submenu";
    const HMENU toolsMenu = GetSubMenu(bar, FindItem(bar, "&Tools"));
    ASSERT_NE(toolsMenu, nullptr);
    toolRows = ItemRows(toolsMenu);
    backAnnotate = FindItem(toolsMenu, "&Back Annotate...");
    ASSERT_GE(backAnnotate, 0);
    CMainStatusBar* status = app->GetStatusBar();
    ASSERT_TRUE(status && status->m_hWnd);
    RECT part{}, frameRect{}, barRect{};
    ASSERT_TRUE(status->SendMessage(SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    GetWindowRect(frame, &frameRect);
    GetWindowRect(status->m_hWnd, &barRect);
    // Inside the pane's border, clear of its edges.
    paneLeft = barRect.left - frameRect.left + part.left + 3;
    paneRightGap = frameRect.right - (barRect.left + part.right - 3);
    paneHeight = part.bottom - part.top - 4;
    paneBottomGap = frameRect.bottom - (barRect.top + part.bottom - 2);
    drevna_program::StopProgram(app);
    DesktopReset();
  }
  ASSERT_GT(analysis.right, analysis.left);
  ASSERT_GT(tools.left, analysis.left);

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"}), 0);
  int left = 0, top = 0;
  const unsigned long window =
      kstv::on_display::PlacedXWindow(xdotool, "Kestrava Tornvik - [demo.sch]", &left, &top, 60000);
  ASSERT_NE(window, 0u) << kstv::testing::ScreenshotForFailure(xwd, x, "no-frame");

  const unsigned hilite = Rgb(GetSysColor(COLOR_HIGHLIGHT)), menuColor = Rgb(GetSysColor(COLOR_MENU));
  unsigned seen = 0;
  // A point of a bar item clear of its text, and of a drop-down's item (in
  // its check column: none of the items tried has a check mark there).
  auto barPoint = [&](const RECT& r) { return POINT{left + r.left + 2, top + r.top + 3}; };
  auto barCentre = [&](const RECT& r) { return POINT{left + (r.left + r.right) / 2, top + (r.top + r.bottom) / 2}; };
  const POINT drop{left + analysis.left - kBorder, top + analysis.bottom};  // Analysis' drop-down
  auto rowPoint = [&](int item) { return POINT{drop.x + kBorder + 2, drop.y + rows[item] + 3}; };
  auto rowCentre = [&](int item) { return POINT{drop.x + 40, drop.y + rows[item] + kItemHeight / 2}; };

  // The bar is drawn, Analysis plain.
  const POINT atAnalysis = barPoint(analysis);
  ASSERT_TRUE(AwaitPixel(xwd, x, atAnalysis.x, atAnalysis.y, menuColor, &seen))
      << "no plain bar at Analysis: " << Hex(seen) << " " << kstv::testing::ScreenshotForFailure(xwd, x, "bar");
  // The prompt pane on the screen, and what it shows before the menus open.
  int width = 0, height = 0;
  ASSERT_TRUE(XWindowSize(xdotool, window, &width, &height));
  const RECT paneOnScreen{left + paneLeft, top + height - paneBottomGap - paneHeight, left + width - paneRightGap,
                          top + height - paneBottomGap};
  ASSERT_GT(paneOnScreen.right, paneOnScreen.left);
  const std::vector<unsigned> paneBefore = ScreenPixels(xwd, x, paneOnScreen);
  ASSERT_FALSE(paneBefore.empty()) << kstv::testing::ScreenshotForFailure(xwd, x, "pane");

  // A click on Analysis opens it, highlighted on the bar.
  const POINT clickAt = barCentre(analysis);
  ASSERT_TRUE(MovePointer(xdotool, clickAt.x, clickAt.y))
      << "the pointer did not get to (" << clickAt.x << ", " << clickAt.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-1");
  Output({xdotool, "click", "1"});
  EXPECT_TRUE(AwaitPixel(xwd, x, atAnalysis.x, atAnalysis.y, hilite, &seen))
      << "Analysis is not highlighted on the bar after the click: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "clicked");

  // The pointer on Create Netlist highlights it.
  const POINT overNetlist = rowCentre(netlist), netlistPixel = rowPoint(netlist);
  ASSERT_TRUE(MovePointer(xdotool, overNetlist.x, overNetlist.y))
      << "the pointer did not get to (" << overNetlist.x << ", " << overNetlist.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-2");
  EXPECT_TRUE(AwaitPixel(xwd, x, netlistPixel.x, netlistPixel.y, hilite, &seen))
      << "Create Netlist under the pointer is not highlighted: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "netlist");

  // On Display Results on Schematic: it is highlighted, Create Netlist no
  // longer, and resting there opens the submenu beside it (its left edge
  // where the item's highlight ends), nothing in it highlighted yet.
  const POINT overResults = rowCentre(results), resultsPixel = rowPoint(results);
  ASSERT_TRUE(MovePointer(xdotool, overResults.x, overResults.y))
      << "the pointer did not get to (" << overResults.x << ", " << overResults.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-3");
  EXPECT_TRUE(AwaitPixel(xwd, x, resultsPixel.x, resultsPixel.y, hilite, &seen))
      << "Display Results on Schematic under the pointer is not highlighted: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "results");
  EXPECT_TRUE(AwaitPixel(xwd, x, netlistPixel.x, netlistPixel.y, menuColor, &seen))
      << "Create Netlist kept its highlight: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "netlist-left");
  std::string dump;
  ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &dump))
      << "no screen dump: " << kstv::testing::ScreenshotForFailure(xwd, x, "dump-1");
  int subLeft = resultsPixel.x;
  while (subLeft < 1024 && kstv::testing::XwdPixel(dump, subLeft, resultsPixel.y, &seen) && seen == hilite) ++subLeft;
  ASSERT_LT(subLeft, 1000) << kstv::testing::ScreenshotForFailure(xwd, x, "results-row");
  // The submenu's first item lies on the rows of the item that opened it.
  const POINT subPixel{subLeft + kBorder + 2, resultsPixel.y};
  EXPECT_TRUE(AwaitPixel(xwd, x, subPixel.x, subPixel.y, menuColor, &seen))
      << "no submenu beside Display Results on Schematic: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "submenu");

  // Into the submenu, onto its first item: highlighted, and the item that
  // opened it keeps its highlight.
  ASSERT_TRUE(MovePointer(xdotool, subLeft + 40, overResults.y))
      << "the pointer did not get to (" << subLeft + 40 << ", " << overResults.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-4");
  EXPECT_TRUE(AwaitPixel(xwd, x, subPixel.x, subPixel.y, hilite, &seen))
      << "the submenu's item under the pointer is not highlighted: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "submenu-item");
  ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &dump))
      << "no screen dump: " << kstv::testing::ScreenshotForFailure(xwd, x, "dump-2");
  EXPECT_TRUE(kstv::testing::XwdPixel(dump, resultsPixel.x, resultsPixel.y, &seen) && seen == hilite)
      << "Display Results on Schematic lost its highlight with its submenu open: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "submenu-parent");

  // Along the bar onto Tools: Tools is highlighted, Analysis no longer and
  // its drop-down gone; Tools' drop-down is open, its first item
  // highlighted under the pointer.
  const POINT toolsAt = barCentre(tools), toolsPixel = barPoint(tools);
  ASSERT_TRUE(MovePointer(xdotool, toolsAt.x, toolsAt.y))
      << "the pointer did not get to (" << toolsAt.x << ", " << toolsAt.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-5");
  EXPECT_TRUE(AwaitPixel(xwd, x, toolsPixel.x, toolsPixel.y, hilite, &seen))
      << "Tools under the pointer is not highlighted on the bar: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "tools");
  EXPECT_TRUE(AwaitPixel(xwd, x, atAnalysis.x, atAnalysis.y, menuColor, &seen))
      << "Analysis kept its highlight on the bar: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "analysis-left");
  EXPECT_TRUE(AwaitPixel(xwd, x, resultsPixel.x, resultsPixel.y, hilite, &seen, false))
      << "Analysis' drop-down stayed: " << kstv::testing::ScreenshotForFailure(xwd, x, "analysis-stayed");
  const POINT toolsDrop{left + tools.left - kBorder, top + tools.bottom};
  const POINT firstTool{toolsDrop.x + 40, toolsDrop.y + kBorder + kItemHeight / 2};
  ASSERT_TRUE(MovePointer(xdotool, firstTool.x, firstTool.y))
      << "the pointer did not get to (" << firstTool.x << ", " << firstTool.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-6");
  EXPECT_TRUE(AwaitPixel(xwd, x, toolsDrop.x + kBorder + 2, toolsDrop.y + kBorder + 3, hilite, &seen))
      << "Tools' first item under the pointer is not highlighted (no drop-down?): " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "tools-item");

  // On Back Annotate its prompt stands in the prompt pane.
  const POINT overBack{toolsDrop.x + 40, toolsDrop.y + toolRows[static_cast<size_t>(backAnnotate)] + kItemHeight / 2};
  ASSERT_TRUE(MovePointer(xdotool, overBack.x, overBack.y))
      << "the pointer did not get to (" << overBack.x << ", " << overBack.y << ") "
      << kstv::testing::ScreenshotForFailure(xwd, x, "pointer-7");
  EXPECT_TRUE(AwaitPixel(xwd, x, toolsDrop.x + kBorder + 2,
                         toolsDrop.y + toolRows[static_cast<size_t>(backAnnotate)] + 3, hilite, &seen))
      << "Back Annotate under the pointer is not highlighted: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "back-annotate");
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return ScreenPixels(xwd, x, paneOnScreen) != paneBefore; }, 20000))
      << "the prompt pane shows no prompt for Back Annotate "
      << kstv::testing::ScreenshotForFailure(xwd, x, "back-annotate-prompt");

  // Esc closes the drop-down (seen gone before the next key, as a person
  // sees it), the second leaves the bar. The keys go to the frame, focused
  // first: the window manager gave the focus to the drop-down's window.
  kstv::on_display::PressKeys(xdotool, window, {"Escape"});
  EXPECT_TRUE(AwaitPixel(xwd, x, toolsDrop.x + kBorder + 2, toolsDrop.y + kBorder + 3, hilite, &seen, false))
      << "Tools' drop-down stayed after Esc: " << kstv::testing::ScreenshotForFailure(xwd, x, "escaped-once");
  kstv::on_display::PressKeys(xdotool, window, {"Escape"});
  EXPECT_TRUE(AwaitPixel(xwd, x, toolsPixel.x, toolsPixel.y, menuColor, &seen))
      << "the menus stayed after Esc, Esc: " << Hex(seen) << " "
      << kstv::testing::ScreenshotForFailure(xwd, x, "escaped");
  // The menus left, the pane shows again what it showed before.
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return ScreenPixels(xwd, x, paneOnScreen) == paneBefore; }, 20000))
      << "the prompt pane did not come back after the menus "
      << kstv::testing::ScreenshotForFailure(xwd, x, "prompt-back");
  programs.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace drevna_menu_screen_test
}  // namespace
