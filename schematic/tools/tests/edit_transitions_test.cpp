// The editing state table: its shape (153 rows and the end row, no pair of
// mode and event twice, every mode able to get back to select) and rows
// compared with the table they were transcribed from, copied here by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "schematic/tools/edit_transitions.h"

namespace {
namespace edit_transitions_test {

TEST(SchEditTransitions, RowsEndRowAndNoPairTwice) {
  std::set<std::pair<int, int>> pairs;
  for (int i = 0; i < kSchEditTransitionCount; ++i) {
    const SchEditTransition& row = SchEditTransitions[i];
    ASSERT_NE(row.mode, 0) << "row " << i + 1;
    EXPECT_TRUE(pairs.insert({row.mode, row.event}).second) << "row " << i + 1 << " repeats its pair";
    EXPECT_GE(row.next, 0);
    EXPECT_LE(row.next, 31);
  }
  EXPECT_EQ(SchEditTransitions[kSchEditTransitionCount].mode, 0);
  // Modes 1 to 31 each have rows.
  std::set<int> modes;
  for (const auto& p : pairs) modes.insert(p.first);
  EXPECT_EQ(modes.size(), 31u);
  EXPECT_EQ(*modes.begin(), 1);
  EXPECT_EQ(*modes.rbegin(), 31);
}

// From every mode some chain of rows leads back to select (mode 1); next
// mode 0 keeps the mode.
TEST(SchEditTransitions, EveryModeGetsBackToSelect) {
  for (int start = 1; start <= 31; ++start) {
    std::set<int> seen{start};
    std::vector<int> todo{start};
    bool back = start == 1;
    while (!todo.empty() && !back) {
      const int mode = todo.back();
      todo.pop_back();
      for (int i = 0; i < kSchEditTransitionCount; ++i) {
        const SchEditTransition& row = SchEditTransitions[i];
        if (row.mode != mode) continue;
        const int next = row.next ? row.next : mode;
        if (next == 1) back = true;
        if (seen.insert(next).second) todo.push_back(next);
      }
    }
    EXPECT_TRUE(back) << "mode " << start;
  }
}

const SchEditTransition* Find(int mode, int event) {
  for (const SchEditTransition* row = SchEditTransitions; row->mode; ++row)
    if (row->mode == mode && row->event == event) return row;
  return nullptr;
}

TEST(SchEditTransitions, RowsAsTranscribed) {
  struct Case {
    int row, mode, event, action, next;
  } cases[] = {
      {1, 1, 0, 1, 1},      // select: click selects
      {5, 1, 7, 23, 0},     // the one row that keeps the mode
      {6, 1, 8, 8, 12},     // left drag starts a move
      {7, 1, 12, 150, 1},   // pointer movement updates the handle cursor
      {13, 2, 0, 12, 3},    // wire: first point
      {15, 2, 3, 14, 1},    // double click before the first point leaves the tool
      {20, 3, 3, 16, 1},    // double click ends the wire
      {64, 12, 2, 24, 19},  // right click cancels a drag-move
      {78, 16, 3, 0, 1},    // action 0 counts as success
      {83, 19, 0, 0, 1},    // mode 19 swallows the release
      {84, 19, 4, 0, 1},
      {68, 13, 3, 21, 13},  // zoom in stays on a double click
      {93, 21, 11, 71, 1},  // Shift+right click finishes a box
      {129, 24, 3, 87, 1},  // polyline: double click before a point cancels
      {153, 31, 12, 98, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    const SchEditTransition& row = SchEditTransitions[c.row - 1];
    EXPECT_EQ(row.mode, c.mode);
    EXPECT_EQ(row.event, c.event);
    EXPECT_EQ(row.action, c.action);
    EXPECT_EQ(row.next, c.next);
    EXPECT_EQ(Find(c.mode, c.event), &row);
  }
  // Pairs without a row.
  EXPECT_EQ(Find(2, 8), nullptr);
  EXPECT_EQ(Find(19, 2), nullptr);
  EXPECT_EQ(Find(1, 10), nullptr);
}

TEST(SchEditTransitions, HandleDragModesByItemKind) {
  const std::pair<int, int> want[] = {{1, 28}, {2, 21}, {3, 23}, {4, 29}, {0, 1}};
  for (int i = 0; i <= kSchHandleDragModeCount; ++i) {
    EXPECT_EQ(SchHandleDragModes[i].kind, want[i].first);
    EXPECT_EQ(SchHandleDragModes[i].mode, want[i].second);
  }
}

}  // namespace edit_transitions_test
}  // namespace
