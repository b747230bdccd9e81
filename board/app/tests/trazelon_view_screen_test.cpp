// The board program on a virtual X display with examples/boards/cam-demo.tza,
// its environment given a view record: formal passes with the current layer
// last, a dark blue background. The view record reaches the window (the
// area, the colours, the repaint style); the screen shows the window pixel
// for pixel as the program draws it headless; the background is (0, 0, 64);
// and where a Top trace crosses a Bottom trace the current layer's colour
// lies on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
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
namespace trazelon_view_screen_test {

namespace od = kstv::on_display;
using namespace trazelon_program;

// cam-demo.tza with its view record (after the selection filter line) and
// the bottom layer current. In the board, the Top trace from (1.8, 1) to
// (1.8, 0.6), 0.012 wide, crosses the Bottom trace from (0.7, 0.95) to
// (2.4, 0.95), 0.02 wide, at (1.8, 0.95). Formal passes draw the table's
// layers from its last to its first, so without the current-layer-last
// mark Top (red) would lie over Bottom (blue) there.
std::string BoardWithView() {
  std::string text = ExampleBoardText("cam-demo.tza");
  const std::string filter = "selFilter psv-fgthkm--e\n";
  const std::size_t at = text.find(filter);
  if (at == std::string::npos || text.find("\nview ") != std::string::npos) return "";
  text.insert(at + filter.size(),
              "view 1.5 1 3.4\nbackgrRGB 0 0 64\nhiliteRGB 192 192 192\nselectRGB 255 255 255\n"
              "snapgrRGB 255 255 255\nrepaintStyle c fill formal\n");
  const std::string current = "@currentLayer Component\n";
  const std::size_t layer = text.find(current);
  if (layer == std::string::npos) return "";
  text.replace(layer, current.size(), "@currentLayer Solder\n");
  return text;
}

TEST(TrazelonOnScreen, TheViewRecordsFormalPassesPutTheCurrentLayerOnTop) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  const std::string text = BoardWithView();
  ASSERT_FALSE(text.empty()) << "cam-demo.tza no longer has the lines this test edits";
  dir.write("work/cam-demo.tza", text);
  const std::string board = dir.host("work/cam-demo.tza");

  od::Capture want;
  RECT frameRect{}, viewRect{};
  POINT cross{}, topOnly{}, bottomOnly{};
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
    // The record reached the window: its style, its colour, its area (the
    // width of 3.4 about x = 1.5).
    EXPECT_EQ(canvas->repaintStyle.passes, PCB_PASSES_FORMAL);
    EXPECT_EQ(canvas->repaintStyle.currentLayerLast, 1);
    EXPECT_EQ(canvas->backgroundColour.Ref(), RGB(0, 0, 64));
    EXPECT_NEAR(canvas->xmin, -0.2, 1e-9);
    EXPECT_NEAR(canvas->xmax, 3.2, 1e-9);
    ASSERT_NE(canvas->layerTable, nullptr);
    ASSERT_NE(canvas->layerTable->GetCurrent(), nullptr);
    EXPECT_STREQ(canvas->layerTable->GetCurrent()->GetName(), "Solder");
    want = od::CaptureWindow(view->m_hWnd);
    GetWindowRect(app->MainFrame()->m_hWnd, &frameRect);
    GetWindowRect(view->m_hWnd, &viewRect);
    char buffer[256] = "";
    ::GetWindowText(app->MainFrame()->m_hWnd, buffer, sizeof buffer);
    title = buffer;
    cross = POINT{canvas->ToPixelX(1.8), canvas->ToPixelY(0.95)};
    topOnly = POINT{canvas->ToPixelX(1.8), canvas->ToPixelY(0.8)};
    bottomOnly = POINT{canvas->ToPixelX(1.0), canvas->ToPixelY(0.95)};
    StopProgram(app);
  }
  ASSERT_GT(want.width, 200);
  ASSERT_GT(want.height, 200);
  auto pixel = [&](POINT p) { return want.pixels[static_cast<std::size_t>(p.y) * want.width + p.x]; };
  for (POINT p : {cross, topOnly, bottomOnly})
    ASSERT_TRUE(p.x > 0 && p.x < want.width && p.y > 0 && p.y < want.height);
  // The layers' colours as cam-demo.tza gives them: Top 255 0 0, Bottom
  // 0 0 255; the current (bottom) layer's lies over the crossing.
  EXPECT_EQ(pixel(topOnly), 0xFF0000u);
  EXPECT_EQ(pixel(bottomOnly), 0x0000FFu);
  EXPECT_EQ(pixel(cross), 0x0000FFu);
  // Most of the window is background.
  std::map<unsigned, int> counts;
  for (unsigned rgb : want.pixels) ++counts[rgb];
  unsigned most = 0;
  int mostCount = 0;
  for (const auto& [rgb, count] : counts)
    if (count > mostCount) {
      most = rgb;
      mostCount = count;
    }
  EXPECT_EQ(most, 0x000040u);
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board}), 0);
  std::string problem;
  EXPECT_TRUE(od::FrameShowsViewAsCaptured(xdotool, xwd, x, title, want, frameRect, viewRect, &problem)) << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace trazelon_view_screen_test
}  // namespace
