// The board program's frame on a virtual X display with
// examples/boards/two-layer.tza: the menu bar, the toolbar, the ComboBar
// with its boxes and the status bar show pixel for pixel as the program
// draws them headless; a click on the layer box (xdotool) opens its list
// with each listed layer's colour swatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace trazelon_frame_screen_test {

namespace od = kstv::on_display;
using namespace trazelon_program;

// The rows top to bottom (window coordinates) of a capture.
od::Capture Band(const od::Capture& all, int top, int bottom) {
  od::Capture band;
  band.width = all.width;
  band.height = bottom - top;
  band.pixels.assign(all.pixels.begin() + static_cast<std::ptrdiff_t>(top) * all.width,
                     all.pixels.begin() + static_cast<std::ptrdiff_t>(bottom) * all.width);
  return band;
}

// The colours (0xRRGGBB) of a board file's layers by name, read from its
// "@layer [kind] name flags red green blue" lines.
std::map<std::string, unsigned> LayerColours(const std::string& path) {
  std::map<std::string, unsigned> colours;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@layer [", 0) != 0) continue;
    std::istringstream words(line.substr(line.find("] ") + 2));
    std::string name, flags;
    unsigned r = 0, g = 0, b = 0;
    if (words >> name >> flags >> r >> g >> b) colours[name] = (r << 16) | (g << 8) | b;
  }
  return colours;
}

TEST(TrazelonFrameOnScreen, TheBarsShowAsDrawnHeadlessAndTheLayerBoxOpensWithSwatches) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  const std::string board = dir.host("work/two-layer.tza");

  // Headless, on a screen of the display's size: the frame's pixels, the
  // rows from the menu bar down to the board windows' area and the status
  // bar's rows, the layer box's place and the layers its list shows.
  od::Capture frameCapture;
  RECT frameRect{}, boxRect{};
  int barsTop = 0, barsBottom = 0, statusTop = 0, statusBottom = 0;
  std::vector<std::string> listed;
  std::string title;
  {
    od::HeadlessScreenAsDisplay screen;
    bool started = false;
    PCBApp* app = StartProgram({board}, &started);
    ASSERT_TRUE(started);
    kstv::testdriver::RunUntilIdle();
    PCBMain* frame = app->MainFrame();
    // The bars' buttons take their states at idle time, as the program's
    // loop gives it on the display.
    app->OnIdle(0);
    kstv::testdriver::RunUntilIdle();
    frameCapture = od::CaptureWindow(frame->m_hWnd);
    GetWindowRect(frame->m_hWnd, &frameRect);
    POINT client{0, 0};
    ClientToScreen(frame->m_hWnd, &client);
    barsTop = client.y - GetSystemMetrics(SM_CYMENU) - frameRect.top;
    RECT mdi{}, status{};
    GetWindowRect(frame->m_hWndMDIClient, &mdi);
    GetWindowRect(frame->StatusBar().m_hWnd, &status);
    barsBottom = mdi.top - frameRect.top;
    statusTop = status.top - frameRect.top;
    statusBottom = status.bottom - frameRect.top;
    GetWindowRect(frame->ComboBar().layer.m_hWnd, &boxRect);
    // What the list will show: the board fills it as it opens.
    PCBToolbarCombo& layer = frame->ComboBar().layer;
    frame->ComboBar().SendMessage(WM_COMMAND, MAKEWPARAM(layer.GetDlgCtrlID(), CBN_DROPDOWN),
                                  reinterpret_cast<LPARAM>(layer.m_hWnd));
    // The lines the open list shows: 12 from its top line once dropped.
    layer.SendMessage(CB_SHOWDROPDOWN, TRUE);
    const LRESULT first = layer.SendMessage(CB_GETTOPINDEX);
    layer.SendMessage(CB_SHOWDROPDOWN, FALSE);
    for (LRESULT i = first, n = layer.SendMessage(CB_GETCOUNT); i < n && i < first + 12; ++i) {
      char text[256] = "";
      layer.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    char text[256] = "";
    ::GetWindowText(frame->m_hWnd, text, sizeof text);
    title = text;
    StopProgram(app);
  }
  ASSERT_GT(barsBottom - barsTop, 40);  // the menu bar and two rows of bars at least
  ASSERT_GT(statusBottom - statusTop, 10);
  ASSERT_GE(listed.size(), 2u);
  const std::map<std::string, unsigned> colours = LayerColours(board);
  std::set<unsigned> swatches;
  for (const std::string& name : listed) {
    ASSERT_TRUE(colours.count(name)) << name;
    swatches.insert(colours.at(name));
  }
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board}), 0);
  int left = 0, top = 0;
  const unsigned long window = od::PlacedXWindow(xdotool, title, &left, &top, 60000);
  ASSERT_NE(window, 0u) << "no frame \"" << title << "\" on the screen";
  std::string dump, problem;
  const struct {
    const char* what;
    int top, bottom;
  } bands[] = {{"menu bar and bars", barsTop, barsBottom}, {"status bar", statusTop, statusBottom}};
  for (const auto& band : bands) {
    const od::Capture want = Band(frameCapture, band.top, band.bottom);
    const bool same = od::ShowsAsCaptured(xdotool, xwd, x, window, want, &dump, &left, &top, &problem, 0, band.top);
    // Where they differ, for the failure's message.
    int x0 = want.width, y0 = want.height, x1 = -1, y1 = -1;
    for (int py = 0; py < want.height && !same; ++py)
      for (int px = 0; px < want.width; ++px) {
        unsigned rgb = 0;
        if (kstv::testing::XwdPixel(dump, left + px, top + band.top + py, &rgb) &&
            rgb == want.pixels[static_cast<std::size_t>(py) * want.width + px])
          continue;
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
      }
    EXPECT_TRUE(same) << band.what << ": " << problem << " within (" << x0 << ", " << y0 << ") - (" << x1 << ", "
                      << y1 << "); " << kstv::testing::ScreenshotForFailure(xwd, x, "frame-bars");
  }

  // The click on the layer box; its list opens below it over the board
  // windows' area, a swatch at the left of each line.
  const int bx = left + (boxRect.left - frameRect.left) + (boxRect.right - boxRect.left) / 2;
  const int by = top + (boxRect.top - frameRect.top) + 8;
  const int swatchLeft = left + (boxRect.left - frameRect.left) + 1;
  const int listTop = top + (boxRect.top - frameRect.top) + 16;
  std::set<unsigned> seen;
  auto swatchesShown = [&](const std::string& screen) {
    seen.clear();
    for (int y = listTop; y < listTop + 12 * 16 + 16; ++y)
      for (int sx = swatchLeft; sx < swatchLeft + 12; ++sx) {
        unsigned rgb = 0;
        if (kstv::testing::XwdPixel(screen, sx, y, &rgb) && swatches.count(rgb)) seen.insert(rgb);
      }
    return seen == swatches;
  };
  // Before the click the column shows no such set of colours.
  ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &dump));
  ASSERT_FALSE(swatchesShown(dump)) << "the swatch colours show before the box opens";
  bool open = false;
  for (int attempt = 0; attempt < 3 && !open; ++attempt) {
    od::Output({xdotool, "mousemove", "--sync", std::to_string(bx), std::to_string(by), "click", "1"});
    open = kstv::testdriver::WaitUntil(
        [&] {
          dump.clear();
          return kstv::testing::DumpScreen(xwd, x, &dump) && swatchesShown(dump);
        },
        10000);
  }
  EXPECT_TRUE(open) << seen.size() << " of " << swatches.size() << " swatch colours in the list; "
                    << kstv::testing::ScreenshotForFailure(xwd, x, "layer-box");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace trazelon_frame_screen_test
}  // namespace
