// The New Stimulus dialog on a virtual X display: opened on the line
// "DATA[4] BUS" over a window of the test, it shows pixel for pixel as it is
// drawn headless (xwd against the test driver's capture). The dialog on the
// screen is this test program's own copy running the disabled case below,
// which takes the same road.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/dialogs/new_stimulus_dialog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_library.h"

namespace {
namespace new_stimulus_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;

constexpr const char* kFlag = "KSTV_NEW_STIMULUS_ON_SCREEN";

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Opens the dialog on "DATA[4] BUS" (a library holding that bus) over a
// plain window, lets then look at it, and cancels it.
void ShowNewStimulus(const std::function<void(HWND)>& then) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "NewStimulusOwner";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  RegisterClass(&wc);
  HWND owner = CreateWindow("NewStimulusOwner", "Stimulus Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520, 400,
                            nullptr, nullptr, nullptr, nullptr);
  stimLibrary library;
  std::unique_ptr<stimBase> bus = std::make_unique<stimDigital>("DATA", kStimBus, 4);
  stimBase* existing = nullptr;
  library.addStimulus(bus, &existing, false);
  newStimulusDialog dialog(library, nullptr, "DATA[4] BUS", true, nullptr);
  td::QueueDialogScript([&](HWND hwnd) {
    td::RunUntilIdle();
    then(hwnd);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  dialog.run(owner);
  td::ClearDialogScripts();
  DestroyWindow(owner);
}

// The dialog on the display the environment names until the test that
// started this copy ends it (two minutes at most).
TEST(NewStimulusOnScreen, DISABLED_TheDialogOnTheDisplay) {
  if (std::getenv(kFlag) == nullptr) GTEST_SKIP() << "started by TheDialogShowsAsDrawnHeadless";
  kstv::display::StartDisplay();
  ShowNewStimulus([](HWND) { td::WaitUntil([] { return false; }, 120000); });
}

TEST(NewStimulusOnScreen, TheDialogShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  od::Capture want;
  std::string title;
  int checked = 0;
  ShowNewStimulus([&](HWND hwnd) {
    char caption[100] = "";
    GetWindowText(hwnd, caption, sizeof caption);
    title = caption;
    for (int id = 101; id <= 108; ++id)
      if (SendMessage(GetDlgItem(hwnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED) checked = id;
    want = od::CaptureWindow(hwnd);
    // To look at the dialog: KSTV_NEW_STIMULUS_PNG names a file for its picture.
    if (const char* png = std::getenv("KSTV_NEW_STIMULUS_PNG")) SaveWindowPng(hwnd, png);
  });
  ASSERT_EQ(title, "New Stimulus");
  EXPECT_EQ(checked, 108);  // the line's kind, Bus
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  DesktopReset();
  std::string problem;
  EXPECT_TRUE(od::CaseShowsAsCaptured(xvfb, xwd, xdotool, "NewStimulusOnScreen.DISABLED_TheDialogOnTheDisplay", kFlag,
                                      title, want, &problem))
      << problem;
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace new_stimulus_screen_test
}  // namespace
