// The mapping of a page window that has just opened in the drevna program
// (run in the test's process): client pixels map to page points with y
// downwards as the page's units and scale give them, and a wire drawn with
// mouse messages lands on those points, with no zoom command first.
//
// Expected values, from the mapping rules: the headless screen is 1920 x
// 1080 pixels, 508 x 286 mm, 96 pixels per inch either way. Page size A is
// in inches with pin-to-pin spacing 10, so the base extent is page factor
// 10 x size x 1000 / (10 x 254): 2000 x 1125 (2860000 / 2540 truncated).
// At zoom 100 the window extent is the base extent and the viewport extent
// the screen's resolution; 1920 x 1125 = 1080 x 2000, so the isotropic
// mapping needs no adjustment, and with origins 0 a client pixel p maps to
// p x 2000 / 1920 across and p x 1125 / 1080 down, rounded to the nearest
// (both 25 / 24): (40,30) gives (41.67, 31.25) -> (42,31); (96,96) gives
// (100,100); (192,96) gives (200,100).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/tests/support/net_listing.h"
#include "schematic/render/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_mapping_test {

namespace td = kstv::testdriver;

constexpr UINT kDrawWire = 4612;

class DrevnaMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\npageSize=65\n");  // size A ('A')
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The page point of a client pixel, through the window's device.
  CSchPoint PagePoint(CEditWindow* window, int x, int y) {
    CSchPoint p(x, y);
    window->BeginDrawing();
    window->GetOutputDevice()->DeviceToLogical(&p);
    window->EndDrawing();
    return p;
  }
  void Mouse(HWND view, UINT message, int x, int y, WPARAM keys = 0) {
    SendMessage(view, message, keys, MAKELPARAM(x, y));
  }
  void Click(HWND view, int x, int y) {
    Mouse(view, WM_MOUSEMOVE, x, y);
    Mouse(view, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(view, WM_LBUTTONUP, x, y);
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaMapping, ANewPageWindowMapsPixelsDownwardsAndAWireLandsWhereTheMappingSays) {
  bool started = false;
  app_ = drevna_program::StartProgram({}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CEditWindow* window = view->GetEditWindow();
  ASSERT_NE(window, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  CSchPage* page = context->currentPage;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetSizeLetter(), 'A');
  EXPECT_EQ(window->GetOutputDevice()->GetZoom(), 100);

  struct Case {
    int x, y, pageX, pageY;
  };
  for (const Case& c : {Case{40, 30, 42, 31}, Case{96, 96, 100, 100}, Case{192, 96, 200, 100}}) {
    const CSchPoint p = PagePoint(window, c.x, c.y);
    EXPECT_EQ(p.x, c.pageX) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.pageY) << c.x << "," << c.y;
  }

  // Draw > Wire, clicks at the pixels of (100,100) and (200,100), a double
  // click to end the wire.
  HWND hwnd = view->m_hWnd;
  app_->mainFrame->SendMessage(WM_COMMAND, kDrawWire, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 2);
  Click(hwnd, 96, 96);
  Click(hwnd, 192, 96);
  Mouse(hwnd, WM_LBUTTONDOWN, 192, 96, MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, 192, 96);
  Mouse(hwnd, WM_LBUTTONDBLCLK, 192, 96, MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, 192, 96);
  td::RunUntilIdle();
  EXPECT_EQ(net_listing::SegmentTexts(page->GetWireList()), std::vector<std::string>{"(100,100)-(200,100)"});
}

}  // namespace drevna_mapping_test
}  // namespace
