// "Edit Classes", "Reports" and "Configure Layers" (its [Top] line
// selected) on a virtual X display: each shows on the screen pixel for
// pixel as it is drawn headless (xwd against the test driver's capture). The dialog on the screen is this test program's own
// copy running the disabled case below, which opens it as the headless run
// does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/dialogs/layer_dialogs.h"
#include "board/dialogs/net_class_dialog.h"
#include "board/dialogs/reports_dialog.h"
#include "board/model/layer.h"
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
constexpr const char* kFlags[] = {"KSTV_BOARD_DIALOGS_ON_SCREEN_CLASSES", "KSTV_BOARD_DIALOGS_ON_SCREEN_REPORTS",
                                  "KSTV_BOARD_DIALOGS_ON_SCREEN_LAYERS"};

// The colour of the top layer in the layer stack below.
constexpr unsigned kTopRgb = 0xC8280A;

// Outline, top (line 1, coloured kTopRgb), bottom.
struct LayerFixture {
  LayerFixture() {
    layers.push_back(NewFixedLayer(PCB_KIND_BOARD_OUTLINE, 1));
    layers.push_back(NewFixedLayer(PCB_KIND_TOP, 2));
    layers.back()->SetColour(0xC8, 0x28, 0x0A);
    layers.push_back(NewFixedLayer(PCB_KIND_BOTTOM, 3));
  }
  ~LayerFixture() {
    for (PCBLayer* layer : layers) delete layer;
    for (PCBLayer* layer : removed) delete layer;
  }
  std::vector<PCBLayer*> layers, removed;
};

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

// Opens dialog which (0 the net classes, 1 the reports, 2 the layers with
// the [Top] line selected) in the state both
// runs show, and runs then over it.
void RunDialog(int which, const std::function<void(HWND)>& then) {
  ClassFixture fixture;
  PCBReportChoices choices;
  LayerFixture stack;
  td::QueueDialogScript([&](HWND hwnd) {
    if (which == 2) {
      SendDlgItemMessage(hwnd, LayerListDialog::kListId, LB_SETCURSEL, 1, 0);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(LayerListDialog::kListId, LBN_SELCHANGE), 0);
    } else if (which == 0) {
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
  } else if (which == 1) {
    ReportsDialog dialog(&choices);
    dialog.DoModal(nullptr);
  } else {
    LayerConfigDialog dialog(&stack.layers, &stack.removed, stack.layers[0]);
    dialog.DoModal(nullptr);
  }
}

// The pixel at window coordinates (x, y) of a capture.
unsigned At(const Capture& c, int x, int y) { return c.pixels[static_cast<std::size_t>(y) * c.width + x]; }

// The dialog whose flag is set shown on the display the
// environment names until the test that started this copy ends it (two
// minutes at most). Run by that test only.
TEST(BoardDialogsOnScreen, DISABLED_TheDialogOnTheDisplay) {
  int which = -1;
  for (int i = 0; i < 3; ++i)
    if (std::getenv(kFlags[i]) != nullptr) which = i;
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
  } cases[] = {{0, "Edit Classes"}, {1, "Reports"}, {2, "Configure Layers"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Capture want;
    std::string title;
    RECT line{};      // the selected layer line, in window coordinates
    int swatchX = 0, swatchEnd = 0;  // the middle and end of its colour column, the same
    unsigned window = 0, text = 0;
    RunDialog(c.which, [&](HWND hwnd) {
      char caption[100] = "";
      GetWindowText(hwnd, caption, sizeof caption);
      title = caption;
      want = CaptureWindow(hwnd);
      if (c.which != 2) return;
      HWND list = GetDlgItem(hwnd, LayerListDialog::kListId);
      SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
      RECT frame{}, heading{};
      GetWindowRect(hwnd, &frame);
      GetWindowRect(GetDlgItem(hwnd, LayerListDialog::kFirstHeadingId + 1), &heading);
      MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&line), 2);
      OffsetRect(&line, -frame.left, -frame.top);
      swatchX = (heading.left + heading.right) / 2 - frame.left;
      swatchEnd = heading.right - frame.left;
      const DWORD w = GetSysColor(COLOR_WINDOW), t = GetSysColor(COLOR_WINDOWTEXT);
      window = (GetRValue(w) << 16) | (GetGValue(w) << 8) | GetBValue(w);
      text = (GetRValue(t) << 16) | (GetGValue(t) << 8) | GetBValue(t);
    });
    ASSERT_EQ(title, c.title);
    ASSERT_GT(want.width, 100);
    ASSERT_GT(want.height, 100);
    const std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
    EXPECT_GE(colours.size(), 4u) << "the dialog is drawn";
    if (c.which == 2) {
      // The selected line is drawn inverted, its swatch inverted back: the
      // swatch's middle is the layer's own colour, the rest of the line the
      // inverse of the list's background with the inverse of the text
      // colour where the letters are (both inverses are the system colours
      // xor 0xFFFFFF). The screen then shows these same pixels.
      ASSERT_GT(line.bottom - line.top, 4);
      ASSERT_TRUE(line.left < swatchX && swatchX < line.right && line.right <= want.width && line.bottom <= want.height);
      const int middle = (line.top + line.bottom) / 2;
      EXPECT_EQ(At(want, swatchX, middle), kTopRgb);
      EXPECT_EQ(At(want, line.left + 2, middle), window ^ 0xFFFFFFu);
      int letters = 0;
      for (int y = line.top; y < line.bottom; ++y)
        for (int x = swatchEnd + 2; x < line.right - 1; ++x) letters += At(want, x, y) == (text ^ 0xFFFFFFu);
      EXPECT_GT(letters, 5) << "the line's text is drawn in the inverse of the text colour";
    }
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
