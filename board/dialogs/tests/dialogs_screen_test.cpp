// "Edit Classes" and "Reports" on a virtual X display: each shows on the
// screen pixel for pixel as it is drawn headless (xwd against the test
// driver's capture). The dialog on the screen is this test program's own
// copy running the disabled case below, which opens it as the headless run
// does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/dialogs/net_class_dialog.h"
#include "board/dialogs/reports_dialog.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_item_list.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace dialogs_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;

// The flag that makes the copy of the test program show a dialog, one per
// dialog.
constexpr const char* kFlags[] = {"KSTV_BOARD_DIALOGS_ON_SCREEN_CLASSES", "KSTV_BOARD_DIALOGS_ON_SCREEN_REPORTS"};

// A rule set of three nets and a class of two, the first class chosen.
struct ClassFixture {
  ClassFixture() {
    for (const char* name : {"GND", "VCC", "CLK"}) {
      nets.push_back(std::make_unique<PCBNet>());
      nets.back()->SetName(name);
      rules.ExportNets().AddTail(static_cast<PCBItem*>(nets.back().get()));
    }
    auto power = std::make_unique<PCBNetClass>("POWER");
    power->AddNetName("GND");
    power->AddNetName("VCC");
    rules.AddNetClass(std::move(power));
  }
  ~ClassFixture() { rules.ExportNets().RemoveAll(); }
  PCBNetRules rules{nullptr};
  std::vector<std::unique_ptr<PCBNet>> nets;
};

// Opens dialog which (0 the net classes, 1 the reports) in the state both
// runs show, and runs then over it.
void RunDialog(int which, const std::function<void(HWND)>& then) {
  ClassFixture fixture;
  PCBReportChoices choices;
  td::QueueDialogScript([&](HWND hwnd) {
    if (which == 0) {
      SendDlgItemMessage(hwnd, NetClassEditDialog::kClassesId, LB_SETCURSEL, 0, 0);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(NetClassEditDialog::kClassesId, LBN_SELCHANGE), 0);
    } else {
      SendDlgItemMessage(hwnd, ReportsDialog::kBillOfMaterialsId, BM_CLICK, 0, 0);
    }
    // The focus on the same control in both runs.
    SetFocus(GetDlgItem(hwnd, IDOK));
    td::RunUntilIdle();
    then(hwnd);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  if (which == 0) {
    NetClassEditDialog dialog(&fixture.rules);
    dialog.DoModal(nullptr);
  } else {
    ReportsDialog dialog(&choices);
    dialog.DoModal(nullptr);
  }
}

// The dialog whose flag is set shown on the display the
// environment names until the test that started this copy ends it (two
// minutes at most). Run by that test only.
TEST(BoardDialogsOnScreen, DISABLED_TheDialogOnTheDisplay) {
  const int which = std::getenv(kFlags[0]) != nullptr ? 0 : std::getenv(kFlags[1]) != nullptr ? 1 : -1;
  if (which < 0) GTEST_SKIP() << "started by EachDialogShowsAsItIsDrawnHeadless";
  kstv::display::StartDisplay();
  RunDialog(which, [](HWND) { td::WaitUntil([] { return false; }, 120000); });
}

TEST(BoardDialogsOnScreen, EachDialogShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  struct Case {
    int which;
    const char* title;
  } cases[] = {{0, "Edit Classes"}, {1, "Reports"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Capture want;
    std::string title;
    RunDialog(c.which, [&](HWND hwnd) {
      char text[100] = "";
      GetWindowText(hwnd, text, sizeof text);
      title = text;
      want = CaptureWindow(hwnd);
    });
    ASSERT_EQ(title, c.title);
    ASSERT_GT(want.width, 100);
    ASSERT_GT(want.height, 100);
    const std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
    EXPECT_GE(colours.size(), 4u) << "the dialog is drawn";
    DesktopReset();

    std::string problem;
    EXPECT_TRUE(kstv::on_display::CaseShowsAsCaptured(xvfb, xwd, xdotool,
                                                       "BoardDialogsOnScreen.DISABLED_TheDialogOnTheDisplay",
                                                       kFlags[c.which], c.title, want, &problem))
        << problem;
    DesktopReset();
  }
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace dialogs_screen_test
