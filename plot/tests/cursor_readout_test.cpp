// The cursor read-out window on a headless desktop: where it opens, how its
// blocks are named, formatted and laid out, what a click and the frozen
// state do to a block, and the cursor text file. Line texts are written
// out by hand from the line formats; pixel widths are the platform's
// measure of those hand-written texts on the desktop's system font; the
// frame is the caption only (SM_CYCAPTION 19, no borders on this host).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/tests/test_host.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_window.h"

namespace {
namespace cursor_readout_test {

using plottest::PlotTestWindow;

// A plot window that only serves as the owner of a block.
struct Owner {
  Owner() { window.destroyed = 1; }  // never created: nothing to undo
  PlotWindow window{nullptr, nullptr};
};

// Pixel width of a text on the desktop's system font.
int Width(const std::string& text) {
  HDC dc = GetDC(GetDesktopWindow());
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ReleaseDC(GetDesktopWindow(), dc);
  return size.cx;
}

RECT ClientOnScreen(HWND hwnd) {
  RECT c{};
  GetClientRect(hwnd, &c);
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  return {p.x, p.y, p.x + c.right, p.y + c.bottom};
}

std::string Padded(const std::string& line) {
  return line + std::string(std::min<std::size_t>(49, 79 - line.size()), ' ');
}

class CursorReadout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main window: window rect 100,50 .. 700,450.
    main = CreateWindow("KstvPlotTestWnd", "main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 50, 600, 400,
                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    g_cursorReadout = nullptr;
    delete readout;
    DestroyWindow(main);
  }
  CursorReadoutWindow* Make() {
    delete readout;
    readout = CursorReadoutWindow::Create(main, env.options.get());
    return readout;
  }
  CDisplayOptions& options() { return *env.options; }

  PlotTestWindow env{640, 480, {0, 1}};
  HWND main = nullptr;
  CursorReadoutWindow* readout = nullptr;
};

TEST_F(CursorReadout, OpensEmptyAtTheMainWindowsCornerOrWhereTheUserLeftIt) {
  struct Case {
    int keyRight, keyBottom;
    bool maximised;
    RECT client;  // expected, on the screen
  } cases[] = {
      // Keys 0: the main window's bottom-right corner (no right or bottom
      // frame here): 200 x 50. Maximised, the main window fills the
      // 1024 x 768 screen, so the corner is the screen's.
      {0, 0, false, {500, 400, 700, 450}},
      {0, 0, true, {824, 718, 1024, 768}},
      // Keys: right limited to the screen (1024 less the right frame 0).
      {5000, 300, false, {824, 250, 1024, 300}},
      // One key non-zero takes both: bottom 0 puts the top at 0.
      {700, 0, false, {500, 0, 700, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyRight);
    delete readout;  // it stores its own corner as it goes
    readout = nullptr;
    options().cursorRight.m_value = c.keyRight;
    options().cursorBottom.m_value = c.keyBottom;
    ShowWindow(main, c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ASSERT_EQ(IsZoomed(main) != 0, c.maximised);
    ASSERT_NE(Make(), nullptr);
    HWND hwnd = readout->hwnd;
    ASSERT_NE(hwnd, nullptr);
    const RECT client = ClientOnScreen(hwnd);
    EXPECT_EQ(client.left, c.client.left);
    EXPECT_EQ(client.top, c.client.top);
    EXPECT_EQ(client.right, c.client.right);
    EXPECT_EQ(client.bottom, c.client.bottom);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.top, c.client.top - 19);  // the caption above the client area
    EXPECT_EQ(readout->valueColumnWidth, 9);
  }
  ShowWindow(main, SW_SHOWNORMAL);
  HWND hwnd = readout->hwnd;
  char title[32] = {};
  GetWindowText(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Zovad Cursor");
  EXPECT_TRUE(GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), main);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_NE(GetActiveWindow(), hwnd);  // shown without taking the activation

  // Closing stores where the user left the window, marking a key only when
  // its value changes.
  MoveWindow(hwnd, 300, 200, 200, 69, TRUE);  // client 300,219 .. 500,269
  options().cursorRight.m_changed = 0;
  options().cursorBottom.m_value = 269;
  options().cursorBottom.m_changed = 0;
  delete readout;
  readout = nullptr;
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(options().cursorRight.m_value, 500);
  EXPECT_EQ(options().cursorRight.m_changed, 1);
  EXPECT_EQ(options().cursorBottom.m_value, 269);
  EXPECT_EQ(options().cursorBottom.m_changed, 0);
}

// On a screen of 1600 x 1200 whose bottom 40 rows a panel keeps, as a
// display reports it: maximised, the main window fills the work area and
// the read-out's corner is the work area's; keys beyond the screen are
// limited to the screen's width and height.
bool PanelledScreen(RECT* bounds, RECT* workArea) {
  *bounds = RECT{0, 0, 1600, 1200};
  *workArea = RECT{0, 0, 1600, 1160};
  return true;
}

TEST_F(CursorReadout, ItsCornerFollowsTheScreenTheDisplayReports) {
  struct ScreenGuard {
    ScreenGuard() { kstv::window::SetScreenAreaSource(&PanelledScreen); }
    ~ScreenGuard() { kstv::window::SetScreenAreaSource(nullptr); }
  } screen;
  struct Case {
    int keyRight, keyBottom;
    bool maximised;
    RECT client;
  } cases[] = {
      {0, 0, true, {1400, 1110, 1600, 1160}},
      {5000, 5000, false, {1400, 1150, 1600, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyRight);
    delete readout;
    readout = nullptr;
    options().cursorRight.m_value = c.keyRight;
    options().cursorBottom.m_value = c.keyBottom;
    ShowWindow(main, c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ASSERT_NE(Make(), nullptr);
    ASSERT_NE(readout->hwnd, nullptr);
    const RECT client = ClientOnScreen(readout->hwnd);
    EXPECT_EQ(client.left, c.client.left);
    EXPECT_EQ(client.top, c.client.top);
    EXPECT_EQ(client.right, c.client.right);
    EXPECT_EQ(client.bottom, c.client.bottom);
  }
  ShowWindow(main, SW_SHOWNORMAL);
}

TEST_F(CursorReadout, BlockNamesFromTheWindowLetters) {
  ASSERT_NE(Make(), nullptr);
  struct Case {
    int number;
    const char* first;
    const char* second;
  } cases[] = {{0, "1 ", "2 "}, {1, "A1 ", "A2 "}, {26, "Z1 ", "Z2 "}, {27, "AA1", "AA2"}, {53, "BA1", "BA2"}};
  Owner owners[5];
  int k = 0;
  for (const Case& c : cases) {
    char prefix[4];
    PlotWindowLetterText(c.number, prefix);
    ASSERT_TRUE(readout->AddEntry(1, prefix, &owners[k].window));
    CursorReadoutEntry* e = readout->SelectEntry(&owners[k].window);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name[0], c.first) << c.number;
    EXPECT_STREQ(e->name[1], c.second) << c.number;
    EXPECT_STREQ(e->name[2], "dif");
    for (int mode : e->lineMode) EXPECT_EQ(mode, 1);
    // Placed below the blocks before it until the next layout.
    EXPECT_EQ(e->top, readout->lineHeight * 4 * k);
    ++k;
  }
  EXPECT_EQ(readout->entryCount, 5);
  readout->RemoveEntry(&owners[1].window);
  EXPECT_EQ(readout->entries.size(), 4u);
  EXPECT_EQ(readout->SelectEntry(&owners[1].window), nullptr);
  EXPECT_EQ(readout->entryCount, 5);  // counts every entry ever added
}

// Two blocks: window A with x and y on all lines, window B with a digital
// value on cursor 1 and only the value on cursor 2 and the difference.
void FillTwoBlocks(CursorReadoutWindow& r, PlotWindow* a, PlotWindow* b) {
  ASSERT_TRUE(r.AddEntry(0, "A", a));
  ASSERT_TRUE(r.AddEntry(2, "B", b));
  r.SelectEntry(a);
  r.SetLineModes(0, 0, 1);
  r.SetTexts(0, "1.0000", "2.5000", "");
  r.SetTexts(1, "3.0000", "-4.0000", "");
  r.SetTexts(2, "-2.0000", "6.5000", "");
  r.Refresh();
  r.SelectEntry(b);
  r.SetLineModes(2, 1, 0);  // no difference: 1, as one cursor shows mode 1
  r.SetTexts(0, "5.0000", "1.0000", "1");
  r.SetTexts(1, "6.0000", "", "X");
  r.SetTexts(2, "---------", "---------", "");
  r.Refresh();
}

// The lines above by the formats, with cursorndigits 5 (columns 9 wide)
// and the value column at its first width 9.
const std::vector<std::string> kLinesA = {"A1 =   1.0000,    2.5000 ", "A2 =   3.0000,   -4.0000 ",
                                          "dif=  -2.0000,    6.5000 "};
const std::vector<std::string> kLinesB = {"B1 =   5.0000,    1.0000,         1 ", "B2 =   6.0000,         X ",
                                          "dif=---------            "};

TEST_F(CursorReadout, LinesAndLayoutGrowTheWindowLeftAndUp) {
  ASSERT_NE(Make(), nullptr);
  Owner a, b;
  FillTwoBlocks(*readout, &a.window, &b.window);
  CursorReadoutEntry* ea = readout->SelectEntry(&a.window);
  CursorReadoutEntry* eb = readout->SelectEntry(&b.window);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ea->line[k], Padded(kLinesA[k]));
    EXPECT_EQ(eb->line[k], Padded(kLinesB[k]));
  }
  EXPECT_EQ(eb->lineMode[2], 1);
  EXPECT_EQ(Padded(kLinesB[0]).size(), 79u);  // 36 characters and 43 blanks

  const int lh = readout->lineHeight;
  TEXTMETRIC tm{};
  HDC dc = GetDC(GetDesktopWindow());
  GetTextMetrics(dc, &tm);
  ReleaseDC(GetDesktopWindow(), dc);
  ASSERT_EQ(lh, tm.tmHeight);
  EXPECT_EQ(readout->blockGap, lh / 2);
  int widthA = 0, widthB = 0;
  for (int k = 0; k < 3; ++k) {
    widthA = std::max(widthA, Width(kLinesA[k]));
    widthB = std::max(widthB, Width(kLinesB[k]));
  }
  EXPECT_EQ(ea->width, widthA);
  EXPECT_EQ(eb->width, widthB);
  EXPECT_EQ(ea->height, 3 * lh);
  EXPECT_EQ(ea->top, 0);
  EXPECT_EQ(eb->top, 3 * lh + lh / 2);
  // Anchored at 700,450: as wide as the widest line, as high as both
  // blocks and the gap between them.
  const RECT client = ClientOnScreen(readout->hwnd);
  EXPECT_EQ(client.right, 700);
  EXPECT_EQ(client.bottom, 450);
  EXPECT_EQ(client.right - client.left, std::max(widthA, widthB));
  EXPECT_EQ(client.bottom - client.top, 6 * lh + lh / 2);

  // Removing A moves B to the top and shrinks the window to its block.
  readout->RemoveEntry(&a.window);
  EXPECT_EQ(eb->top, 0);
  const RECT after = ClientOnScreen(readout->hwnd);
  EXPECT_EQ(after.bottom, 450);
  EXPECT_EQ(after.bottom - after.top, 3 * lh);
}

TEST_F(CursorReadout, ValueColumnWidensToThirtyTwoOnlyAndLongLinesAreCut) {
  ASSERT_NE(Make(), nullptr);
  Owner a;
  ASSERT_TRUE(readout->AddEntry(1, "A", &a.window));
  readout->SelectEntry(&a.window);
  const std::string forty(40, 'H');
  readout->SetTexts(1, "1.0000", "", forty.c_str());
  EXPECT_EQ(readout->valueColumnWidth, 32);
  std::string x, y, value;
  EXPECT_EQ(readout->GetTexts(1, &x, &y, &value), 0);
  EXPECT_EQ(value, std::string(32, 'H'));  // the field holds 32
  readout->SetTexts(1, "1.0000", "", "1");
  EXPECT_EQ(readout->valueColumnWidth, 32);  // never narrows
  readout->Refresh();
  CursorReadoutEntry* e = readout->currentEntry;
  // "A2 =   1.0000," then a blank and "1" right-aligned in 32.
  EXPECT_EQ(e->line[1], Padded("A2 =   1.0000, " + std::string(31, ' ') + "1 "));

  // 25 digits make columns of 29: x, y and value come to 99 characters,
  // cut to the line's 79 (the value text is lost past that).
  options().cursorNDigits.m_value = 25;
  readout->SetLineModes(2, 2, 1);
  const std::string big(29, '7');
  readout->SetTexts(0, big.c_str(), big.c_str(), "5");
  readout->Refresh();
  EXPECT_EQ(e->line[0], "A1 =" + big + ", " + big + ", " + std::string(13, ' '));
  options().cursorNDigits.m_value = 5;
}

TEST_F(CursorReadout, FrozenBlocksAreLighterAndAClickOnABlockTogglesIt) {
  ASSERT_NE(Make(), nullptr);
  Owner a, b;
  FillTwoBlocks(*readout, &a.window, &b.window);
  g_cursorReadout = readout;  // the owners refresh the process's read-out
  a.window.cursorMode = 1;
  b.window.cursorMode = 1;
  a.window.frozen = 1;
  InvalidateRect(readout->hwnd, nullptr, TRUE);
  UpdateWindow(readout->hwnd);

  // The colours in each block's rows: black text, halfway to white is
  // 0 + trunc(255 x 0.5) = 127.
  const int lh = readout->lineHeight;
  auto coloursIn = [&](int top, int bottom) {
    std::set<COLORREF> seen;
    HDC dc = GetDC(readout->hwnd);
    RECT c{};
    GetClientRect(readout->hwnd, &c);
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < c.right; ++x) seen.insert(GetPixel(dc, x, y));
    ReleaseDC(readout->hwnd, dc);
    return seen;
  };
  const COLORREF grey = RGB(127, 127, 127), black = RGB(0, 0, 0);
  const COLORREF back = GetSysColor(COLOR_MENU);
  std::set<COLORREF> blockA = coloursIn(0, 3 * lh), blockB = coloursIn(3 * lh + lh / 2, 6 * lh + lh / 2);
  EXPECT_EQ(blockA, (std::set<COLORREF>{grey, back}));
  EXPECT_EQ(blockB, (std::set<COLORREF>{black, back}));

  // A click on the last row of A's third line (top + 3 x lineHeight)
  // still toggles A; one in the gap below toggles nothing; one on B's
  // first row toggles B.
  kstv::testdriver::Click(readout->hwnd, 10, 3 * lh);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(a.window.frozen, 0);
  EXPECT_EQ(b.window.frozen, 0);
  EXPECT_EQ(coloursIn(0, 3 * lh), (std::set<COLORREF>{black, back}));  // drawn again at once
  ASSERT_GT(lh / 2, 1);
  kstv::testdriver::Click(readout->hwnd, 10, 3 * lh + 1);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(a.window.frozen, 0);
  EXPECT_EQ(b.window.frozen, 0);
  kstv::testdriver::Click(readout->hwnd, 10, 3 * lh + lh / 2);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(b.window.frozen, 1);
  EXPECT_EQ(coloursIn(3 * lh + lh / 2, 6 * lh + lh / 2), (std::set<COLORREF>{grey, back}));
  // A window whose cursors are off keeps its state.
  a.window.cursorMode = 0;
  kstv::testdriver::Click(readout->hwnd, 10, 0);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(a.window.frozen, 0);
}

TEST_F(CursorReadout, CursorTextFileHasThreeLinesPerWindowWithoutTrailingBlanks) {
  ASSERT_NE(Make(), nullptr);
  Owner a, b;
  FillTwoBlocks(*readout, &a.window, &b.window);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(readout->WriteToFile(f));
  std::rewind(f);
  std::string text;
  for (int ch; (ch = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(ch));
  std::fclose(f);
  EXPECT_EQ(text,
            "A1 =   1.0000,    2.5000\n"
            "A2 =   3.0000,   -4.0000\n"
            "dif=  -2.0000,    6.5000\n"
            "B1 =   5.0000,    1.0000,         1\n"
            "B2 =   6.0000,         X\n"
            "dif=---------\n");
}

TEST_F(CursorReadout, WithoutItsWindowTheReadoutKeepsItsEntries) {
  // An owner that is no window: the window cannot be made.
  kstv::testdriver::ClearMessageBoxLog();
  readout = CursorReadoutWindow::Create(HwndFromId(0x7FFFFFF0), env.options.get());
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->hwnd, nullptr);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog(), std::vector<std::string>{"Error|unable to create cursor window"});
  kstv::testdriver::ClearMessageBoxLog();
  Owner a, b;
  FillTwoBlocks(*readout, &a.window, &b.window);
  EXPECT_EQ(readout->SelectEntry(&a.window)->line[0], Padded(kLinesA[0]));
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(readout->WriteToFile(f));
  // The six lines less their trailing blank, each with its newline:
  // 3 x 25 for A, then 36, 25 and "dif=---------" with its newline, 14.
  EXPECT_EQ(std::ftell(f), 75L + 36 + 25 + 14);
  std::fclose(f);
  readout->RemoveEntry(&a.window);
  EXPECT_EQ(readout->entries.size(), 1u);
}

TEST_F(CursorReadout, CursorsOnOpenTheWindowAndTheLastOffClosesIt) {
  env.AddTrace("V(1)", {0, 1});
  PlotWindow& w = *env.plot().window;
  EXPECT_TRUE(kstv::testdriver::FindWindows(nullptr, "Zovad Cursor").empty());
  ASSERT_EQ(w.CursorCommand(1, 0), 1);
  ASSERT_NE(g_cursorReadout, nullptr);
  const std::vector<HWND> shown = kstv::testdriver::FindWindows(nullptr, "Zovad Cursor");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], g_cursorReadout->hwnd);
  // The block was formatted and laid out as the cursors came on.
  EXPECT_GT(g_cursorReadout->currentEntry->width, 0);
  EXPECT_EQ(w.CursorCommand(0, 0), 1);
  EXPECT_EQ(g_cursorReadout, nullptr);
  EXPECT_TRUE(kstv::testdriver::FindWindows(nullptr, "Zovad Cursor").empty());
}

}  // namespace cursor_readout_test
}  // namespace
