// The board dialog base's enumeration boxes: the lines they are filled
// with, the line selected (the first that begins with the value's text),
// the value answered, and reading a value back from the selected line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/enum_value.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"

namespace {
namespace pcb_dialog_test {

namespace td = kstv::testdriver;

// An enumeration of four values from 1; the fourth text begins with the
// second, so selecting by a line's beginning can be seen.
const char* const kNames[] = {"square", "round", "oblong", "roundcorner"};
const UINT kTextIds[] = {64801, 64802, 64803, 64804};
const PCBEnumTable kShapes{1, 4, kNames, kTextIds, 64800};

constexpr int kBox = 401;

struct Box {
  std::vector<std::string> lines;
  int selected = -1;
};

Box Read(PCBDialog& dlg) {
  Box b;
  char buf[128];
  const int n = static_cast<int>(SendDlgItemMessage(dlg.m_hWnd, kBox, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    buf[0] = '\0';
    dlg.ComboGetLBText(kBox, buf, i);
    b.lines.push_back(buf);
  }
  b.selected = static_cast<int>(dlg.GetComboCurSel(kBox));
  return b;
}

// Runs body with the test dialog open, then closes it.
template <class Body>
void WithDialog(Body body) {
  PCBDialog dlg;
  dlg.SetTemplate("BOARDTESTDLG");
  bool ran = false;
  td::QueueDialogScript([&](HWND) {
    ran = true;
    body(dlg);
    dlg.EndOk();
  });
  dlg.DoModal(nullptr);
  EXPECT_TRUE(ran) << "the template was not found";
}

const std::vector<std::string> kAll = {"Square", "Round", "Oblong", "Round Corner"};

TEST(PCBDialogEnumBoxes, FillingListsTheValuesAndSelectsTheFirstLineTheValueBegins) {
  const std::int32_t kPicked[] = {4, 2, 0};
  const std::int32_t kWithInvalid[] = {7, 1, 0};
  const std::int32_t kEmpty[] = {0};
  const std::int32_t kLeaveOutRound[] = {2, 0};
  const std::int32_t kLeaveOutFirst[] = {1, 4, 0};
  struct Case {
    const char* what;
    std::int32_t value;
    bool except;  // FillEnumComboExcept with list, else FillEnumCombo
    const std::int32_t* list;
    std::int32_t answer;
    std::vector<std::string> lines;
    int selected;
  };
  const Case cases[] = {
      {"every value once, in order", 3, false, nullptr, 3, kAll, 2},
      {"\"Round\" selects its own line, the first beginning so", 2, false, nullptr, 2, kAll, 1},
      {"no valid value: 0, the invalid text selects nothing", 0, false, nullptr, 0, kAll, -1},
      {"out of range becomes 0", 9, false, nullptr, 0, kAll, -1},
      {"a value list in its order; \"Round\" begins \"Round Corner\"", 2, false, kPicked, 2,
       {"Round Corner", "Round"}, 0},
      {"an invalid entry gives the invalid text", 1, false, kWithInvalid, 1, {"Invalid", "Square"}, 1},
      {"an invalid value then selects the invalid line", 12, false, kWithInvalid, 0, {"Invalid", "Square"}, 0},
      {"an empty list adds nothing", 3, false, kEmpty, 3, {}, -1},
      {"leaving out a value", 3, true, kLeaveOutRound, 3, {"Square", "Oblong", "Round Corner"}, 1},
      {"a left-out value still answers and selects by its text", 2, true, kLeaveOutRound, 2,
       {"Square", "Oblong", "Round Corner"}, 2},
      {"leaving out two", 2, true, kLeaveOutFirst, 2, {"Round", "Oblong"}, 0},
      {"no list leaves nothing out", 4, true, nullptr, 4, kAll, 3},
      {"an empty list leaves nothing out", 1, true, kEmpty, 1, kAll, 0},
      {"leaving out, invalid becomes 0", -3, true, kLeaveOutRound, 0, {"Square", "Oblong", "Round Corner"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithDialog([&](PCBDialog& dlg) {
      // A line left from before must go.
      dlg.AddComboString(kBox, "Stale");
      PCBEnumValue value(kShapes, c.value);
      const std::int32_t got =
          c.except ? dlg.FillEnumComboExcept(value, kBox, c.list) : dlg.FillEnumCombo(value, kBox, c.list);
      EXPECT_EQ(got, c.answer);
      EXPECT_EQ(value.Get(), c.answer);
      const Box b = Read(dlg);
      EXPECT_EQ(b.lines, c.lines);
      EXPECT_EQ(b.selected, c.selected);
    });
  }
}

TEST(PCBDialogEnumBoxes, ShowingTakesTheValueAsItStands) {
  const std::int32_t kWithInvalid[] = {7, 3, 0};
  WithDialog([&](PCBDialog& dlg) {
    PCBEnumValue value(kShapes, 3);
    dlg.FillEnumCombo(value, kBox, kWithInvalid);
    ASSERT_EQ(Read(dlg).selected, 1);
    // Not checked: the invalid value stays 9 and selects the invalid line.
    value.Set(9);
    EXPECT_EQ(dlg.ShowEnumValue(value, kBox), 9);
    EXPECT_EQ(value.Get(), 9);
    EXPECT_EQ(Read(dlg).selected, 0);
    value.Set(3);
    EXPECT_EQ(dlg.ShowEnumValue(value, kBox), 3);
    EXPECT_EQ(Read(dlg).selected, 1);
    // A value without a line leaves the selection as it was.
    value.Set(1);
    EXPECT_EQ(dlg.ShowEnumValue(value, kBox), 1);
    EXPECT_EQ(Read(dlg).selected, 1);
  });
}

TEST(PCBDialogEnumBoxes, ReadingSetsTheValueWhoseTextEqualsTheSelectedLine) {
  WithDialog([&](PCBDialog& dlg) {
    dlg.FillComboBox(kBox, nullptr, 0);
    for (const char* line : {"round corner", "OBLONG", "Round Corners", "Hexagon", ""}) dlg.AddComboString(kBox, line);
    struct Case {
      int line;  // -1: no line selected
      std::int32_t value;
    };
    const Case cases[] = {{0, 4}, {1, 3}, {2, 0}, {3, 0}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      dlg.SetComboCurSel(kBox, c.line);
      PCBEnumValue value(kShapes, 2);
      EXPECT_EQ(dlg.ReadEnumCombo(value, kBox), c.value);
      EXPECT_EQ(value.Get(), c.value);
    }
  });
}

}  // namespace pcb_dialog_test
}  // namespace
