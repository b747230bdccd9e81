// "Snap Grid" over working copies, lengths in mil: the sorted list with
// the current spacing's line chosen, Add/Change/Delete on the list (equal
// within 1e-6 is the same spacing, the only spacing stays), OK taking a
// spacing above 0 and the two boxes, a unit typed converted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/snap_grid_dialog.h"
#include "board/model/environment.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace snap_grid_dialog_test {

namespace td = kstv::testdriver;
using D = SnapGridDialog;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Choose(HWND dialog, int line) {
  SendDlgItemMessage(dialog, D::kGridsId, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kGridsId, LBN_SELCHANGE), 0);
}
std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
std::vector<std::string> Lines(HWND dialog) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, D::kGridsId, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = "";
    SendDlgItemMessage(dialog, D::kGridsId, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

class SnapGrid : public testing::Test {
 protected:
  void SetUp() override { units.SetUnits(1); }
  // Runs the dialog with script, then end; answers the result.
  int Run(const std::function<void(HWND)>& script, int end = IDOK) {
    SnapGridDialog dialog(&spacing, &flags, &grids, &units);
    td::QueueDialogScript([&, end](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
    });
    return dialog.DoModal(nullptr);
  }
  PCBEnvironment units;
  double spacing = 0.025;
  std::uint32_t flags = 0x1 | 0x10;  // snap on, a further bit set
  std::vector<double> grids{0.05, 0.01, 0.025};
};

TEST_F(SnapGrid, OpensWithTheSortedListAndTheCurrentSpacing) {
  std::vector<std::string> lines;
  std::string field, caption;
  int line = -1;
  bool snap = false, display = true;
  EXPECT_EQ(Run([&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    lines = Lines(hwnd);
    field = Field(hwnd, D::kSpacingId);
    line = static_cast<int>(SendDlgItemMessage(hwnd, D::kGridsId, LB_GETCURSEL, 0, 0));
    snap = IsDlgButtonChecked(hwnd, D::kSnapId) == BST_CHECKED;
    display = IsDlgButtonChecked(hwnd, D::kDisplayId) == BST_CHECKED;
  }, IDCANCEL), IDCANCEL);
  EXPECT_EQ(caption, "Snap Grid");
  EXPECT_EQ(lines, (std::vector<std::string>{"10mil", "25mil", "50mil"}));
  EXPECT_EQ(field, "25mil");
  EXPECT_EQ(line, 1);
  EXPECT_TRUE(snap);
  EXPECT_FALSE(display);
}

// Each row: the list to start with, a line chosen (-1: none), the text
// typed, the button; the list afterwards (inches) and the field's text.
TEST_F(SnapGrid, AddChangeAndDeleteEditTheListAlone) {
  struct Case {
    const char* name;
    std::vector<double> start;
    int line;
    const char* typed;
    int button;
    std::vector<double> after;
    std::string field;
  } cases[] = {
      {"add", {0.01, 0.05}, -1, "25", D::kAddId, {0.01, 0.025, 0.05}, "25mil"},
      // 10.0009 mil is 0.0100009 in: within 1e-6 of 0.01.
      {"add same within 1e-6", {0.01, 0.05}, -1, "10.0009", D::kAddId, {0.01, 0.05}, "10.0009"},
      {"add 0", {0.01, 0.05}, -1, "0", D::kAddId, {0.01, 0.05}, "0"},
      // 0.5 mm = 0.5 / 25.4 in = 19.6850393... mil, shown to six places.
      {"add mm", {0.01}, -1, "0.5mm", D::kAddId, {0.01, 0.5 / 25.4}, "19.685039mil"},
      {"change", {0.01, 0.05}, 1, "5", D::kChangeId, {0.005, 0.01}, "5mil"},
      {"change to a listed one", {0.01, 0.05}, 1, "10", D::kChangeId, {0.01, 0.05}, "10"},
      {"delete", {0.01, 0.025, 0.05}, 1, "", D::kDeleteId, {0.01, 0.05}, "50mil"},
      {"delete the last line", {0.01, 0.025, 0.05}, 2, "", D::kDeleteId, {0.01, 0.025}, "25mil"},
      {"delete the only one", {0.01}, 0, "", D::kDeleteId, {0.01}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grids = c.start;
    spacing = 0.01;
    std::string field;
    EXPECT_EQ(Run([&](HWND hwnd) {
      if (c.line >= 0) Choose(hwnd, c.line);
      SetDlgItemText(hwnd, D::kSpacingId, c.typed);
      Press(hwnd, c.button);
      field = Field(hwnd, D::kSpacingId);
    }, IDCANCEL), IDCANCEL);
    ASSERT_EQ(grids.size(), c.after.size());
    for (std::size_t i = 0; i < grids.size(); ++i) EXPECT_NEAR(grids[i], c.after[i], 1e-9) << i;
    EXPECT_EQ(field, c.field);
    EXPECT_NEAR(spacing, 0.01, 1e-12);  // the list buttons never change the current spacing
  }
}

TEST_F(SnapGrid, OkTakesASpacingAboveZeroAndTheBoxes) {
  struct Case {
    const char* typed;
    bool snap, display;
    double spacing;
    std::uint32_t flags;
  } cases[] = {
      {"5", false, true, 0.005, 0x2 | 0x10},
      {"0", true, true, 0.025, 0x3 | 0x10},
      {"-4", false, false, 0.025, 0x10},
      {"1.27mm", true, false, 0.05, 0x1 | 0x10},  // 1.27 mm = 0.05 in
      // 120 characters: over long, reads 0.
      {"111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111",
       true, true, 0.025, 0x3 | 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    spacing = 0.025;
    flags = 0x1 | 0x10;
    EXPECT_EQ(Run([&](HWND hwnd) {
      SetDlgItemText(hwnd, D::kSpacingId, c.typed);
      CheckDlgButton(hwnd, D::kSnapId, c.snap ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(hwnd, D::kDisplayId, c.display ? BST_CHECKED : BST_UNCHECKED);
    }), IDOK);
    EXPECT_NEAR(spacing, c.spacing, 1e-9);
    EXPECT_EQ(flags, c.flags);
  }
}

}  // namespace snap_grid_dialog_test
