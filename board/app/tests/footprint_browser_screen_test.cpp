// The board program's footprint window on examples/libraries/
// footprints_board.flb with DIP4 under edit, and its Get Footprint
// without a name: the board's "Footprint Browser" in its advanced layout
// with DIP4 chosen. On a virtual X display the browser shows pixel for
// pixel as the program draws it headless (xwd against the test driver's
// capture), and its preview holds pixels of the colour DIP4's pads are
// drawn in. The browser on the screen is this test program's own copy
// running the disabled case below, which takes the same road.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "board/app/footprint_requests.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/footprint_browser_dialog.h"
#include "board/footprint/fp_view.h"
#include "board/model/board_settings.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "common/vlist.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/on_display.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace footprint_browser_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;
using namespace trazelon_program;
using D = PcbFootprintBrowserDialog;

constexpr const char* kFlag = "KSTV_FP_BROWSER_ON_SCREEN";
// Where the copy on the display finds the test's library.
constexpr const char* kLibraryVariable = "KSTV_FP_BROWSER_LIBRARY";
constexpr UINT kGetFootprint = 32788;

// The program started on library's footprint window with DIP4 under edit;
// Get Footprint opens the browser, which is put in the advanced layout
// with DIP4 (the third line: AXIAL, DIP14, DIP4) chosen, the focus on its
// OK; then runs over it and cancels it.
void BrowseInFootprintWindow(const std::string& library, const std::function<void(HWND)>& then) {
  g_fpBrowserAdvanced.m_value = 0;
  // No message viewer runs: the boxes that say so on the way are answered
  // OK in both runs, as the headless run answers them by default (on the
  // display they would wait for a click).
  for (int i = 0; i < 8; ++i) td::QueueMessageBoxAnswer(MSGBOX_OK);
  bool started = false;
  PCBApp* app = StartProgram({}, &started);
  ASSERT_TRUE(started);
  ASSERT_EQ(PCBFootprintRequests::EditFootprint(library.c_str(), "DIP4"), 0);
  FPView* view = GetActiveFootprintView();
  ASSERT_NE(view, nullptr);
  td::QueueDialogScript([&](HWND hwnd) {
    td::ClearMessageBoxAnswers();
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(D::kAdvancedId, BN_CLICKED), 0);
    CVListItem(hwnd, D::kList).SetCurSel(kVListThis, 2);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(D::kList, LBN_SELCHANGE), 0);
    SetFocus(GetDlgItem(hwnd, D::kAdvancedOkId));
    td::RunUntilIdle();
    then(hwnd);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  // The example library's pins name padstack PAD60, which no padstack
  // library of the test desktop defines: the window's design gets it, a
  // round 0.06 pad on the top copper.
  PCBDesign* design = view->GetDesign();
  auto pad = std::make_unique<PCBPadstack>("PAD60");
  pad->id = design->PadstackIdByName("PAD60");
  auto shape = std::make_unique<PCBPadShape>();
  shape->layerKind = PCBLayerKind(PCB_KIND_TOP);
  shape->width = shape->height = 0.06;
  pad->AddPad(std::move(shape));
  design->GetPadstackDefinitions().Append(std::move(pad));
  view->OnCmdMsg(kGetFootprint, CN_COMMAND, nullptr, nullptr);
  td::ClearDialogScripts();
  StopProgram(app);
}

// The browser on the display the environment names until the test that
// started this copy ends it (two minutes at most).
TEST(FootprintBrowserOnScreen, DISABLED_TheBrowserOnTheDisplay) {
  const char* library = std::getenv(kLibraryVariable);
  if (std::getenv(kFlag) == nullptr || library == nullptr) GTEST_SKIP() << "started by TheBrowserShowsAsDrawnHeadless";
  kstv::display::StartDisplay();
  BrowseInFootprintWindow(library, [](HWND) { td::WaitUntil([] { return false; }, 120000); });
}

TEST(FootprintBrowserOnScreen, TheBrowserShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/lib.flb", ExampleLibraryText("footprints_board.flb"));
  const std::string library = dir.win("work/lib.flb");
  od::Capture want;
  std::string title, chosen;
  unsigned padColour = 0;
  RECT preview{};  // the preview button, in window coordinates
  bool previewShown = false;
  BrowseInFootprintWindow(library, [&](HWND hwnd) {
    char caption[100] = "";
    GetWindowText(hwnd, caption, sizeof caption);
    title = caption;
    GetDlgItemText(hwnd, D::kNameField, caption, sizeof caption);
    chosen = caption;
    HWND button = GetDlgItem(hwnd, D::kPreviewId);
    previewShown = IsWindowVisible(button) != FALSE;
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    GetWindowRect(button, &preview);
    OffsetRect(&preview, -frame.left, -frame.top);
    want = od::CaptureWindow(hwnd);
    FPView* view = GetActiveFootprintView();
    PCBLayer* top = view != nullptr ? view->GetDesign()->GetLayerTable()->GetTop() : nullptr;
    if (top != nullptr) padColour = (top->GetRed() << 16) | (top->GetGreen() << 8) | top->GetBlue();
  });
  ASSERT_EQ(title, "Footprint Browser");
  EXPECT_EQ(chosen, "DIP4");
  ASSERT_TRUE(previewShown);
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  ASSERT_TRUE(preview.left >= 0 && preview.right <= want.width && preview.top >= 0 && preview.bottom <= want.height);
  // The pads: DIP4's four pins, each a round 0.06 pad on the top copper,
  // whose colour the window's layer table gives (red). The preview fits
  // the footprint with its texts into the button, about 80 pixels to the
  // inch here, so each pad is a disc of some 5 pixels across: at least
  // 3 x 3 pixels of that colour for each of the four, inside the preview.
  std::map<unsigned, int> counts;
  for (int y = preview.top + 2; y < preview.bottom - 2; ++y)
    for (int x = preview.left + 2; x < preview.right - 2; ++x)
      ++counts[want.pixels[static_cast<std::size_t>(y) * want.width + x]];
  EXPECT_NE(padColour, 0u);
  EXPECT_GE(counts[padColour], 4 * 9) << "the pads are drawn in the preview";
  DesktopReset();

  setenv(kLibraryVariable, library.c_str(), 1);
  std::string problem;
  EXPECT_TRUE(od::CaseShowsAsCaptured(xvfb, xwd, xdotool, "FootprintBrowserOnScreen.DISABLED_TheBrowserOnTheDisplay",
                                      kFlag, title, want, &problem))
      << problem;
  unsetenv(kLibraryVariable);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace footprint_browser_screen_test
}  // namespace
