// The Toolbars dialog and the Marker Color fallback driven through their
// numeric templates (the recent part fallback is the program's test).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/toolbar_box_dialogs.h"

namespace {
namespace toolbar_box_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using ToolbarBoxDialogsTest = dialog_test_support::DialogTest;

// Bars 0 to 3, the annotation graphics bar (2) hidden; what was switched.
TEST_F(ToolbarBoxDialogsTest, MarkerColorOffersTheTraceColoursAndHandsBackTheChoice) {
  // The same variable carries the choice in and out: 2 must be the entry shown at the start, and
  // OK must replace it.
  int selection = 2;
  int shownSelection = -1, entries = 0;
  bool ownerDrawn = false, placeholderGone = false;
  td::QueueDialogScript([&](HWND h) {
    HWND box = GetDlgItem(h, 1068);
    shownSelection = static_cast<int>(SendMessage(box, CB_GETCURSEL, 0, 0));
    entries = static_cast<int>(SendMessage(box, CB_GETCOUNT, 0, 0));
    ownerDrawn = (GetWindowLong(box, GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
    char cls[32] = "";
    GetClassName(box, cls, sizeof cls);
    // The class name is read from the live window, so the test sees which control really sits
    // under id 1068 when the dialog is up.
    placeholderGone = std::string(cls) == "ComboBox";
    // CB_SETCURSEL sends the dialog no selection notice, so the new choice can reach the caller
    // only if the dialog asks the box for it on OK.
    SendMessage(box, CB_SETCURSEL, 4, 0);
    Click(h, IDOK);
  });
  EXPECT_EQ(RunMarkerColorDialog(nullptr, &selection), IDOK);
  EXPECT_EQ(shownSelection, 2);
  EXPECT_EQ(entries, 13) << "\"None\" and the twelve trace colours";
  EXPECT_TRUE(ownerDrawn);
  EXPECT_TRUE(placeholderGone);
  EXPECT_EQ(selection, 4);

  td::QueueDialogScript([&](HWND h) {
    // Entry 1 differs from the 4 left by the first run, so a dialog that stored its choice on
    // Cancel would be caught.
    SendDlgItemMessage(h, 1068, CB_SETCURSEL, 1, 0);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(RunMarkerColorDialog(nullptr, &selection), IDCANCEL);
  EXPECT_EQ(selection, 4);
}

}  // namespace toolbar_box_dialogs_test
}  // namespace
