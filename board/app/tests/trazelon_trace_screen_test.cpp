// Two parts placed and a trace routed in the board program on a virtual X
// display (xdotool's keys and mouse) show on the screen pixel for pixel as
// the same script leaves them headless, the trace's copper along its
// segment. The script on examples/boards/two-layer.tza: a click in the
// window's corner away from the board (it makes the window the active
// one), Ctrl+G, "RES" typed in "Add Component" and Enter (the package
// library parts.plb lists it; the board holds RES and its footprint), a
// click at (0.5, 0.9) and one at (1.0, 0.9) (U1 and U2), Escape (the tool
// ends with the copy that followed the cursor), Ctrl+T, a click at
// (0.8, 1.2) in free space, a click at (1.2, 1.2) level with it (one
// segment in every corner mode), Escape (the trace is committed as a new
// net) and Escape again (the tool ends and takes its rubber band and
// crosshair with it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/component.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/segment.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "board/tools/placement_tools.h"
#include "board/tools/trace_tool.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace trazelon_trace_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;
using namespace trazelon_program;

// The new net's one segment, or false when the board has no such net.
bool NewSegment(PCBDesign* design, PCBSegment* out) {
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* net = dynamic_cast<PCBNet*>(item);
    if (net == nullptr || net->IsFlagged() || net->GetNameText() == nullptr ||
        std::strcmp(net->GetNameText(), "NET_0001") != 0 || net->Segments()->Count() != 1)
      continue;
    *out = *static_cast<PCBSegment*>(net->Segments()->Items()->GetHead()->data);
    return true;
  }
  return false;
}

// The program's loop until the queue is empty, each message offered to the
// windows' pre-translation (the shortcut table) first, as the program's own
// loop does.
void PumpWithShortcuts(PCBApp* app) {
  MSG msg{};
  for (int i = 0; i < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (!app->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  td::RunUntilIdle();
}

TEST(TrazelonOnScreen, TwoPartsPlacedAndATraceRoutedShowAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  const std::string res = "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n";
  dir.write("libs/parts.plb", "*version 8.0 0\n@index\nsymloc RES 0 " + std::to_string(res.size()) + "\n" + res);
  PrepareDesktop(dir, "[KESTRAVA]\nLIBPATH=" + dir.win("libs") + "\n[PART LIBS]\nLIB1=parts [.slb, .plb]\n");
  const std::string savedLibPath = g_libPath.m_value;
  g_libPath.Set(dir.win("libs").c_str());
  dir.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  const std::string board = dir.host("work/two-layer.tza");

  // Headless: the script through the window's input queue.
  od::Capture want;
  RECT frameRect{}, viewRect{};
  POINT corner{5, 5}, start{}, end{}, first{}, second{};
  std::vector<POINT> along, pads;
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
    const HWND w = view->m_hWnd;
    start = POINT{canvas->ToPixelX(0.8), canvas->ToPixelY(1.2)};
    end = POINT{canvas->ToPixelX(1.2), canvas->ToPixelY(1.2)};
    first = POINT{canvas->ToPixelX(0.5), canvas->ToPixelY(0.9)};
    second = POINT{canvas->ToPixelX(1.0), canvas->ToPixelY(0.9)};
    td::Click(w, corner.x, corner.y);
    td::RunUntilIdle();
    bool asked = false;
    td::QueueDialogScript([&](HWND dialog) {
      asked = true;
      SetDlgItemText(dialog, 301, "RES");
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    td::SendKeyChord(w, 'G', 0, FCONTROL);
    PumpWithShortcuts(app);
    EXPECT_TRUE(asked) << "Ctrl+G asks for the component";
    ASSERT_NE(dynamic_cast<PCBComponentGetTool*>(view->GetCore()->TopTool()), nullptr) << "Ctrl+G starts Component";
    td::Click(w, first.x, first.y);
    td::RunUntilIdle();
    td::Click(w, second.x, second.y);
    td::RunUntilIdle();
    td::SendKey(w, VK_ESCAPE, 0);
    td::RunUntilIdle();
    const struct {
      const char* refdes;
      double x;
    } placed[] = {{"U1", 0.5}, {"U2", 1.0}};
    for (const auto& p : placed) {
      auto* part = dynamic_cast<PCBComponent*>(canvas->design->FindComponentByRefdes(p.refdes));
      ASSERT_NE(part, nullptr) << p.refdes << " placed";
      EXPECT_NEAR(part->GetX(), p.x, 0.05) << p.refdes;
      EXPECT_NEAR(part->GetY(), 0.9, 0.05) << p.refdes;
      // R0805's two top pads, 0.04 by 0.05, centred 0.04 either side of
      // the origin; a point 0.018 above a pad's centre, off the rule
      // check's cross that the board's 5 mil drill puts on the centre.
      for (double dx : {-0.04, 0.04})
        pads.push_back(POINT{canvas->ToPixelX(part->GetX() + dx), canvas->ToPixelY(part->GetY() + 0.018)});
    }
    EXPECT_EQ(canvas->design->FindComponentByRefdes("U3"), nullptr) << "the copy at the cursor goes with the tool";
    td::SendKeyChord(w, 'T', 0, FCONTROL);
    PumpWithShortcuts(app);
    ASSERT_NE(dynamic_cast<PCBTraceTool*>(view->GetCore()->TopTool()), nullptr) << "Ctrl+T starts Trace";
    td::Click(w, start.x, start.y);
    td::RunUntilIdle();
    td::Click(w, end.x, end.y);
    td::RunUntilIdle();
    td::SendKey(w, VK_ESCAPE, 0);
    td::RunUntilIdle();
    td::SendKey(w, VK_ESCAPE, 0);
    td::RunUntilIdle();
    PCBSegment laid;
    ASSERT_TRUE(NewSegment(canvas->design, &laid)) << "the trace is the board's new net NET_0001";
    EXPECT_NEAR(laid.x1, 0.8, 1e-9);
    EXPECT_NEAR(laid.y1, 1.2, 1e-9);
    EXPECT_NEAR(laid.x2, 1.2, 1e-9);
    EXPECT_NEAR(laid.y2, 1.2, 1e-9);
    for (int i = 1; i < 8; ++i) along.push_back(POINT{canvas->ToPixelX(0.8 + 0.05 * i), canvas->ToPixelY(1.2)});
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
  // The top layer's red, as two-layer.tza gives it, along the segment.
  for (const POINT& p : along)
    EXPECT_EQ(want.pixels[static_cast<std::size_t>(p.y) * want.width + p.x], 0xFF0000u) << p.x << "," << p.y;
  // The placed parts' pads are top copper too.
  ASSERT_EQ(pads.size(), 4u);
  for (const POINT& p : pads)
    EXPECT_EQ(want.pixels[static_cast<std::size_t>(p.y) * want.width + p.x], 0xFF0000u) << "pad " << p.x << "," << p.y;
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
  const auto c = at(corner), s = at(start), e = at(end), p1 = at(first), p2 = at(second);
  run({"mousemove", "--sync", c[0], c[1], "click", "1"});
  // Keys go to the window with the X input focus: the frame.
  const std::string frameId = std::to_string(frame);
  // A key sent while the program is still busy starting (its hub, its
  // first paints) on a loaded machine can reach no window: the chord is
  // sent again until the dialog shows, a minute at most.
  unsigned long ask = 0;
  for (int attempt = 0; attempt < 4 && ask == 0; ++attempt) {
    run({"windowfocus", "--sync", frameId, "key", "ctrl+g"});
    kstv::testdriver::WaitUntil([&] { return (ask = od::FindXWindow(xdotool, "Add Component")) != 0; }, 15000);
  }
  ASSERT_NE(ask, 0u) << "no \"Add Component\" on the screen; "
                     << kstv::testing::ScreenshotForFailure(xwd, x, "trace-route-ask");
  od::TypeText(xdotool, ask, "RES");
  od::PressKeys(xdotool, ask, {"Return"});
  run({"sleep", "1"});
  run({"mousemove", "--sync", p1[0], p1[1], "click", "1"});
  run({"sleep", "1"});
  run({"mousemove", "--sync", p2[0], p2[1], "click", "1"});
  run({"windowfocus", "--sync", frameId, "key", "Escape"});
  run({"windowfocus", "--sync", frameId, "key", "ctrl+t"});
  run({"mousemove", "--sync", s[0], s[1], "click", "1"});
  // Beyond the double-click time between the two clicks.
  run({"sleep", "1"});
  run({"mousemove", "--sync", e[0], e[1], "click", "1"});
  run({"windowfocus", "--sync", frameId, "key", "Escape"});
  run({"windowfocus", "--sync", frameId, "key", "Escape"});
  std::string dump, problem;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, frame, want, &dump, &left, &top, &problem,
                                  viewRect.left - frameRect.left, viewRect.top - frameRect.top))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "trace-route");
  programs.EndAll();
  g_libPath.Set(savedLibPath.c_str());
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace trazelon_trace_screen_test
}  // namespace
