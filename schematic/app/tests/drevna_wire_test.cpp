// Wires drawn in the drevna program: the application object run in the
// test's process takes Ctrl+W through its accelerators and mouse messages
// at the client pixels its view's mapping gives for the page points; on a
// virtual X display the program is driven with xdotool and the screen
// dumped with xwd. The platform's screen metrics are fixed, so the program
// lays its frame out on X as it does headless: the headless run gives the
// mapping, the view's place in the frame and the view's empty page, and
// the pixels expected come from the display map's colours at the device
// points of that mapping.
//
// The page is first mapped onto the view with View > Entire Page, so that
// the whole page shows; one test checks the mapping a page window opens
// with and draws a wire without it.
//
// The gesture: Ctrl+W (on X: Draw > Wire), clicks at (100,100) and (200,100), a
// double click at (200,100); again, clicks at (150,50) and (150,100), where the
// second wire ends by itself on the first; Esc. Expected: the first wire
// split at the T and one junction with its dot at (150,100).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/net_listing.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_wire_test {

namespace td = kstv::testdriver;

std::vector<std::string> Segments(CSchPage* page) { return net_listing::SegmentTexts(page->GetWireList()); }
using net_listing::JunctionTexts;

constexpr UINT kEntirePage = 5126;
constexpr UINT kDrawWire = 4612;

const std::vector<std::string> kTee = {"(100,100)-(150,100)", "(150,100)-(200,100)", "(150,50)-(150,100)"};

// The view's client pixels of page points.
struct Mapping {
  CSchPoint Device(int x, int y) const {
    CSchPoint p(x, y);
    if (!window) return p;
    // The device maps page units only inside a drawing pass.
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&p);
    window->EndDrawing();
    return p;
  }
  // The page point of a client pixel.
  CSchPoint Page(int x, int y) const {
    CSchPoint p(x, y);
    window->BeginDrawing();
    window->GetOutputDevice()->DeviceToLogical(&p);
    window->EndDrawing();
    return p;
  }
  CEditWindow* window = nullptr;
};

// The pixels the finished gesture shows, each with its colour (0xRRGGBB):
// the wire colour on the device points of the first wire and the
// selection colour on the second's, away from their ends and the T, the
// junction's colour on the dot (two device pixels across at this scale:
// the T's pixel and the one up and left of it), and the background where
// the dot would lie beside a plain stretch of wire.
struct Pixel {
  CSchPoint at;
  unsigned rgb;
  std::string what;
};
unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::vector<Pixel> GesturePixels(const Mapping& m) {
  const unsigned wire = Rgb(GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineColor);
  // The second wire, the last segment the tool fixed, stays selected: the
  // view draws it in the selection colour, also when it repaints.
  const unsigned selected = Rgb(GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  const unsigned dot = Rgb(GetDisplayMap().GetItem(DE_JUNCTION).m_attrs.m_lineColor);
  const unsigned background = Rgb(GetDisplayMap().GetItem(DE_BACKGROUND).m_attrs.m_lineColor);
  std::vector<Pixel> out;
  for (int x : {115, 125, 135, 165, 175, 185}) out.push_back({m.Device(x, 100), wire, "first wire at " + std::to_string(x)});
  for (int y : {65, 75, 85}) out.push_back({m.Device(150, y), selected, "second wire at " + std::to_string(y)});
  const CSchPoint t = m.Device(150, 100);
  out.push_back({t, dot, "dot"});
  out.push_back({CSchPoint(t.x - 1, t.y - 1), dot, "dot up left"});
  const CSchPoint plain = m.Device(125, 100);
  out.push_back({CSchPoint(plain.x - 1, plain.y - 1), background, "beside the first wire"});
  return out;
}

Mapping MappingOf(CDrevnaApp* app) {
  Mapping m;
  CDrevnaView* view = app->GetActiveSchematicView();
  if (!view || !view->GetEditWindow()) return m;
  m.window = view->GetEditWindow();
  return m;
}

class DrevnaWires : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\npageSize=65\n");  // size A ('A')
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // A key with Ctrl held, queued as the keyboard queues it and taken by
  // the program's own loop (its accelerators).
  void CtrlKey(HWND view, UINT vk) {
    td::SendKeyChord(view, vk, 0, FCONTROL);
    MSG peek;
    for (int i = 0; i < 100000 && PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE) && app_->PumpMessage(); ++i) {
    }
  }
  void Mouse(HWND view, UINT message, const CSchPoint& at, WPARAM keys = 0) {
    SendMessage(view, message, keys, MAKELPARAM(at.x, at.y));
  }
  void Click(HWND view, const CSchPoint& at) {
    Mouse(view, WM_MOUSEMOVE, at);
    Mouse(view, WM_LBUTTONDOWN, at, MK_LBUTTON);
    Mouse(view, WM_LBUTTONUP, at);
  }

  // Starts the program and takes its view, the view's context and its
  // page, which must be of size A.
  void StartOnPageA() {
    bool started = false;
    app_ = drevna_program::StartProgram({}, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    context_ = view_->GetPageContext();
    ASSERT_NE(context_, nullptr);
    page_ = context_->currentPage;
    ASSERT_NE(page_, nullptr);
    int letter = 0;
    page_->GetSizeExtent(nullptr, nullptr, &letter, nullptr);
    ASSERT_EQ(letter, 'A');
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
  CPageEditContext* context_ = nullptr;
  CSchPage* page_ = nullptr;
};

TEST_F(DrevnaWires, CtrlWAndClicksDrawAWireAndASecondThatEndsOnIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnPageA());
  CDrevnaView* view = view_;
  CPageEditContext* context = context_;
  CSchPage* page = page_;
  const Mapping m = MappingOf(app_);
  ASSERT_NE(m.window, nullptr);
  HWND hwnd = view->m_hWnd;
  // View > Entire Page maps the whole page onto the view.
  app_->mainFrame->SendMessage(WM_COMMAND, kEntirePage, 0);
  td::RunUntilIdle();
  const CSchPoint a = m.Device(100, 100), b = m.Device(200, 100);
  ASSERT_GT(a.y, 0);
  ASSERT_EQ(a.y, b.y);
  ASSERT_LT(a.x, b.x);
  CtrlKey(hwnd, 'W');
  EXPECT_EQ(context->mode, 2);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_PENCIL);
  EXPECT_EQ(std::string(static_cast<const char*>(app_->GetStatusBar()->GetPaneText(1))),
            "Select point to start segment or <ESC> to abort");
  Click(hwnd, m.Device(100, 100));
  Click(hwnd, m.Device(200, 100));
  Mouse(hwnd, WM_LBUTTONDOWN, m.Device(200, 100), MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, m.Device(200, 100));
  Mouse(hwnd, WM_LBUTTONDBLCLK, m.Device(200, 100), MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, m.Device(200, 100));
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Segments(page), std::vector<std::string>{"(100,100)-(200,100)"});
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  char caption[256] = {};
  GetWindowText(view->GetParentFrame()->m_hWnd, caption, sizeof caption);
  EXPECT_EQ(caption[0], '*') << caption;

  CtrlKey(hwnd, 'W');
  Click(hwnd, m.Device(150, 50));
  Click(hwnd, m.Device(150, 100));
  EXPECT_EQ(context->mode, 2);
  EXPECT_EQ(std::string(static_cast<const char*>(app_->GetStatusBar()->GetPaneText(1))),
            "Select point to start segment or <ESC> to abort");
  SendMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Segments(page), kTee);
  EXPECT_EQ(JunctionTexts(page), std::vector<std::string>{"150,100 dot"});

  // What the window shows.
  UpdateWindow(hwnd);
  HDC dc = GetDC(hwnd);
  for (const Pixel& p : GesturePixels(m))
    EXPECT_EQ(Rgb(GetPixel(dc, p.at.x, p.at.y)), p.rgb) << p.what << " " << p.at.x << "," << p.at.y;
  ReleaseDC(hwnd, dc);
}

// The mapping a page window opens with, before any zoom command: the
// headless screen is 1920 x 1080 pixels, 508 x 286 mm, 96 pixels per inch
// either way. Page size A is in inches with pin-to-pin spacing 10, so the
// base extent is page factor 10 x size x 1000 / (10 x 254): 2000 x 1125
// (2860000 / 2540 truncated). At zoom 100 the window extent is the base
// extent and the viewport extent the screen's resolution; 1920 x 1125 =
// 1080 x 2000, so the isotropic mapping needs no adjustment, and with
// origins 0 a client pixel p maps to p x 2000 / 1920 across and
// p x 1125 / 1080 down (both 25 / 24), rounded to the nearest: (40,30)
// gives (41.67, 31.25) -> (42,31); (96,96) gives (100,100); (192,96) gives
// (200,100).
TEST_F(DrevnaWires, ANewPageWindowMapsPixelsDownwardsAndAWireLandsWhereTheMappingSays) {
  ASSERT_NO_FATAL_FAILURE(StartOnPageA());
  const Mapping m = MappingOf(app_);
  ASSERT_NE(m.window, nullptr);
  EXPECT_EQ(m.window->GetOutputDevice()->GetZoom(), 100);
  struct Case {
    CSchPoint pixel, page;
  };
  for (const Case& c : {Case{{40, 30}, {42, 31}}, Case{{96, 96}, {100, 100}}, Case{{192, 96}, {200, 100}}}) {
    const CSchPoint p = m.Page(c.pixel.x, c.pixel.y);
    EXPECT_EQ(p.x, c.page.x) << c.pixel.x << "," << c.pixel.y;
    EXPECT_EQ(p.y, c.page.y) << c.pixel.x << "," << c.pixel.y;
  }

  // Draw > Wire, clicks at the pixels of (100,100) and (200,100), a double
  // click to end the wire.
  HWND hwnd = view_->m_hWnd;
  app_->mainFrame->SendMessage(WM_COMMAND, kDrawWire, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context_->mode, 2);
  const CSchPoint a(96, 96), b(192, 96);
  Click(hwnd, a);
  Click(hwnd, b);
  Mouse(hwnd, WM_LBUTTONDOWN, b, MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, b);
  Mouse(hwnd, WM_LBUTTONDBLCLK, b, MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, b);
  td::RunUntilIdle();
  EXPECT_EQ(Segments(page_), std::vector<std::string>{"(100,100)-(200,100)"});
}

// ---- on a virtual X display ----

using kstv::on_display::FindXWindow;
using kstv::on_display::Output;
using kstv::on_display::XWindowCorner;

TEST_F(DrevnaWires, OnScreenTheWiresAndTheDotLieWhereTheMappingPutsThem) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;

  // Headless: the frame's title, the view's place in the frame, the
  // mapping after Entire Page, the pixels the gesture shows and the view's
  // pixels before it.
  bool started = false;
  app_ = drevna_program::StartProgram({}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  app_->mainFrame->SendMessage(WM_COMMAND, kEntirePage, 0);
  td::RunUntilIdle();
  const Mapping m = MappingOf(app_);
  ASSERT_NE(m.window, nullptr);
  char title[256] = {};
  GetWindowText(app_->mainFrame->m_hWnd, title, sizeof title);
  RECT frame{};
  GetWindowRect(app_->mainFrame->m_hWnd, &frame);
  POINT client{0, 0};
  ClientToScreen(view->m_hWnd, &client);
  const int viewLeft = client.x - frame.left, viewTop = client.y - frame.top;
  // The status bar's prompt and command panes show that a key was taken.
  RECT bar{};
  GetWindowRect(app_->GetStatusBar()->m_hWnd, &bar);
  bar = RECT{bar.left - frame.left, bar.top - frame.top, bar.right - frame.left, bar.bottom - frame.top};
  const std::vector<Pixel> want = GesturePixels(m);
  const CSchPoint first = m.Device(100, 100), second = m.Device(200, 100);
  const CSchPoint third = m.Device(150, 50), fourth = m.Device(150, 100);
  const CSchPoint elsewhere = m.Device(300, 300);
  // A block of the empty view (grid dots and background) tells that the
  // screen shows the page mapped the same way.
  constexpr int kBlock = 100;
  std::vector<unsigned> empty;
  {
    UpdateWindow(view->m_hWnd);
    HDC dc = GetDC(view->m_hWnd);
    for (int y = 0; y < kBlock; ++y)
      for (int x = 0; x < kBlock; ++x) empty.push_back(Rgb(GetPixel(dc, x, y)));
    ReleaseDC(view->m_hWnd, dc);
  }
  // The status bar's prompt and command panes while the wire tool waits
  // for its first point: right of the pointer's coordinates, the first
  // pane, which takes less than a fifth of the bar.
  const RECT panes{bar.left + (bar.right - bar.left) / 5, bar.top, bar.right, bar.bottom};
  std::vector<unsigned> waiting;
  {
    app_->mainFrame->SendMessage(WM_COMMAND, kDrawWire, 0);
    td::RunUntilIdle();
    UpdateWindow(app_->mainFrame->m_hWnd);
    HDC dc = GetWindowDC(app_->mainFrame->m_hWnd);
    for (int py = panes.top; py < panes.bottom; ++py)
      for (int px = panes.left; px < panes.right; ++px) waiting.push_back(Rgb(GetPixel(dc, px, py)));
    ReleaseDC(app_->mainFrame->m_hWnd, dc);
  }
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  const pid_t pid = drevna_on_display::SpawnOnDisplay(programs, x, {});
  ASSERT_GT(pid, 0);
  unsigned long id = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (id = FindXWindow(xdotool, title)) != 0; }, 60000))
      << "no window \"" << title << "\" on the screen";
  int left = 0, top = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return XWindowCorner(xdotool, FindXWindow(xdotool, title), &left, &top); }, 30000))
      << "the frame's place on the screen is not known";
  id = FindXWindow(xdotool, title);
  const int originX = left + viewLeft, originY = top + viewTop;
  std::string dump;
  auto shows = [&](const std::vector<unsigned>& block) {
    if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
    unsigned rgb = 0;
    for (int py = 0; py < kBlock; ++py)
      for (int px = 0; px < kBlock; ++px)
        if (!kstv::testing::XwdPixel(dump, originX + px, originY + py, &rgb) ||
            rgb != block[static_cast<std::size_t>(py) * kBlock + px])
          return false;
    return true;
  };
  auto key = [&](const std::string& keys) { Output({xdotool, "key", "--clearmodifiers", keys}); };
  auto waits = [&] {
    if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
    std::size_t i = 0;
    unsigned rgb = 0;
    for (int py = panes.top; py < panes.bottom; ++py)
      for (int px = panes.left; px < panes.right; ++px)
        if (!kstv::testing::XwdPixel(dump, left + px, top + py, &rgb) || rgb != waiting[i++]) return false;
    return true;
  };
  // Ctrl+W, the wire tool's accelerator, sent again until the status bar
  // shows the tool's prompt and name as headless. It comes after the menu
  // keys below (Alt+V, E), whose menu loop takes the release of Alt: the
  // accelerator must not see Alt still held.
  auto wire = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      kstv::on_display::FocusXWindow(xdotool, id);
      key("ctrl+w");
      if (td::WaitUntil(waits, 10000)) return true;
    }
    return false;
  };
  // View > Entire Page from the keyboard (Alt+V, E), again while the view
  // does not show the page mapped as headless: keys sent before the frame
  // takes them are lost.
  bool mapped = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!mapped && std::chrono::steady_clock::now() < until) {
    kstv::on_display::FocusXWindow(xdotool, id);
    key("alt+v");
    key("e");
    mapped = td::WaitUntil([&] { return shows(empty); }, 10000);
  }
  ASSERT_TRUE(mapped) << "the view does not show the empty page as the program draws it headless";

  auto click = [&](const CSchPoint& p, int times) {
    Output({xdotool, "mousemove", "--sync", std::to_string(originX + p.x), std::to_string(originY + p.y)});
    Output({xdotool, "click", "--repeat", std::to_string(times), "--delay", "80", "1"});
  };
  // A click on the empty page first (in the select tool: it selects
  // nothing), so that the view is the active window when the tool starts.
  click(elsewhere, 1);
  ASSERT_TRUE(wire()) << "Draw > Wire not taken";
  click(first, 1);
  click(second, 1);
  click(second, 2);
  // The first wire shows (selected) before the second starts.
  const unsigned background = Rgb(GetDisplayMap().GetItem(DE_BACKGROUND).m_attrs.m_lineColor);
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
        for (const Pixel& p : want) {
          unsigned rgb = 0;
          if (p.what.rfind("first wire", 0) == 0 &&
              (!kstv::testing::XwdPixel(dump, originX + p.at.x, originY + p.at.y, &rgb) || rgb == background))
            return false;
        }
        return true;
      },
      30000))
      << "the first wire does not show";
  ASSERT_TRUE(wire()) << "the second Draw > Wire not taken";
  click(third, 1);
  click(fourth, 1);
  key("Escape");

  std::string problem;
  const bool drawn = td::WaitUntil(
      [&] {
        if (!kstv::testing::DumpScreen(xwd, x, &dump)) {
          problem = "xwd failed";
          return false;
        }
        problem.clear();
        for (const Pixel& p : want) {
          unsigned rgb = 0;
          if (!kstv::testing::XwdPixel(dump, originX + p.at.x, originY + p.at.y, &rgb) || rgb != p.rgb) {
            char text[64];
            std::snprintf(text, sizeof text, " %06x (want %06x)", rgb, p.rgb);
            problem += p.what + text + ";";
          }
        }
        return problem.empty();
      },
      30000);
  EXPECT_TRUE(drawn) << problem;
  programs.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace drevna_wire_test
}  // namespace
