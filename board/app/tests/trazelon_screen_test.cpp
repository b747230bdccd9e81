// The board program on a virtual X display with examples/boards/two-layer.tza:
// the board window shows on the screen pixel for pixel as the program
// draws it headless, a pad's colour lies where the canvas's mapping puts
// the pad, and a click on a trace (xdotool) draws it in the select colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace trazelon_screen_test {

namespace od = kstv::on_display;
using namespace trazelon_program;

unsigned Rgb(const PCBColour& c) {
  return (static_cast<unsigned>(c.red) << 16) | (static_cast<unsigned>(c.green) << 8) | static_cast<unsigned>(c.blue);
}

TEST(TrazelonOnScreen, TheBoardShowsAsDrawnHeadlessAndAClickSelectsATrace) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  const std::string board = dir.host("work/two-layer.tza");

  // Headless, on a screen of the display's size: the view's pixels, its
  // place in the frame, the frame's title, the pixels of a pad corner
  // (R1 pin 2 at 0.54, 0.5, a square 0.04 x 0.05 on the red top layer:
  // (0.54, 0.52) lies on the pad and off the 0.012 trace along y = 0.5)
  // and of the trace between R1 and R2 at (1.0, 0.5), and the colours.
  od::Capture want;
  RECT frameRect{}, viewRect{};
  POINT pad{}, trace{};
  unsigned padColour = 0, selectColour = 0, traceColour = 0;
  std::string title;
  {
    od::HeadlessScreenAsDisplay screen;
    bool started = false;
    PCBApp* app = StartProgram({board}, &started);
    ASSERT_TRUE(started);
    kstv::testdriver::RunUntilIdle();
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    PCBWindowCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    want = od::CaptureWindow(view->m_hWnd);
    GetWindowRect(app->MainFrame()->m_hWnd, &frameRect);
    GetWindowRect(view->m_hWnd, &viewRect);
    char text[256] = "";
    ::GetWindowText(app->MainFrame()->m_hWnd, text, sizeof text);
    title = text;
    pad = POINT{canvas->ToPixelX(0.54), canvas->ToPixelY(0.52)};
    trace = POINT{canvas->ToPixelX(1.0), canvas->ToPixelY(0.5)};
    selectColour = Rgb(canvas->selectColour);
    StopProgram(app);
  }
  ASSERT_GT(want.width, 200);
  ASSERT_GT(want.height, 200);
  ASSERT_TRUE(pad.x > 0 && pad.x < want.width && pad.y > 0 && pad.y < want.height);
  padColour = want.pixels[static_cast<std::size_t>(pad.y) * want.width + pad.x];
  traceColour = want.pixels[static_cast<std::size_t>(trace.y) * want.width + trace.x];
  // The top layer's colour, as two-layer.tza gives it.
  EXPECT_EQ(padColour, 0xFF0000u);
  EXPECT_EQ(traceColour, 0xFF0000u);
  ASSERT_NE(selectColour, traceColour);
  // Along the trace's middle row within 8 of the point, before the click:
  // all the trace's own red.
  for (int dx = -8; dx <= 8; ++dx)
    EXPECT_EQ(want.pixels[static_cast<std::size_t>(trace.y) * want.width + trace.x + dx], traceColour) << dx;
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board}), 0);
  std::string problem;
  ASSERT_TRUE(od::FrameShowsViewAsCaptured(xdotool, xwd, x, title, want, frameRect, viewRect, &problem)) << problem;

  // The click, at the trace's pixel on the screen.
  const unsigned long frame = od::FindXWindow(xdotool, title);
  int left = 0, top = 0;
  ASSERT_TRUE(od::XWindowCorner(xdotool, frame, &left, &top));
  const int sx = left + (viewRect.left - frameRect.left) + trace.x;
  const int sy = top + (viewRect.top - frameRect.top) + trace.y;
  // A first click, on the board window's corner away from the board, makes
  // the window the active one (that click does nothing else); then the
  // trace.
  const int cx = left + (viewRect.left - frameRect.left) + 5, cy = top + (viewRect.top - frameRect.top) + 5;
  od::Output({xdotool, "mousemove", "--sync", std::to_string(cx), std::to_string(cy), "click", "1"});
  od::Output({xdotool, "mousemove", "--sync", std::to_string(sx), std::to_string(sy), "click", "1"});
  // A selected thin trace is drawn over its own colour with a dotted pen
  // of the select colour: along its middle row, dots of that colour with
  // the red between them, and no other colour.
  int selected = 0, other = 0;
  auto selectDots = [&](const std::string& dump) {
    selected = other = 0;
    for (int dx = -8; dx <= 8; ++dx) {
      unsigned rgb = 0;
      if (!kstv::testing::XwdPixel(dump, sx + dx, sy, &rgb)) return false;
      if (rgb == selectColour) {
        ++selected;
      } else if (rgb != traceColour) {
        ++other;
      }
    }
    return selected >= 4 && selected <= 13 && other == 0;
  };
  std::string dump;
  const bool shown = kstv::testdriver::WaitUntil(
      [&] {
        dump.clear();
        return kstv::testing::DumpScreen(xwd, x, &dump) && selectDots(dump);
      },
      30000);
  EXPECT_TRUE(shown) << selected << " pixels of the select colour " << std::hex << selectColour << std::dec << " and "
                     << other << " of neither colour along the trace after the click; "
                     << kstv::testing::ScreenshotForFailure(xwd, x, "trace-click");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace trazelon_screen_test
}  // namespace
