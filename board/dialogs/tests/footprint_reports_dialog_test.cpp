// The footprint editor's Reports dialog: "Footprint Statistics" ticked on
// every opening whatever the record says, the scope and the two outputs
// shown from the record, the focus on "Current Footprint"; OK hands back
// what the buttons show, Cancel leaves the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "board/dialogs/footprint_reports_dialog.h"
#include "common/appenv.h"
#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace footprint_reports_dialog_test {

namespace td = kstv::testdriver;

using D = FootprintReportsDialog;

bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The record of statistics, scope (1 current footprint), view and print.
FootprintReportChoices Choices(int statistics, int current, int view, int print) {
  FootprintReportChoices choices;
  choices.statistics = statistics;
  choices.currentFootprint = current;
  choices.viewResults = view;
  choices.printResults = print;
  return choices;
}

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

TEST(FootprintReportsDialog, OpensFromTheRecordAndOkStoresTheButtons) {
  struct Case {
    FootprintReportChoices given;
    int clickScope;  // 0: none
    bool toggleView, togglePrint, untickStatistics;
    int button;
    FootprintReportChoices back;
  } cases[] = {
      // As a new command has it; OK as shown.
      {Choices(1, 1, 1, 0), 0, false, false, false, IDOK, Choices(1, 1, 1, 0)},
      // Entire library, viewed and printed; unticking the report.
      {Choices(0, 0, 1, 1), 0, false, false, true, IDOK, Choices(0, 0, 1, 1)},
      // The other scope chosen, the outputs swapped.
      {Choices(1, 1, 1, 0), D::kEntireLibraryId, true, true, false, IDOK, Choices(1, 0, 0, 1)},
      // Cancel keeps the record.
      {Choices(1, 0, 0, 0), D::kCurrentFootprintId, true, true, true, IDCANCEL, Choices(1, 0, 0, 0)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    FootprintReportChoices choices = Choices(c.given.statistics, c.given.currentFootprint, c.given.viewResults,
                                             c.given.printResults);
    FootprintReportsDialog dialog(&choices);
    std::string title;
    bool statistics = false, current = false, entire = false, view = false, print = false, focused = false;
    td::QueueDialogScript([&](HWND hwnd) {
      char caption[64] = "";
      GetWindowText(hwnd, caption, sizeof caption);
      title = caption;
      statistics = Checked(hwnd, D::kStatisticsId);
      current = Checked(hwnd, D::kCurrentFootprintId);
      entire = Checked(hwnd, D::kEntireLibraryId);
      view = Checked(hwnd, D::kViewResultsId);
      print = Checked(hwnd, D::kPrintResultsId);
      focused = GetFocus() == GetDlgItem(hwnd, D::kCurrentFootprintId);
      if (c.clickScope != 0) Click(hwnd, c.clickScope);
      if (c.toggleView) Click(hwnd, D::kViewResultsId);
      if (c.togglePrint) Click(hwnd, D::kPrintResultsId);
      if (c.untickStatistics) Click(hwnd, D::kStatisticsId);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), c.button);
    EXPECT_EQ(title, "Reports");
    EXPECT_TRUE(statistics);
    EXPECT_EQ(current, c.given.currentFootprint != 0);
    EXPECT_EQ(entire, c.given.currentFootprint == 0);
    EXPECT_EQ(view, c.given.viewResults != 0);
    EXPECT_EQ(print, c.given.printResults != 0);
    EXPECT_TRUE(focused);
    EXPECT_EQ(choices.statistics, c.back.statistics);
    EXPECT_EQ(choices.currentFootprint, c.back.currentFootprint);
    EXPECT_EQ(choices.viewResults, c.back.viewResults);
    EXPECT_EQ(choices.printResults, c.back.printResults);
  }
}

TEST(FootprintReportsDialog, F1OpensItsHelpTopic) {
  CWinHelp help(nullptr, "suite.hlp");
  SetDlgHelpService(&help);
  FootprintReportChoices choices;
  FootprintReportsDialog dialog(&choices);
  std::string log;
  td::QueueDialogScript([&](HWND hwnd) {
    testing::internal::CaptureStderr();
    SendMessage(hwnd, kDlgHelpKeyMessage, 0, 0);
    log = testing::internal::GetCapturedStderr();
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  SetDlgHelpService(nullptr);
  EXPECT_NE(log.find("context 4188"), std::string::npos) << log;
}

}  // namespace footprint_reports_dialog_test
