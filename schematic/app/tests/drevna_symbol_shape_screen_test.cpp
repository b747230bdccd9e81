// The symbol wizard's Select Symbol Shape page on a virtual X display, with
// Square chosen (its radio buttons, the disabled shape list and the square
// picture): it shows on the screen pixel for pixel as it is drawn headless
// (xwd against the test driver's capture). The wizard on the screen is
// this test program's own copy running the case below, which pages through
// to it as the headless run does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/testing/on_display.h"
#include "schematic/library/symbol.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/symbol_wizard.h"
#include "schematic/wizards/model_library_pages.h"
#include "schematic/wizards/new_symbol_pages.h"
#include "schematic/wizards/wizard_page.h"

namespace {
namespace drevna_symbol_shape_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;

constexpr const char* kPageTitle = "Select Symbol Shape";

void Press(HWND page, int id) { SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0); }

// The symbol wizard over an editing context of its own, paged through to
// the shape page with Square chosen; there onShape runs.
int RunToTheShapePage(const std::function<void(HWND)>& onShape) {
  CSymbolWizard::PageFactory first = CSymbolWizard::SetFirstPageFactory(MakeSymbolWizardEntryPage);
  NewSymbolPageFactory next = SetNewSymbolPageFactory(MakeNewSymbolPage);
  CWizardPage::ResetSharedPosition();
  // No shape library along LIBPATH: the warning (on each showing of the
  // page) is answered, Other stays disabled.
  td::QueueMessageBoxAnswer(IDOK);
  td::QueueMessageBoxAnswer(IDOK);
  td::QueueDialogScript([](HWND page) { Press(page, 1); });  // from scratch
  td::QueueDialogScript([](HWND page) {
    SetDlgItemText(page, 301, "AMP");
    Press(page, 1);
  });
  // Square chosen, then back from Add Pins: the page opens on Square.
  td::QueueDialogScript([](HWND page) {
    Press(page, 202);
    Press(page, 1);
  });
  td::QueueDialogScript([](HWND page) { Press(page, 101); });
  td::QueueDialogScript([&](HWND page) {
    onShape(page);
    Press(page, 2);
  });
  int result = -1;
  {
    CSymEditCommands commands;
    CSymEditContext context(nullptr);
    CSymbolWizard wizard(&commands, &context, new CSymbol(""), nullptr);
    result = wizard.Run();
  }
  SetNewSymbolPageFactory(next);
  CSymbolWizard::SetFirstPageFactory(first);
  return result;
}

// The wizard run in this process on the display the environment names,
// kept on its shape page until the test that started this copy of the
// test program ends it (at most two minutes). Run by that test only.
TEST(DrevnaOnScreen, DISABLED_TheSymbolShapePageOnTheDisplay) {
  if (!std::getenv("KSTV_SYMBOL_SHAPE_ON_SCREEN")) GTEST_SKIP() << "started by TheSymbolShapePageShowsAsItIsDrawnHeadless";
  kstv::display::StartDisplay();
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  RunToTheShapePage([](HWND) { td::WaitUntil([] { return false; }, 120000); });
}

TEST(DrevnaOnScreen, TheSymbolShapePageShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");

  // Headless: the page as it is drawn, its title and the square choice.
  Capture want;
  std::string title;
  bool square = false;
  EXPECT_EQ(RunToTheShapePage([&](HWND page) {
              char text[100] = "";
              GetWindowText(page, text, sizeof text);
              title = text;
              square = SendDlgItemMessage(page, 202, BM_GETCHECK, 0, 0) == BST_CHECKED;
              want = CaptureWindow(page);
            }),
            kWizardCancel);
  ASSERT_EQ(title, kPageTitle);
  EXPECT_TRUE(square);
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  const std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
  EXPECT_GE(colours.size(), 4u) << "the page is drawn";
  DesktopReset();

  // The page is shown twice on the way (Square is chosen on the first
  // showing): the window compared is the one there at last.
  std::string problem;
  EXPECT_TRUE(kstv::on_display::CaseShowsAsCaptured(xvfb, xwd, xdotool,
                                                     "DrevnaOnScreen.DISABLED_TheSymbolShapePageOnTheDisplay",
                                                     "KSTV_SYMBOL_SHAPE_ON_SCREEN", kPageTitle, want, &problem))
      << problem;
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace drevna_symbol_shape_screen_test
}  // namespace
