// The footprint window with a ring of eight pins (Draw Radial Pins through
// the window's command, reference pin 5 every 45 degrees, centre (0, 0),
// reference click (0.5, 0)) on a virtual X display: it shows pixel for
// pixel as it is drawn headless (xwd against the test driver's capture),
// and the eight pads lie where the canvas's mapping puts the ring's points
// (0.5 cos k*45, 0.5 sin k*45), worked out by hand. The window on the
// screen is this test program's own copy running the disabled case below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "board/commands/tool_event_mask.h"
#include "board/footprint/tests/support/fp_window.h"
#include "board/model/environment.h"
#include "board/model/fp_pin.h"
#include "board/model/layer.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/render/window_canvas.h"
#include "board/view/view_core.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

namespace td = kstv::testdriver;
namespace od = kstv::on_display;

constexpr UINT kRadialPins = 32883;
constexpr double kPi = 3.14159265358979323846;

// A new library window whose design has a round 0.06 pad on the top layer
// as its current padstack, and the ring drawn in it; its view.
FPView* DrawRing() {
  FPDoc* doc = dynamic_cast<FPDoc*>(fp_window::SharedTemplate()->OpenDocumentFile(nullptr));
  td::RunUntilIdle();
  POSITION p = doc != nullptr ? doc->GetFirstViewPosition() : nullptr;
  FPView* view = p != nullptr ? dynamic_cast<FPView*>(doc->GetNextView(p)) : nullptr;
  if (view == nullptr || view->GetCore() == nullptr) return nullptr;
  PCBDesign* design = view->GetDesign();
  auto pad = std::make_unique<PCBPadstack>("RING60");
  pad->id = design->PadstackIdByName("RING60");
  auto shape = std::make_unique<PCBPadShape>();
  shape->layerKind = PCBLayerKind(PCB_KIND_TOP);
  shape->width = shape->height = 0.06;
  pad->AddPad(std::move(shape));
  design->GetPadstackDefinitions().Append(std::move(pad));
  design->GetEnvironment().SetCurrentPadstack("RING60");
  td::QueueDialogScript([](HWND dialog) {
    SetDlgItemText(dialog, 301, "5");
    SetDlgItemText(dialog, 302, "45");
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
  });
  view->OnCmdMsg(kRadialPins, CN_COMMAND, nullptr, nullptr);
  td::ClearDialogScripts();
  PCBWindowCanvas* canvas = view->GetCanvas();
  for (const PCBPoint& at : {PCBPoint{0, 0}, PCBPoint{0.5, 0}}) {
    canvas->cursor = canvas->snappedCursor = at;
    canvas->eventCode = PCB_TOOL_EVENT_LEFT;
    view->GetCore()->RunTop();
  }
  canvas->ZoomToFit();
  InvalidateRect(view->m_hWnd, nullptr, TRUE);
  td::RunUntilIdle();
  return view;
}

// The window on the display this process was started on, kept until the
// test that started it ends it (two minutes at most).
TEST(FootprintOnScreen, DISABLED_TheRingOnTheDisplay) {
  if (!std::getenv("KSTV_FP_RING_ON_SCREEN")) GTEST_SKIP() << "started by TheRingShowsAsDrawnHeadless";
  kstv::display::StartDisplay();
  ASSERT_NE(fp_window::SharedMainFrame(), nullptr);
  fp_window::SharedTemplate();
  ASSERT_NE(DrawRing(), nullptr);
  td::WaitUntil([] { return false; }, 120000);
}

TEST(FootprintOnScreen, TheRingShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  ASSERT_NE(fp_window::SharedMainFrame(), nullptr);
  fp_window::SharedTemplate();
  FPView* view = DrawRing();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  const od::Capture want = od::CaptureWindow(view->m_hWnd);
  RECT frameRect{}, viewRect{};
  GetWindowRect(fp_window::SharedMainFrame()->m_hWnd, &frameRect);
  GetWindowRect(view->m_hWnd, &viewRect);
  char text[256] = "";
  ::GetWindowText(fp_window::SharedMainFrame()->m_hWnd, text, sizeof text);
  // The program on the display opens this one window only: its document is
  // the first of its run, whatever number this run has reached.
  const std::string title = std::regex_replace(text, std::regex("Library[0-9]+ : "), "Library1 : ");
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  auto pixel = [&](double x, double y) {
    const int px = canvas->ToPixelX(x), py = canvas->ToPixelY(y);
    EXPECT_TRUE(px >= 0 && px < want.width && py >= 0 && py < want.height) << x << ", " << y;
    return want.pixels[static_cast<std::size_t>(py) * want.width + px];
  };
  int pins = 0;
  PCBLiveWalk walk(*view->GetDesign());
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (dynamic_cast<FPPin*>(item) != nullptr && !item->IsFlagged()) ++pins;
  EXPECT_EQ(pins, 8);
  // The centre is background; each of the eight ring points is a pad of
  // one colour, other than the background.
  const unsigned background = pixel(0, 0);
  const unsigned pad = pixel(0.5, 0);
  EXPECT_NE(pad, background);
  for (int k = 0; k < 8; ++k) {
    const double a = k * 45.0 * kPi / 180.0;
    EXPECT_EQ(pixel(0.5 * std::cos(a), 0.5 * std::sin(a)), pad) << k * 45 << " degrees";
  }
  view->GetDocument()->OnCloseDocument();
  td::RunUntilIdle();

  kstv::testing::VirtualDisplay x;
  std::string problem;
  ASSERT_TRUE(x.Start(xvfb, &problem, "1024x768x24")) << problem;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnTestCaseOnDisplay(programs, x, "FootprintOnScreen.DISABLED_TheRingOnTheDisplay",
                                       "KSTV_FP_RING_ON_SCREEN"),
            0);
  EXPECT_TRUE(od::FrameShowsViewAsCaptured(xdotool, xwd, x, title, want, frameRect, viewRect, &problem)) << problem;
  programs.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace
