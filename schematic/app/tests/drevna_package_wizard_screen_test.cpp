// A package wizard page on a virtual X display: the multi-gate pin
// assignment page of a two-gate package with shared pins (its rows, the
// gate names, the buttons) shows on the screen pixel for pixel as it is
// drawn headless (xwd against the test driver's capture). The wizard on the
// screen is this test program's own copy running the case below, which
// pages through to it as the headless run does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "common/managedfile.h"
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
#include "schematic/libfiles/package_def.h"
#include "schematic/wizards/package_wizard.h"
#include "schematic/wizards/wizard_page.h"

namespace {
namespace drevna_package_wizard_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::ShowsAsCaptured;

constexpr const char* kPageTitle = "Assign Pins (Multi Gate)";
constexpr const char* kPackage = "*package DUAL2\n@types 2\ng NAND A,B\n@pinout\nt DIP8\ng NAND\n"
                                 "p IN1 1,5\np IN2 2,6\np OUT 3,7\ns VCC 8\ns GND 4\n";

// The package read from its text in dir's work folder.
std::unique_ptr<CPackageDef> ReadPackage(kstv::testing::TestDir& dir) {
  dir.write("work/dual2.pkg", kPackage);
  int code = -1;
  std::unique_ptr<CPackageDef> package(ReadPackageFile(dir.win("work/dual2.pkg").c_str(), &code));
  EXPECT_EQ(code, 0);
  return package;
}

// Next on the set-up, multi-gate, footprint and shared pin pages.
void QueueTheWayToTheAssignPage() {
  for (int i = 0; i < 4; ++i) td::QueueDialogScript([](HWND page) { SendMessage(GetDlgItem(page, 1), BM_CLICK, 0, 0); });
}

// The wizard run in this process on the display the environment names,
// kept on its multi-gate assignment page until the test that started this
// copy of the test program ends it (at most two minutes). Run by that test
// only.
TEST(DrevnaOnScreen, DISABLED_ThePackageWizardOnTheDisplay) {
  if (!std::getenv("KSTV_PACKAGE_WIZARD_ON_SCREEN")) GTEST_SKIP() << "started by APackageWizardPageShowsAsItIsDrawnHeadless";
  kstv::display::StartDisplay();
  kstv::testing::TestDir dir;
  auto package = ReadPackage(dir);
  ASSERT_NE(package, nullptr);
  CWizardPage::ResetSharedPosition();
  QueueTheWayToTheAssignPage();
  td::QueueDialogScript([](HWND page) {
    td::WaitUntil([] { return false; }, 120000);
    SendMessage(GetDlgItem(page, 2), BM_CLICK, 0, 0);
  });
  RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1);
}

TEST(DrevnaOnScreen, APackageWizardPageShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");

  // Headless: the page as it is drawn, and its title.
  Capture want;
  std::string title;
  {
    auto package = ReadPackage(dir);
    ASSERT_NE(package, nullptr);
    CWizardPage::ResetSharedPosition();
    QueueTheWayToTheAssignPage();
    td::QueueDialogScript([&](HWND page) {
      char text[100] = "";
      GetWindowText(page, text, sizeof text);
      title = text;
      want = CaptureWindow(page);
      SendMessage(GetDlgItem(page, 2), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  }
  ASSERT_EQ(title, kPageTitle);
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  // The face, the caption, the controls' frames and the text.
  const std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
  EXPECT_GE(colours.size(), 4u) << "the page is drawn";
  DesktopReset();

  std::string problem;
  EXPECT_TRUE(kstv::on_display::CaseShowsAsCaptured(xvfb, xwd, xdotool,
                                                     "DrevnaOnScreen.DISABLED_ThePackageWizardOnTheDisplay",
                                                     "KSTV_PACKAGE_WIZARD_ON_SCREEN", kPageTitle, want, &problem))
      << problem;
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_package_wizard_screen_test
}  // namespace
