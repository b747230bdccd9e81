// Options > Display Preferences in the running program on the three-page
// example: the Wires layer made red on the General page and confirmed. At
// exit the program writes the layer into "TORNVIK LAYERS" of the suite ini
// file; kstv-schtool render then draws page 1 with it. PIL compares the
// pictures drawn before and after: every pixel that changed was the wire
// layer's default green (0, 128, 0) and is now red (255, 0, 0), and the
// wire of page 1 (100 units long) accounts for a run of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_display_prefs_test {

namespace td = kstv::testdriver;

constexpr UINT kDisplayPreferences = 33060;
constexpr int kLayers = 1020, kTab = 1064, kPrint = 1067, kColor = 1010, kOk = 1065;
constexpr int kRedRow = 3;  // "None", black, maroon, red

class DrevnaDisplayPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    if (app_) drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  int Render(const std::string& png) {
    std::string out;
    const int rc = kstv::testing::RunCapture(
        {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "render", dir_.host("work/three_pages.sch"), "1", "100",
         dir_.host(png)},
        &out, true);
    EXPECT_EQ(rc, 0) << out;
    return rc;
  }
  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

// The page of the dialog's tab control that holds the Print switch.
HWND GeneralPage(HWND dlg) {
  for (HWND child = GetWindow(GetDlgItem(dlg, kTab), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, kPrint)) return child;
  return nullptr;
}

TEST_F(DrevnaDisplayPrefs, ARedWireLayerShowsAtTheWiresPixels) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  dir_.write("windows/kstv.ini", "[Tornvik]\n");
  drevna_program::WriteThreePagesExample(dir_);
  ASSERT_EQ(Render("work/before.png"), 0);

  bool started = false;
  app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
  ASSERT_TRUE(started);
  bool scripted = false;
  td::QueueDialogScript([&](HWND h) {
    HWND list = GetDlgItem(h, kLayers);
    const LRESULT row =
        SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Wires"));
    SendMessage(list, LB_SETSEL, TRUE, row);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(kLayers, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    HWND page = GeneralPage(h);
    HWND box = GetDlgItem(page, kColor);
    SendMessage(box, CB_SETCURSEL, kRedRow, 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kColor, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    SendMessage(GetDlgItem(h, kOk), BM_CLICK, 0, 0);
    scripted = row >= 0 && page != nullptr;
  });
  app_->mainFrame->SendMessage(WM_COMMAND, kDisplayPreferences, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(scripted) << "the dialog with the Wires layer and its General page";
  drevna_program::StopProgram(app_);
  app_ = nullptr;

  ASSERT_EQ(Render("work/after.png"), 0);
  dir_.write("work/compare.py",
             "import sys\n"
             "from PIL import Image\n"
             "a = Image.open(sys.argv[1]).convert('RGB')\n"
             "b = Image.open(sys.argv[2]).convert('RGB')\n"
             "assert a.size == b.size, (a.size, b.size)\n"
             "changed = [(p, q) for p, q in zip(a.getdata(), b.getdata()) if p != q]\n"
             "other = [c for c in changed if c != ((0, 128, 0), (255, 0, 0))]\n"
             "print(len(changed), len(other))\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir_.host("work/compare.py"),
                                       dir_.host("work/before.png"), dir_.host("work/after.png")},
                                      &out, true),
            0)
      << out;
  int changed = 0, other = -1;
  ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &changed, &other), 2) << out;
  EXPECT_GE(changed, 50) << "the wire's pixels";
  EXPECT_EQ(other, 0) << "only green wire pixels turned red";
}

}  // namespace drevna_display_prefs_test
}  // namespace
