// A part of examples/boards/two-layer.tza dragged by a pin in the board
// program on a virtual X display (xdotool's mouse) shows on the screen
// pixel for pixel as the same mouse script leaves it headless, the part's
// pads at their new place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/component.h"
#include "board/model/pcb_design.h"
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
namespace trazelon_drag_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;
using namespace trazelon_program;

// The mouse script in the board window's client pixels: a click in the
// window's corner away from the board (it makes the window the active
// one on the screen), a click on R1's pin 1 that selects R1, then a
// press beside it, moves towards the drop and the release.
struct Script {
  POINT corner{5, 5};
  POINT select{};
  POINT press{};
  std::vector<POINT> moves;
};

Script ScriptFor(PCBWindowCanvas* canvas) {
  Script s;
  s.select = POINT{canvas->ToPixelX(0.46), canvas->ToPixelY(0.5)};
  // A pixel beside the select click's spot, still within the pin's snap
  // reach.
  s.press = POINT{s.select.x - 1, s.select.y};
  const POINT drop{canvas->ToPixelX(0.8), canvas->ToPixelY(0.8)};
  for (int i = 1; i <= 6; ++i)
    s.moves.push_back(POINT{s.press.x + (drop.x - s.press.x) * i / 6, s.press.y + (drop.y - s.press.y) * i / 6});
  return s;
}

// An up arrow steps R1 by the grid: its two connection lines (to R2 and
// R3) move with its pins, so the window shows what a whole repaint of it
// shows, with no piece of a line left where it was.
TEST(TrazelonMoves, AnArrowStepOfAPartShowsWhatAWholeRepaintShows) {
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  od::HeadlessScreenAsDisplay screen;
  bool started = false;
  PCBApp* app = StartProgram({dir.host("work/two-layer.tza")}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const HWND w = view->m_hWnd;
  td::Click(w, canvas->ToPixelX(0.46), canvas->ToPixelY(0.5));
  td::RunUntilIdle();
  PCBItem* part = canvas->design->FindComponentByRefdes("R1");
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(canvas->selection->Contains(part));
  td::SendKey(w, VK_UP, 0);
  td::RunUntilIdle();
  auto* moved = dynamic_cast<PCBComponent*>(canvas->design->FindComponentByRefdes("R1"));
  ASSERT_NE(moved, nullptr);
  EXPECT_NEAR(moved->GetY(), 0.55, 1e-9);
  const od::Capture shown = od::CaptureWindow(w);
  ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  td::RunUntilIdle();
  const od::Capture whole = od::CaptureWindow(w);
  ASSERT_EQ(shown.pixels.size(), whole.pixels.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) differ += shown.pixels[i] != whole.pixels[i] ? 1 : 0;
  EXPECT_EQ(differ, 0u);
  StopProgram(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

TEST(TrazelonOnScreen, APartDraggedByAPinShowsAtItsNewPlaceAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  const std::string board = dir.host("work/two-layer.tza");

  // Headless: the script through the window's input queue.
  od::Capture want;
  RECT frameRect{}, viewRect{};
  Script script;
  POINT oldPad{}, newPad{};
  std::string title;
  {
    od::HeadlessScreenAsDisplay screen;
    bool started = false;
    PCBApp* app = StartProgram({board}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    PCBWindowCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    script = ScriptFor(canvas);
    const HWND w = view->m_hWnd;
    td::Click(w, script.corner.x, script.corner.y);
    td::RunUntilIdle();
    td::Click(w, script.select.x, script.select.y);
    td::RunUntilIdle();
    PCBItem* part = canvas->design->FindComponentByRefdes("R1");
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(canvas->selection->Contains(part)) << "the click on the pin selects R1";
    // The drag goes to the window as its own messages: the headless queue
    // activates the frame again at each press and the window eats such a
    // press, where on the screen the frame stays active after the first
    // click.
    PostMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(script.press.x, script.press.y));
    td::RunUntilIdle();
    for (const POINT& p : script.moves) {
      PostMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      td::RunUntilIdle();
    }
    PostMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(script.moves.back().x, script.moves.back().y));
    td::RunUntilIdle();
    // Grabbed at pin 1 (0.46, 0.5) and dropped on the grid point (0.8,
    // 0.8): R1 stands at (0.84, 0.8), its pin 2 pad (0.04 x 0.05) at
    // (0.88, 0.8). A pixel of that pad off the traces' row: where it was
    // before and where it is now.
    auto* moved = dynamic_cast<PCBComponent*>(canvas->design->FindComponentByRefdes("R1"));
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->GetX(), 0.84, 1e-9);
    EXPECT_NEAR(moved->GetY(), 0.8, 1e-9);
    oldPad = POINT{canvas->ToPixelX(0.54), canvas->ToPixelY(0.52)};
    newPad = POINT{canvas->ToPixelX(0.88), canvas->ToPixelY(0.82)};
    want = od::CaptureWindow(w);
    GetWindowRect(app->MainFrame()->m_hWnd, &frameRect);
    GetWindowRect(w, &viewRect);
    char text[256] = "";
    ::GetWindowText(app->MainFrame()->m_hWnd, text, sizeof text);
    title = text;
    StopProgram(app);
  }
  ASSERT_GT(want.width, 200);
  ASSERT_GT(want.height, 200);
  auto pixel = [&](POINT p) { return want.pixels[static_cast<std::size_t>(p.y) * want.width + p.x]; };
  // The top layer's red, as two-layer.tza gives it, is now at the pad's
  // new place and gone from its old one (no trace runs there).
  EXPECT_EQ(pixel(newPad), 0xFF0000u);
  EXPECT_NE(pixel(oldPad), 0xFF0000u);
  DesktopReset();

  // The same script with xdotool on the screen.
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board}), 0);
  const unsigned long frame = od::AwaitXWindow(xdotool, title);
  ASSERT_NE(frame, 0u) << "no frame \"" << title << "\" on the screen";
  int left = 0, top = 0;
  ASSERT_TRUE(kstv::testdriver::WaitUntil([&] { return od::XWindowCorner(xdotool, frame, &left, &top); }, 30000));
  const int ox = left + (viewRect.left - frameRect.left), oy = top + (viewRect.top - frameRect.top);
  auto at = [&](POINT p) { return std::vector<std::string>{std::to_string(ox + p.x), std::to_string(oy + p.y)}; };
  auto run = [&](std::vector<std::string> words) {
    words.insert(words.begin(), xdotool);
    od::Output(words);
  };
  // The board window shows the board before the mouse touches it.
  std::string problem;
  const auto corner = at(script.corner), select = at(script.select), press = at(script.press);
  run({"mousemove", "--sync", corner[0], corner[1], "click", "1"});
  run({"mousemove", "--sync", select[0], select[1], "click", "1"});
  // Beyond the double-click time before the press.
  run({"sleep", "1"});
  run({"mousemove", "--sync", press[0], press[1], "mousedown", "1"});
  for (const POINT& p : script.moves) {
    const auto to = at(p);
    run({"mousemove", "--sync", to[0], to[1]});
  }
  run({"mouseup", "1"});
  std::string dump;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, frame, want, &dump, &left, &top, &problem,
                                  viewRect.left - frameRect.left, viewRect.top - frameRect.top))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "part-drag");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace trazelon_drag_screen_test
}  // namespace
