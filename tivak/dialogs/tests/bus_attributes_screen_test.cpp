// The Digital Stimulus Attributes dialog on a virtual X display: opened on
// the row of an 8-bit bus over a window of the test, it shows pixel for
// pixel as it is drawn headless (xwd against the test driver's capture).
// The dialog on the screen is this test program's own copy running the
// disabled case below, which takes the same road.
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
#include "tivak/dialogs/digital_dialogs.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"

namespace {
namespace bus_attributes_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;

constexpr const char* kFlag = "KSTV_BUS_ATTRIBUTES_ON_SCREEN";

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Opens the dialog on row 0 of plot 0, an 8-bit bus DATA shown in
// hexadecimal, over a plain window, lets then look at it, and cancels it.
void ShowBusAttributes(const std::function<void(HWND)>& then) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "BusAttributesOwner";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  RegisterClass(&wc);
  HWND owner = CreateWindow("BusAttributesOwner", "Stimulus Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520,
                            400, nullptr, nullptr, nullptr, nullptr);
  stimWindowState state;
  state.setLibrary(std::make_shared<stimLibrary>());
  state.plot(0).allocateTables();
  stimDigital bus("DATA", kStimBus, 8);
  state.plot(0).digital[0] = stimRowEntry{&bus, kRadixHex, 0};
  {
    busAttributesDialog dialog(0, 0, nullptr);
    td::QueueDialogScript([&](HWND hwnd) {
      td::RunUntilIdle();
      then(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    dialog.DoModal(owner);
  }
  td::ClearDialogScripts();
  state.plot(0).digital[0] = stimRowEntry{};
  DestroyWindow(owner);
}

// The dialog on the display the environment names until the test that
// started this copy ends it (two minutes at most).
TEST(BusAttributesOnScreen, DISABLED_TheDialogOnTheDisplay) {
  if (std::getenv(kFlag) == nullptr) GTEST_SKIP() << "started by TheDialogShowsAsDrawnHeadless";
  kstv::display::StartDisplay();
  ShowBusAttributes([](HWND) { td::WaitUntil([] { return false; }, 120000); });
}

TEST(BusAttributesOnScreen, TheDialogShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  od::Capture want;
  std::string title, width, radix;
  ShowBusAttributes([&](HWND hwnd) {
    char text[100] = "";
    GetWindowText(hwnd, text, sizeof text);
    title = text;
    GetDlgItemText(hwnd, busAttributesDialog::kWidth, text, sizeof text);
    width = text;
    GetDlgItemText(hwnd, busAttributesDialog::kRadix, text, sizeof text);
    radix = text;
    want = od::CaptureWindow(hwnd);
  });
  ASSERT_EQ(title, "Digital Stimulus Attributes");
  EXPECT_EQ(width, "8");
  EXPECT_EQ(radix, "Hexadecimal");
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 50);
  DesktopReset();
  std::string problem;
  EXPECT_TRUE(od::CaseShowsAsCaptured(xvfb, xwd, xdotool, "BusAttributesOnScreen.DISABLED_TheDialogOnTheDisplay", kFlag,
                                      title, want, &problem))
      << problem;
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace bus_attributes_screen_test
}  // namespace
