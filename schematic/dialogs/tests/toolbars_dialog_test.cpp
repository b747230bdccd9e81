// The Toolbars dialog on a stand-in frame that records what it is asked:
// the rows show the toolbars' state, and a click into a row's box or a
// double click on a row shows or hides that row's toolbar at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/toolbars_dialog.h"

namespace {
namespace toolbars_dialog_test {

namespace td = kstv::testdriver;

class RecordingFrame : public CToolbarHost {
 public:
  int IsToolbarShown(int position) const override { return shown[position]; }
  BOOL ToggleToolbar(int position, BOOL show) override {
    calls.push_back(std::to_string(position) + (show ? " on" : " off"));
    const BOOL before = shown[position];
    shown[position] = show ? 1 : 0;
    return before;
  }
  int shown[5] = {1, 0, 1, 1, 1};
  std::vector<std::string> calls;
};

using ToolbarsDialogTest = dialog_test_support::DialogTest;

TEST_F(ToolbarsDialogTest, RowsShowAndSwitchTheirToolbars) {
  RecordingFrame frame;
  CToolbarsDlg dialog(&frame);
  std::vector<std::string> rows;
  td::QueueDialogScript([&](HWND h) {
    HWND list = GetDlgItem(h, CToolbarsDlg::kListId);
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    // Row by row: the click into the box of "Drawing" (toolbar 1, hidden)
    // checks it and selects the row; the one into "Annotation Graphics"
    // (toolbar 2, shown) clears it.
    auto clickBox = [&](int row) {
      RECT r{};
      SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
      td::Click(list, 8, (r.top + r.bottom) / 2);
      td::RunUntilIdle();
    };
    clickBox(1);
    clickBox(3);
    // A double click on "Simulation" (toolbar 3) keeps it as checked.
    dialog_test_support::ChooseLine(h, CToolbarsDlg::kListId, 2, LBN_DBLCLK);
    dialog_test_support::Click(h, IDOK);
  });
  // Each click turned its row's check over, so the toolbar each was asked
  // for also shows how the row was checked when the dialog opened.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(rows, (std::vector<std::string>{"Standard Tornvik", "Drawing", "Simulation", "Annotation Graphics"}));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"1 on", "2 off", "3 on"}));
  EXPECT_EQ(frame.shown[1], 1);
  EXPECT_EQ(frame.shown[2], 0);
}

}  // namespace toolbars_dialog_test
}  // namespace
