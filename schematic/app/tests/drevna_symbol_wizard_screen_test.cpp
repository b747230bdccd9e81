// The symbol wizard of the program shows the new symbol's shape: drevna on a
// symbol library, Part > Symbol Wizard..., From scratch, a name, and the
// Select Symbol Shape page. Headless, the page's picture shows the
// Rectangular body, and after Other the shape library's one shape, each
// where its window, its margin and the picture's scale put it; on a
// virtual X display the real program, driven by keys to the same page,
// shows it pixel for pixel as it was drawn headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/display_map.h"

namespace {
namespace drevna_symbol_wizard_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::AwaitXWindow;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::PressKeys;
using kstv::on_display::TypeText;

constexpr UINT kSymbolWizard = 33035;  // Part > Symbol Wizard...
constexpr const char* kShapeTitle = "Select Symbol Shape";
constexpr int kPicture = 104;
constexpr int kOther = 203;

// The shape library's one shape: a box that fills its 60 x 20 extent.
constexpr const char* kShape = "*symbol WIDE\nd wide body\n@type p\n@attributes\n@pins\n"
                               "@graphics 60 20 0 0 10\nr 0 0 0 60 20\n";

// A library file of that one symbol: its index gives the body's place and
// length.
std::string ShapeLibrary() {
  const std::string body = kShape;
  return "*version 8.0 0\n@index\nsymloc WIDE 0 " + std::to_string(body.size()) + "\n" + body;
}

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// What the picture control shows inside a capture of its page: the
// smallest rectangle (relative to the control) that holds every pixel
// unlike the control's top-left one, how many there are and the colours
// they have.
struct Ink {
  RECT box{1 << 20, 1 << 20, -1, -1};
  int pixels = 0;
  std::set<unsigned> colours;
};

// place: the control's client area inside the captured window.
Ink InkOf(const Capture& c, const RECT& place) {
  Ink ink;
  auto at = [&](int x, int y) { return c.pixels[static_cast<std::size_t>(y) * c.width + x]; };
  const unsigned background = at(place.left, place.top);
  for (int y = place.top; y < place.bottom; ++y)
    for (int x = place.left; x < place.right; ++x) {
      if (at(x, y) == background) continue;
      ++ink.pixels;
      ink.colours.insert(at(x, y));
      const int cx = x - place.left, cy = y - place.top;
      ink.box = RECT{std::min<LONG>(ink.box.left, cx), std::min<LONG>(ink.box.top, cy),
                     std::max<LONG>(ink.box.right, cx + 1), std::max<LONG>(ink.box.bottom, cy + 1)};
    }
  return ink;
}

// The pixels a picture window of width x height shows a box from (x1, y1)
// to (x2, y2) at, in a control of the client size: the window fills the
// control as far as its shape lets it (the same scale across and down, the
// smaller of the two ratios, from the control's top-left corner).
struct Expected {
  double left, top, right, bottom;
};
Expected BoxInPicture(const RECT& client, int width, int height, int x1, int y1, int x2, int y2) {
  const double scale = std::min(static_cast<double>(client.right) / width, static_cast<double>(client.bottom) / height);
  return Expected{x1 * scale, y1 * scale, x2 * scale, y2 * scale};
}

void ExpectBoxAt(const Ink& ink, const Expected& want, const char* what) {
  // A pixel either way: the mapping rounds and the pen's last pixel is
  // left out.
  EXPECT_NEAR(ink.box.left, want.left, 1.5) << what;
  EXPECT_NEAR(ink.box.top, want.top, 1.5) << what;
  EXPECT_NEAR(ink.box.right, want.right, 1.5) << what;
  EXPECT_NEAR(ink.box.bottom, want.bottom, 1.5) << what;
}

// What the headless run saw of the shape page.
struct Road {
  std::string frameTitle;
  Capture page;          // the page with Rectangular chosen
  Capture other;         // the same after Other
  RECT picture{};        // the control's client area inside the page's window
  RECT client{};         // its size
};

void RunHeadless(kstv::testing::TestDir& dir, Road* road) {
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/lib1.slb")}, &started);
  ASSERT_TRUE(started);
  road->frameTitle = drevna_program::FrameTitle(app);
  // The answers the screen run gives by keys: From scratch and Next, the
  // name and Next; on the shape page the pictures, then Cancel.
  td::QueueDialogScript([](HWND page) {
    SendMessage(GetDlgItem(page, 202), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(page, IDOK), BM_CLICK, 0, 0);
  });
  td::QueueDialogScript([](HWND page) {
    SetDlgItemText(page, 301, "AMP");
    SendMessage(GetDlgItem(page, IDOK), BM_CLICK, 0, 0);
  });
  std::string shapeTitle;
  td::QueueDialogScript([&](HWND page) {
    char text[100] = "";
    GetWindowText(page, text, sizeof text);
    shapeTitle = text;
    HWND control = GetDlgItem(page, kPicture);
    RECT window{};
    GetWindowRect(page, &window);
    GetClientRect(control, &road->client);
    POINT corner{0, 0};
    ClientToScreen(control, &corner);
    road->picture = RECT{corner.x - window.left, corner.y - window.top, corner.x - window.left + road->client.right,
                         corner.y - window.top + road->client.bottom};
    road->page = CaptureWindow(page);
    SendMessage(GetDlgItem(page, kOther), BM_CLICK, 0, 0);
    td::RunUntilIdle();
    road->other = CaptureWindow(page);
    SendMessage(GetDlgItem(page, IDCANCEL), BM_CLICK, 0, 0);
  });
  app->mainFrame->SendMessage(WM_COMMAND, kSymbolWizard, 0);
  td::RunUntilIdle();
  drevna_program::StopProgram(app);
  EXPECT_EQ(shapeTitle, kShapeTitle);
}

TEST(DrevnaOnScreen, TheSymbolWizardsShapePageShowsTheShapeWhereItsScaleSaysHeadlessAndOnTheScreen) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  const std::string ini = "[Tornvik]\n[KESTRAVA]\nLIBPATH=" + dir.win("shapes") + "\n";
  drevna_on_display::PrepareExamples(dir, ini, {});
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir.write("work/lib1.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  dir.write("shapes/wizard.slb", ShapeLibrary());

  Road road;
  ASSERT_NO_FATAL_FAILURE(RunHeadless(dir, &road));
  ASSERT_GT(road.page.width, 100);
  ASSERT_GT(road.client.right, 20);
  ASSERT_GT(road.client.bottom, 20);
  const unsigned body = Rgb(GetDisplayMap().GetItem(DE_SYMBOLS).m_attrs.m_lineColor);
  // Rectangular: a window from (0, 0) to (120, 200) with the box from
  // (20, 20) to (100, 180) in the symbols' colour.
  const Ink rectangular = InkOf(road.page, road.picture);
  ASSERT_GT(rectangular.pixels, 0) << "the picture shows nothing";
  EXPECT_TRUE(rectangular.colours.count(body)) << "no pixel in the symbols' colour";
  ExpectBoxAt(rectangular, BoxInPicture(road.client, 120, 200, 20, 20, 100, 180), "Rectangular");
  // Other: the 60 x 20 shape with a margin of a tenth of its larger side
  // (6) all round: a window of 72 x 32 with the box from (6, 6) to (66, 26).
  const Ink other = InkOf(road.other, road.picture);
  ASSERT_GT(other.pixels, 0) << "the shape library's shape is not shown";
  EXPECT_TRUE(other.colours.count(body));
  ExpectBoxAt(other, BoxInPicture(road.client, 72, 32, 6, 6, 66, 26), "Other");
  DesktopReset();

  // The real program on the screen, to the same page by keys: Alt+P, W
  // (Part > Symbol Wizard...); Alt+S (From scratch) and Return; the name
  // and Return.
  dir.write("windows/kstv.ini", ini);
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {dir.win("work/lib1.slb")}), 0);
  ASSERT_NE(AwaitXWindow(xdotool, road.frameTitle), 0u) << "no frame \"" << road.frameTitle << "\" on the screen";
  const unsigned long entry = kstv::on_display::ChooseFromMenu(xdotool, road.frameTitle, "alt+p", "w", "Symbol Wizard");
  ASSERT_NE(entry, 0u) << "no \"Symbol Wizard\" page after Alt+P, W";
  PressKeys(xdotool, entry, {"alt+s", "Return"});
  const unsigned long name = AwaitXWindow(xdotool, "Create New Symbol");
  ASSERT_NE(name, 0u) << "no \"Create New Symbol\" page after From scratch";
  TypeText(xdotool, name, "AMP");
  PressKeys(xdotool, name, {"Return"});
  const unsigned long shape = AwaitXWindow(xdotool, kShapeTitle);
  ASSERT_NE(shape, 0u) << "no \"" << kShapeTitle << "\" page after the name";
  std::string dump, problem;
  int left = 0, top = 0;
  EXPECT_TRUE(kstv::on_display::ShowsAsCaptured(xdotool, xwd, x, shape, road.page, &dump, &left, &top, &problem))
      << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_symbol_wizard_screen_test
}  // namespace
