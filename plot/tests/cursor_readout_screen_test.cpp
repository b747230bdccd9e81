// The cursor read-out on a virtual X display: it appears as a window of its
// own, where its anchor puts it, in the menu colour with its block's text.
// Skipped where Xvfb or xwd is missing (see platform/testing/tools.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_window.h"

namespace {
namespace cursor_readout_screen_test {

namespace kd = kstv::display;

TEST(CursorReadoutScreen, TheReadoutIsAWindowOfItsOwnOnTheScreen) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb");
  const std::string xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why)) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("KSTV_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(kd::StartDisplay(), kd::Backend::Sdl);

  {
    // Anchored at 400,300 by the ini keys; one block of three lines.
    CDisplayOptions options;
    options.cursorRight.m_value = 400;
    options.cursorBottom.m_value = 300;
    CursorReadoutWindow* readout = CursorReadoutWindow::Create(nullptr, &options);
    ASSERT_NE(readout->hwnd, nullptr);
    PlotWindow owner(nullptr, nullptr);
    owner.destroyed = 1;  // never created: nothing to undo
    ASSERT_TRUE(readout->AddEntry(0, "A", &owner));
    readout->SelectEntry(&owner);
    readout->SetTexts(0, "1.0000", "2.0000", "");
    readout->SetTexts(1, "3.0000", "4.0000", "");
    readout->SetTexts(2, "-2.0000", "-2.0000", "");
    readout->Refresh();
    const RECT c = readout->rect;  // the client area on the screen
    ASSERT_EQ(c.right, 400);
    ASSERT_EQ(c.bottom, 300);

    // No window manager runs: the window lands where it is put. Look for
    // the menu colour and black text inside the client area, and the
    // black root outside it.
    bool menu = false, text = false;
    unsigned outside = 1;
    const unsigned grey = GetSysColor(COLOR_MENU);
    const unsigned menuRgb = ((grey & 0xFF) << 16) | (grey & 0xFF00) | ((grey >> 16) & 0xFF);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!(menu && text) && std::chrono::steady_clock::now() < until) {
      MSG msg;
      for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
      kd::PresentNow();
      std::string dump;
      if (!kstv::testing::DumpScreen(xwd, x, &dump)) break;
      // The last column lies past the text (the lines end in blanks drawn
      // in the background colour): all of it is the menu colour once the
      // window is there; the text is black.
      menu = true;
      text = false;
      for (int py = c.top; py < c.bottom; ++py) {
        unsigned rgb = 0;
        menu = menu && kstv::testing::XwdPixel(dump, c.right - 1, py, &rgb) && rgb == menuRgb;
        for (int px = c.left; px < c.right - 1; ++px)
          text = text || (kstv::testing::XwdPixel(dump, px, py, &rgb) && rgb == 0);
      }
      kstv::testing::XwdPixel(dump, c.left - 20, c.bottom + 20, &outside);
      if (!(menu && text)) usleep(50 * 1000);
    }
    EXPECT_TRUE(menu) << "the read-out's background did not reach the screen";
    EXPECT_TRUE(text) << "the read-out's text did not reach the screen";
    EXPECT_EQ(outside, 0u) << "outside the window the root is black";
    delete readout;
  }
  kd::StopDisplay();
  DesktopReset();
}

}  // namespace cursor_readout_screen_test
}  // namespace
