// The waveform viewer set-up pages on a sheet of their own in the running
// program: the states the Probe Setup command does not reach from a fresh
// design (monitoring already on, automatic loading already on, a disabled
// check box) and monitoring chosen before the linked page was shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/framework/propsheet.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/shell/zovad_setup.h"

namespace {
namespace drevna_viewer_setup_pages_test {

namespace td = kstv::testdriver;

using dialog_test_support::Click;
using dialog_test_support::ClickTab;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;

// The page the sheet shows.
HWND Shown(HWND sheet) {
  CPropertySheet* object = static_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
  CPropertyPage* page = object ? object->GetActivePage() : nullptr;
  return page ? page->m_hWnd : nullptr;
}

class DrevnaViewerSetupPages : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    td::ClearDialogScripts();
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini")}, &started);
    ASSERT_TRUE(started);
    startup_.m_collection = &collection_;
    collection_.m_startup = &startup_;
    sheet_.AddPage(&startup_);
    sheet_.AddPage(&collection_);
    sheet_.AddPage(&checkpoints_);
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CPrbStrt startup_;
  CPrbDColl collection_;
  CPrbChkPt checkpoints_;
  CPropertySheet sheet_{"Zovad Setup Options"};
};

// Monitoring on: the text format box opens disabled and clear, and stays
// so through OK (state -1). Automatic loading on with the second choice:
// the box is checked and the second choice stays available and chosen.
TEST_F(DrevnaViewerSetupPages, MonitoringAndAutomaticLoadingOpenAsTheyWereSet) {
  startup_.m_autoRun = 1;
  collection_.m_textFormat = -1;
  collection_.m_collection = 1;
  checkpoints_.m_autoLoad = 1;
  checkpoints_.m_window = checkpoints_.m_lastWindow = 1;
  std::vector<bool> start, collection, checkpoint;
  td::QueueDialogScript([&](HWND sheet) {
    HWND shown = Shown(sheet);
    start = {IsChecked(shown, 106), IsEnabled(shown, 106)};
    ClickTab(sheet, 1);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND shown = Shown(sheet);
    collection = {IsChecked(shown, 201), IsEnabled(shown, 201), IsChecked(shown, 102)};
    ClickTab(sheet, 2);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND shown = Shown(sheet);
    checkpoint = {IsChecked(shown, 1077), IsEnabled(shown, 1079), IsChecked(shown, 1079), IsChecked(shown, 1080)};
    SendMessage(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(sheet_.DoModal(), IDOK);
  EXPECT_EQ(start, (std::vector<bool>{true, true}));
  EXPECT_EQ(collection, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(checkpoint, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(startup_.m_autoRun, 1);
  EXPECT_EQ(collection_.m_textFormat, -1);
  EXPECT_EQ(checkpoints_.m_autoLoad, 1);
  EXPECT_EQ(checkpoints_.m_window, 1);
}

// Without automatic loading the second choice opens moved to the third.
// Choosing monitoring before the data collection page was ever shown
// disables the box that page shows later.
TEST_F(DrevnaViewerSetupPages, MonitoringChosenBeforeTheDataCollectionPageIsShown) {
  startup_.m_autoRun = 0;
  collection_.m_textFormat = 0;
  checkpoints_.m_autoLoad = 0;
  checkpoints_.m_window = checkpoints_.m_lastWindow = 1;
  int stateAfterMonitor = 99;
  std::vector<bool> collection, checkpoint;
  td::QueueDialogScript([&](HWND sheet) {
    Click(Shown(sheet), 106);
    stateAfterMonitor = collection_.m_textFormat;
    ClickTab(sheet, 1);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND shown = Shown(sheet);
    collection = {IsChecked(shown, 201), IsEnabled(shown, 201)};
    ClickTab(sheet, 2);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND shown = Shown(sheet);
    checkpoint = {IsChecked(shown, 1077), IsEnabled(shown, 1079), IsChecked(shown, 1079), IsChecked(shown, 1080)};
    SendMessage(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(sheet_.DoModal(), IDOK);
  EXPECT_EQ(stateAfterMonitor, -1);
  EXPECT_EQ(collection, (std::vector<bool>{false, false}));
  EXPECT_EQ(checkpoint, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(startup_.m_autoRun, 1);
  EXPECT_EQ(collection_.m_textFormat, -1);
  EXPECT_EQ(checkpoints_.m_window, 2);
}

}  // namespace drevna_viewer_setup_pages_test
}  // namespace
