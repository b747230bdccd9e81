// Tests of the simulation message window: its layout in the owner's client
// area (sizes worked by hand from the font's cell and the system metrics),
// the scroll ranges and scrolling, closing through the system menu and the
// Close box, and what it shows: a headless capture read back with Python's
// imaging library and a screenshot of the same program on a virtual X
// display compared with that capture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/render/plot_font.h"
#include "zovad/app/viewer_host.h"
#include "zovad/view/message_text_window.h"

namespace {
namespace message_text_window_test {

namespace td = kstv::testdriver;
using kstv::testing::RunCapture;

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class Owner : public MessageTextWindowOwner {
 public:
  HWND OwnerWindow() const override { return window; }
  void CloseMessageTextWindow() override {
    ++closes;
    delete pane;
    pane = nullptr;
  }
  HWND window = nullptr;
  MessageTextWindow* pane = nullptr;
  int closes = 0;
};

std::string Lines(int count, int width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(static_cast<std::size_t>(width), '.');
    text += line + "\n";
  }
  return text;
}

class MessageTextWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "MsgOwner", &wc)) {
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "MsgOwner";
      ASSERT_TRUE(RegisterClass(&wc));
    }
  }
  void TearDown() override {
    delete owner_.pane;
    if (owner_.window) DestroyWindow(owner_.window);
    DesktopReset();
  }
  // An owner whose client area is w x h, the message window shown in it.
  MessageTextWindow* Show(const std::string& text, int w, int h) {
    text_ = text;
    owner_.window = CreateWindowEx(0, "MsgOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                   nullptr, nullptr);
    owner_.pane = MessageTextWindow::Create(&owner_, text_.c_str());
    td::RunUntilIdle();
    return owner_.pane;
  }
  // The font's cell as the platform reports it for the kind-1 plot font.
  void Cell(int* charWidth, int* lineHeight) {
    HDC hdc = GetDC(owner_.window);
    PlotFont* f = PlotFont::Create(PlotFont::kScreen, hdc, nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    HGDIOBJ old = SelectObject(hdc, f->handle);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(owner_.window, hdc);
    delete f;
    *charWidth = tm.tmAveCharWidth;
    *lineHeight = tm.tmHeight + tm.tmExternalLeading;
  }
  static void Range(HWND h, int bar, int* lo, int* hi) {
    *lo = *hi = -1;
    GetScrollRange(h, bar, lo, hi);
  }
  Owner owner_;
  std::string text_;
  kstv::testing::TestDir dir_;
};

TEST_F(MessageTextWindowTest, ThreeShortLinesInALargeWindowNeedNoScrolling) {
  MessageTextWindow* m = Show("Timestep too small\nCaused By: \nnode 4\n", 800, 600);
  ASSERT_NE(m, nullptr);
  int cw = 0, lh = 0;
  Cell(&cw, &lh);
  EXPECT_EQ(m->charWidth, cw);
  EXPECT_EQ(m->lineHeight, lh);
  EXPECT_EQ(m->lineCount, 3);
  EXPECT_EQ(m->longestLine, 18);
  // Three lines and a half plus the caption, at the bottom of the owner.
  const int want = 3 * lh + lh / 2 + GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(m->GetHeight(), want);
  EXPECT_EQ(m->top, 600 - want);
  EXPECT_EQ(m->visibleRows, 3);
  EXPECT_EQ(m->visibleColumns, (800 - cw / 2) / cw);
  int lo, hi;
  for (int bar : {SB_HORZ, SB_VERT}) {
    Range(m->Window(), bar, &lo, &hi);
    EXPECT_EQ(hi - lo, 0) << "bar " << bar;
  }
  // Without ranges the bars take no room: the client area is all text.
  RECT wr{}, cr{};
  GetWindowRect(m->Window(), &wr);
  GetClientRect(m->Window(), &cr);
  EXPECT_EQ(wr.top, 600 - want);
  EXPECT_EQ(wr.right - wr.left, 800);
  EXPECT_EQ(cr.right, 800);
  EXPECT_EQ(cr.bottom, want - GetSystemMetrics(SM_CYCAPTION));
  char title[64] = "";
  GetWindowText(m->Window(), title, sizeof title);
  EXPECT_STREQ(title, "Simulation Error Message");
  EXPECT_TRUE(IsWindowVisible(m->Window()));
  EXPECT_EQ(GetParent(m->Window()), owner_.window);
}

TEST_F(MessageTextWindowTest, AHundredLinesTakeAtMostHalfTheHeightAndScrollVertically) {
  MessageTextWindow* m = Show(Lines(100, 20), 600, 400);
  ASSERT_NE(m, nullptr);
  const int cw = m->charWidth, lh = m->lineHeight, caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_LE(m->GetHeight(), 200);
  const int d = lh / 2 + caption;  // the 20-character lines fit across
  EXPECT_EQ(m->visibleRows, (200 - d) / lh);
  EXPECT_EQ(m->GetHeight(), d + m->visibleRows * lh);
  // Narrower columns for the vertical bar.
  EXPECT_EQ(m->visibleColumns, (600 - cw / 2 - GetSystemMetrics(SM_CXVSCROLL)) / cw);
  int lo, hi;
  Range(m->Window(), SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100 - m->visibleRows);
  Range(m->Window(), SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 0);
  RECT cr{};
  GetClientRect(m->Window(), &cr);
  EXPECT_EQ(cr.right, 600 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(cr.bottom, m->GetHeight() - caption);
}

TEST_F(MessageTextWindowTest, LinesAreCountedByTheirBreaks) {
  struct Case {
    const char* text;
    int lines, longest;
  };
  const Case cases[] = {
      {"a\nbb", 2, 2},       {"a\nbb\n", 2, 2},  // a final break adds no line
      {"", 0, 0},            {"abc", 1, 3},
      {"\n\n", 2, 0},        {"x\r\nyyy\r\n", 2, 3},  // CR LF breaks count as breaks
  };
  for (const Case& c : cases) {
    MessageTextWindow* m = Show(c.text, 400, 300);
    ASSERT_NE(m, nullptr) << c.text;
    EXPECT_EQ(m->lineCount, c.lines) << c.text;
    EXPECT_EQ(m->longestLine, c.longest) << c.text;
    delete owner_.pane;
    owner_.pane = nullptr;
    DestroyWindow(owner_.window);
    owner_.window = nullptr;
  }
}

TEST_F(MessageTextWindowTest, LongLinesAndTinyOwnersGetTheHorizontalBarAndNoNegativeRows) {
  // 80-character lines in a 300-wide owner: the horizontal bar takes its
  // height off the rows.
  MessageTextWindow* m = Show(Lines(30, 80), 300, 400);
  ASSERT_NE(m, nullptr);
  const int lh = m->lineHeight, d = lh / 2 + GetSystemMetrics(SM_CYHSCROLL) + GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(m->visibleRows, (200 - d) / lh);
  EXPECT_EQ(m->GetHeight(), d + m->visibleRows * lh);
  int lo, hi;
  Range(m->Window(), SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 80 - m->visibleColumns);
  // An owner lower than two captions: no rows at all, never fewer.
  int w = 300, h = 30;
  m->Resize(&w, &h);
  EXPECT_EQ(m->visibleRows, 0);
  EXPECT_EQ(h, d);
  EXPECT_EQ(m->top, 30 - d);
  Range(m->Window(), SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 30);
}

TEST_F(MessageTextWindowTest, ScrollingMovesByLinesPagesAndThumbWithinTheLimits) {
  MessageTextWindow* m = Show(Lines(100, 60), 300, 400);
  ASSERT_NE(m, nullptr);
  const int rows = m->visibleRows, vlimit = 100 - rows;
  const int cols = m->visibleColumns, hlimit = 60 - cols;
  ASSERT_GT(rows, 1);
  ASSERT_GT(hlimit, 1);
  struct Step {
    bool vertical;
    int code, pos, want;
  };
  const Step steps[] = {
      {true, SB_LINEUP, 0, 0},          {true, SB_LINEDOWN, 0, 1},       {true, SB_PAGEDOWN, 0, 1 + rows},
      {true, SB_PAGEUP, 0, 1},          {true, SB_THUMBTRACK, 40, 40},   {true, SB_THUMBPOSITION, 500, vlimit},
      {true, SB_LINEDOWN, 0, vlimit},   {true, SB_TOP, 0, 0},            {true, SB_BOTTOM, 0, vlimit},
      {true, SB_ENDSCROLL, 0, vlimit},  {false, SB_LINERIGHT, 0, 1},     {false, SB_PAGELEFT, 0, 0},
      {false, SB_RIGHT, 0, hlimit},     {false, SB_THUMBTRACK, -3, 0},
  };
  for (const Step& s : steps) {
    if (s.vertical)
      m->OnVScroll(s.code, s.pos);
    else
      m->OnHScroll(s.code, s.pos);
    int now = s.vertical ? m->firstVisibleRow : m->firstVisibleColumn;
    EXPECT_EQ(now, s.want) << (s.vertical ? "v " : "h ") << s.code << " " << s.pos;
    EXPECT_EQ(GetScrollPos(m->Window(), s.vertical ? SB_VERT : SB_HORZ), s.want);
  }
  // A resize starts again at the top left.
  int w = 300, h = 400;
  m->Resize(&w, &h);
  EXPECT_EQ(m->firstVisibleRow, 0);
  EXPECT_EQ(m->firstVisibleColumn, 0);
  // The bar's own arrow scrolls too: the window answers its WM_VSCROLL.
  RECT wr{};
  GetWindowRect(m->Window(), &wr);
  td::ClickWindow(m->Window(), (wr.right - wr.left) - 8, (wr.bottom - wr.top) - GetSystemMetrics(SM_CYHSCROLL) - 8);
  td::RunUntilIdle();
  EXPECT_EQ(m->firstVisibleRow, 1);
}

TEST_F(MessageTextWindowTest, TheSystemMenuHoldsCloseAloneAndClosingGoesThroughTheOwner) {
  MessageTextWindow* m = Show("one\ntwo\n", 400, 300);
  ASSERT_NE(m, nullptr);
  HMENU menu = GetSystemMenu(m->Window(), FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(GetMenuItemID(menu, 0), SC_CLOSE);
  HWND pane = m->Window();
  EXPECT_TRUE(td::PickSystemCommand(pane, SC_CLOSE));
  td::RunUntilIdle();
  EXPECT_EQ(owner_.closes, 1);
  EXPECT_EQ(owner_.pane, nullptr);
  EXPECT_FALSE(IsWindow(pane));
  // Again, by a click on the Close box at the caption's right end.
  owner_.pane = MessageTextWindow::Create(&owner_, text_.c_str());
  ASSERT_NE(owner_.pane, nullptr);
  td::RunUntilIdle();
  pane = owner_.pane->Window();
  RECT wr{};
  GetWindowRect(pane, &wr);
  td::ClickWindow(pane, (wr.right - wr.left) - 10, GetSystemMetrics(SM_CYCAPTION) / 2);
  td::RunUntilIdle();
  EXPECT_EQ(owner_.closes, 2);
  EXPECT_FALSE(IsWindow(pane));
}

TEST_F(MessageTextWindowTest, AWindowThatCannotBeMadeIsReportedAndGivesNone) {
  ViewerPlotHost host;
  SetPlotHost(&host);
  td::ClearMessageBoxLog();
  text_ = "lost\n";
  owner_.window = nullptr;  // nothing to measure with or to make it in
  EXPECT_EQ(MessageTextWindow::Create(&owner_, text_.c_str()), nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to create message text window"), std::string::npos);
  SetPlotHost(nullptr);
}

// Reads the capture with Python's imaging library: the caption band (navy)
// carries white title pixels, the text area (menu grey) black text pixels,
// and the right edge below the caption is a scroll bar with its arrows.
constexpr char kCheckCapture[] = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
px = im.load()
w, h = im.size
top, cap, bar = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
navy, white, grey, black = (0, 0, 128), (255, 255, 255), (192, 192, 192), (0, 0, 0)
band = [px[x, y] for y in range(top, top + cap) for x in range(w)]
assert band.count(navy) > len(band) // 2, 'no caption band at %d' % top
assert band.count(white) > 20, 'no title in the caption'
text = [px[x, y] for y in range(top + cap, h) for x in range(w - bar)]
assert text.count(grey) > len(text) // 2, 'the text area is not in the menu colour'
assert text.count(black) > 200, 'no text drawn'
right = [px[x, y] for y in range(top + cap, h) for x in range(w - bar, w)]
assert right.count(black) > 10 and right.count(grey) > len(right) // 2, 'no vertical scroll bar'
above = [px[x, y] for y in range(0, top) for x in range(w)]
assert above.count(white) == len(above), 'the owner above the message window is not white'
print('ok')
)PY";

TEST_F(MessageTextWindowTest, HeadlessCaptureAndScreenShowTheCaptionTextAndBar) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  const std::string png = dir_.host("work/message.png");
  std::string out;
  ASSERT_EQ(RunCapture({KSTV_MESSAGE_WINDOW, "--png", png}, &out), 0) << out;
  // Where the window stands: laid out as in the program (640 x 400 owner).
  MessageTextWindow* m = Show(Lines(100, 40), 640, 400);
  ASSERT_NE(m, nullptr);
  const int top = m->top, cap = GetSystemMetrics(SM_CYCAPTION), bar = GetSystemMetrics(SM_CXVSCROLL);
  dir_.write("work/check.py", kCheckCapture);
  out.clear();
  EXPECT_EQ(RunCapture({"/usr/bin/python3", dir_.host("work/check.py"), png, std::to_string(top),
                        std::to_string(cap), std::to_string(bar)},
                       &out),
            0)
      << out;

  // The same program on a virtual X display: its screenshot holds the same
  // pixels as the headless capture.
  std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  const std::string reader = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
sys.stdout.write('%d %d\n' % (w, h))
for y in range(h):
    sys.stdout.write(' '.join('%06x' % ((r << 16) | (g << 8) | b) for r, g, b in (im.getpixel((x, y)) for x in range(w))) + '\n')
)PY";
  dir_.write("work/pixels.py", reader);
  std::string pixels;
  ASSERT_EQ(RunCapture({"/usr/bin/python3", dir_.host("work/pixels.py"), png}, &pixels), 0);
  std::istringstream in(pixels);
  int pw = 0, ph = 0;
  in >> pw >> ph;
  ASSERT_EQ(pw, 640);
  ASSERT_EQ(ph, 400);
  std::vector<unsigned> want(static_cast<std::size_t>(pw) * ph);
  for (unsigned& v : want) in >> std::hex >> v;

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "800x600x24")) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  kstv::testing::ChildProcesses children;
  ASSERT_GT(children.Spawn({KSTV_MESSAGE_WINDOW, "--screen"}), 0);
  std::string problem;
  EXPECT_TRUE(kstv::testing::WaitForScreenPixels(xwd, x, want, pw, ph, 30, &problem)) << problem;
  children.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace message_text_window_test
}  // namespace
