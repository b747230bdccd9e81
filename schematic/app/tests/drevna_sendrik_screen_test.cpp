// The signal-integrity dialog of the program on a virtual X display:
// drevna over examples/designs/si.sch opens it from the keyboard. Tools
// holds "Create &Subcircuit" above "Run &Sendrik...", so Alt+T, S
// highlights the first and a second S the second, which Return chooses.
// The dialog on the screen is pixel for pixel the window the program draws
// headless on the same files, reached by the same keys (xwd against the
// test driver's capture).
#include <gtest/gtest.h>

#include <set>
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
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_sendrik_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::ChooseFromMenu;
using kstv::on_display::ShowsAsCaptured;

constexpr const char* kDialogTitle = "Sendrik";

TEST(DrevnaOnScreen, TheSignalIntegrityDialogShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  // The layout format whose board the dialog names (as the native road sets it).
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\nLAYOUTFORMAT=PADS\n[INTERFACES]\nPADS=EXT:.asc\n",
                                     {"designs/si.sch", "libraries/si.slb"});
  const std::string design = dir.win("work/designs/si.sch");

  // Headless: the same keys, the dialog they open as it is drawn.
  Capture want;
  std::string frameTitle, caption;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({design}, &started);
    ASSERT_TRUE(started);
    frameTitle = drevna_program::FrameTitle(app);
    td::QueueDialogScript([&](HWND dialog) {
      char text[64] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      want = CaptureWindow(dialog);
      SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const HWND frame = app->mainFrame->m_hWnd;
    td::SendKeyChord(frame, 'T', 't', FALT);
    td::SendKey(frame, 'S', 's');
    td::SendKey(frame, 'S', 's');
    td::SendKey(frame, VK_RETURN, '\r');
    td::RunUntilIdle();
    drevna_program::StopProgram(app);
  }
  ASSERT_EQ(caption, kDialogTitle) << "Alt+T, S, S, Return opened no signal-integrity dialog headless";
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  const std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
  EXPECT_GE(colours.size(), 3u) << "the dialog is drawn";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {design}), 0);
  ASSERT_TRUE(td::WaitUntil([&] { return kstv::on_display::FindXWindow(xdotool, frameTitle) != 0; }, 60000))
      << "no frame \"" << frameTitle << "\" on the screen";
  unsigned long dialog = ChooseFromMenu(xdotool, frameTitle, "alt+t", {"s", "s", "Return"}, kDialogTitle);
  ASSERT_NE(dialog, 0u) << "no window \"" << kDialogTitle << "\" after Alt+T, S, S, Return";
  int left = 0, top = 0;
  dialog = kstv::on_display::PlacedXWindow(xdotool, kDialogTitle, &left, &top, 30000);
  ASSERT_NE(dialog, 0u) << "the dialog's place on the screen is not known";
  std::string dump, problem;
  EXPECT_TRUE(ShowsAsCaptured(xdotool, xwd, x, dialog, want, &dump, &left, &top, &problem)) << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_sendrik_screen_test
}  // namespace
