// Analysis > Probe Setup... in the running application: the waveform
// viewer set-up sheet shows the design's viewer record and the suite's
// checkpoint settings on its three pages, keeps the pages' coupling rules
// while it is open, and writes back what changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/propsheet.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/shell/zovad_setup.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_viewer_setup_test {

namespace td = kstv::testdriver;

constexpr UINT kProbeSetupCommand = 5640;

// The shown page of the sheet that holds control id.
HWND PageWith(HWND sheet, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      sheet,
      [](HWND child, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        if (GetDlgItem(child, s->id) && IsWindowVisible(child)) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void ClickTab(HWND sheet, int i) {
  HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
  RECT r{};
  SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  td::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The user's click on a radio button or check box of a page.
void Click(HWND page, int id) { SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0); }

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

class DrevnaViewerSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\nAUTOSAVE=10\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    td::ClearDialogScripts();
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaViewerSetup, TheSheetShowsTheRecordKeepsItsRulesAndWritesBackWhatChanged) {
  bool started = false;
  app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/demo.sch")}, &started);
  ASSERT_TRUE(started);
  CEditWindow* window = app_->GetActiveViewEditWindow();
  ASSERT_NE(window, nullptr);
  CSchematic* design = window->GetPageContext()->shownSchematic;
  ASSERT_NE(design->analyses, nullptr);
  // Text data format on, all but internal subcircuit data, run after the
  // simulation, all markers at start-up, no monitoring.
  design->analyses->SetZovadOptions(1, 0, 0, 1, 2, 0);

  std::string title;
  int tabs = 0;
  bool applyShown = true;
  std::vector<bool> start, collection, afterUncheck, afterMonitor, checkpoint, afterLoad, afterClear;
  td::QueueDialogScript([&](HWND sheet) {
    char text[64] = "";
    GetWindowText(sheet, text, sizeof text);
    title = text;
    tabs = static_cast<int>(SendMessage(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETITEMCOUNT, 0, 0));
    applyShown = IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)) != FALSE;
    HWND page = PageWith(sheet, 105);
    // Run after the simulation; monitoring is off while CSDF is on; all
    // markers at start-up.
    start = {Checked(page, 105), Enabled(page, 106), Checked(page, 109)};
    ClickTab(sheet, 1);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND page = PageWith(sheet, 201);
    collection = {Checked(page, 201), Enabled(page, 201), Checked(page, 103)};
    // Clearing the text format allows monitoring again.
    Click(page, 201);
    ClickTab(sheet, 0);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND page = PageWith(sheet, 105);
    afterUncheck = {Enabled(page, 106)};
    Click(page, 106);
    ClickTab(sheet, 1);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND page = PageWith(sheet, 201);
    // Monitoring clears and disables the text format box.
    afterMonitor = {Checked(page, 201), Enabled(page, 201)};
    ClickTab(sheet, 2);
  });
  td::QueueDialogScript([&](HWND sheet) {
    HWND page = PageWith(sheet, 1077);
    // The suite has no checkpoint settings yet: no automatic loading, the
    // third choice; the second choice needs automatic loading.
    checkpoint = {Checked(page, 1077), Enabled(page, 1079), Checked(page, 1080)};
    Click(page, 1077);
    afterLoad = {Enabled(page, 1079)};
    Click(page, 1079);
    // Clearing the box again moves the second choice to the third.
    Click(page, 1077);
    afterClear = {Checked(page, 1079), Enabled(page, 1079), Checked(page, 1080)};
    Click(page, 1077);
    Click(page, 1079);
    SendMessage(sheet, WM_COMMAND, IDOK, 0);
  });
  app_->PostCommand(kProbeSetupCommand);
  td::RunUntilIdle();

  EXPECT_EQ(title, "Zovad Setup Options");
  EXPECT_EQ(tabs, 3);
  EXPECT_FALSE(applyShown);
  EXPECT_EQ(start, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(collection, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(afterUncheck, (std::vector<bool>{true}));
  EXPECT_EQ(afterMonitor, (std::vector<bool>{false, false}));
  EXPECT_EQ(checkpoint, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(afterLoad, (std::vector<bool>{true}));
  EXPECT_EQ(afterClear, (std::vector<bool>{false, false, true}));

  // The record: CSDF off, all but internal data, monitoring (auto-update)
  // instead of running after the simulation, all markers still.
  const CAnalysisSet* set = design->analyses;
  EXPECT_EQ((std::vector<int>{set->GetZovadTextFormat(), set->GetZovadCollection(), set->GetZovadAllData(),
                              set->GetZovadAutoRun(), set->GetZovadStartupShow(), set->GetZovadAutoUpdate()}),
            (std::vector<int>{0, 0, 0, 0, 2, 1}));
  // The checkpoint settings, read back by Python's ini reader.
  std::string out;
  ASSERT_EQ(drevna_program::ReadIniSections(dir_, "windows/kstv.ini", {"ZOVAD CHECKPOINT"}, &out), 0) << out;
  EXPECT_EQ(out, "[('AutoLoad', '1'), ('PlotOption', '2')]\n");
}

// The checkpoint options are kept for one run of the program: the next run
// reads its own suite ini file again.
TEST_F(DrevnaViewerSetup, TheNextRunReadsTheCheckpointOptionsAfresh) {
  const std::vector<std::string> words{"/i", dir_.win("windows/kstv.ini"), dir_.win("work/demo.sch")};
  bool started = false;
  app_ = drevna_program::StartProgram(words, &started);
  ASSERT_TRUE(started);
  SetZovadCheckpointOptions(1, 2);
  int autoLoad = 0, plotOption = 0;
  GetZovadCheckpointOptions(&autoLoad, &plotOption);
  EXPECT_EQ(std::vector<int>({autoLoad, plotOption}), std::vector<int>({1, 2}));
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  // The next run's ini file has no checkpoint options.
  dir_.write("windows/kstv.ini", "[Tornvik]\nAUTOSAVE=10\n");
  app_ = drevna_program::StartProgram(words, &started);
  ASSERT_TRUE(started);
  GetZovadCheckpointOptions(&autoLoad, &plotOption);
  EXPECT_EQ(std::vector<int>({autoLoad, plotOption}), std::vector<int>({0, 3}));
}

}  // namespace drevna_viewer_setup_test
}  // namespace
