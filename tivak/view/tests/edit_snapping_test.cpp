// The mouse editing grid and the transition edits built on it. Expected
// values are worked out by hand from the rules: separation and step are
// whole multiples of the resolution, at least a pixel when the setting's
// bits ask for it; a position snaps to floor(t / k + 0.5) * k; an item keeps
// one separation from each neighbour on the grid; a moved or removed
// transition leaves the absolute times of the later ones alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tivak/model/bus_value.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/snapping.h"
#include "tivak/view/transition_tool.h"

namespace edit_snapping_test {

TEST(EditSnapping, GridSeparationAndStepFromResolutionAndPixel) {
  struct Case {
    double min, max;
    int left, right;
    double res;
    int flag;
    bool valid;
    double separation, step;
  } cases[] = {
      // 1 ms over 500 px is 2 us a pixel: bit 0 widens the separation to a
      // pixel (2000 steps of 1 ns), bit 1 the snap step too.
      {0, 1e-3, 0, 500, 1e-9, 1, true, 2e-6, 1e-9},
      {0, 1e-3, 0, 500, 1e-9, 3, true, 2e-6, 2e-6},
      {0, 1e-3, 0, 500, 1e-9, 0, true, 1e-9, 1e-9},
      {0, 1e-3, 0, 500, 1e-9, 2, true, 1e-9, 2e-6},
      // A resolution coarser than a pixel stays as it is.
      {0, 1e-6, 0, 1000, 5e-9, 3, true, 5e-9, 5e-9},
      // 5 us over 100 px at 1 ps: 50 ns a pixel, exactly 50000 steps; the
      // quotient's rounding (50000.00000000001) must not add a step.
      {0, 5e-6, 0, 100, 1e-12, 3, true, 50e-9, 50e-9},
      // No grid: an area of zero width, equal ends, a resolution of 0 or
      // below.
      {0, 1e-3, 40, 40, 1e-9, 1, false, 0, 0},
      {1e-6, 1e-6, 0, 500, 1e-9, 1, false, 0, 0},
      {0, 1e-3, 0, 500, 0, 1, false, 0, 0},
      {0, 1e-3, 0, 500, -1e-9, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    stimSnapAxis a = computeSnapAxis(c.min, c.max, c.left, c.right, c.res, c.flag);
    SCOPED_TRACE(testing::Message() << c.max << " over " << (c.right - c.left) << " px at " << c.res << " flag "
                                    << c.flag);
    EXPECT_EQ(a.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_NEAR(a.separation, c.separation, c.separation * 1e-9);
    EXPECT_NEAR(a.step, c.step, c.step * 1e-9);
  }
}

TEST(EditSnapping, SnapsToNearestStepAndGridEnds) {
  // 0.3 .. 3.7 us over 340 px, step 0.5 us: grid 0.5 .. 3.5 us, at columns
  // 20 and 320 (10 ns a pixel).
  stimSnapAxis a = computeSnapAxis(0.3e-6, 3.7e-6, 0, 340, 0.5e-6, 0);
  ASSERT_TRUE(a.valid);
  EXPECT_DOUBLE_EQ(a.snap(1.26e-6), 1.5e-6);
  EXPECT_DOUBLE_EQ(a.snap(1.24e-6), 1.0e-6);
  EXPECT_DOUBLE_EQ(a.firstGrid, 0.5e-6);
  EXPECT_DOUBLE_EQ(a.lastGrid, 3.5e-6);
  EXPECT_EQ(a.firstGridPixel, 20);
  EXPECT_EQ(a.lastGridPixel, 320);
  // Without a grid nothing snaps.
  stimSnapAxis none = computeSnapAxis(0, 1e-6, 10, 10, 1e-9, 1);
  EXPECT_DOUBLE_EQ(none.snap(1.26e-6), 1.26e-6);
}

TEST(EditSnapping, DragSnapsClampsToAreaAndLimits) {
  // 0 .. 4 us over columns 0 .. 400 (10 ns a pixel), step 0.5 us = 50 px.
  stimSnapAxis a = computeSnapAxis(0, 4e-6, 0, 400, 0.5e-6, 0);
  struct Case {
    int pixel, low, high, want;
    double value;
  } cases[] = {
      {126, 0, 400, 150, 1.5e-6},  // 1.26 us -> 1.5 us
      {124, 0, 400, 100, 1.0e-6},  // 1.24 us -> 1.0 us
      {520, 0, 400, 400, 4.0e-6},  // beyond the area: its right end
      {-30, 0, 400, 0, 0.0},       // before it: its left end
      {230, 100, 100, 100, 1.0e-6},  // held to the limits, on the grid
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(snapDrag(a, c.pixel, c.low, c.high, &v), c.want) << c.pixel;
    EXPECT_NEAR(v, c.value, 1e-15) << c.pixel;
  }
  // Rows: values grow upwards, 0 V at row 200 and 2 V at row 0, step 0.1 V.
  stimSnapAxis y = computeSnapAxis(0, 2, 200, 0, 0.1, 0);
  double v = -1;
  EXPECT_EQ(snapDrag(y, 96, 0, 200, &v), 100);  // 1.04 V -> 1.0 V
  EXPECT_NEAR(v, 1.0, 1e-12);
  // A plot of zero width: the pointer stays where it is and the value is
  // the range's start, with no division by zero.
  stimSnapAxis flat = computeSnapAxis(0, 4e-6, 50, 50, 0.5e-6, 0);
  v = -1;
  EXPECT_EQ(snapDrag(flat, 77, 0, 400, &v), 77);
  EXPECT_EQ(v, 0.0);
}

TEST(EditSnapping, NeighbourLimits) {
  stimSnapAxis a = computeSnapAxis(0, 4e-6, 0, 400, 0.5e-6, 0);
  int lo = -1, hi = -1;
  // Between 1 us and 2 us with separation and step 0.5 us: only 1.5 us.
  ASSERT_TRUE(neighbourLimits(a, 1e-6, 2e-6, &lo, &hi));
  EXPECT_EQ(lo, 150);
  EXPECT_EQ(hi, 150);
  // Between 1 us and 3 us: 1.5 .. 2.5 us.
  ASSERT_TRUE(neighbourLimits(a, 1e-6, 3e-6, &lo, &hi));
  EXPECT_EQ(lo, 150);
  EXPECT_EQ(hi, 250);
  // Between 1 us and 1.4 us there is no room.
  EXPECT_FALSE(neighbourLimits(a, 1e-6, 1.4e-6, &lo, &hi));
  // Near the range's ends the grid's first and last columns hold.
  ASSERT_TRUE(neighbourLimits(a, -5e-6, 9e-6, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 400);
  // A resolution finer than a pixel: one column beside each neighbour at
  // least (0 .. 1 ms over 500 px at 1 ns: 100 us is column 50, 110 us 55).
  stimSnapAxis fine = computeSnapAxis(0, 1e-3, 0, 500, 1e-9, 0);
  ASSERT_TRUE(neighbourLimits(fine, 100e-6, 110e-6, &lo, &hi));
  EXPECT_EQ(lo, 51);
  EXPECT_EQ(hi, 54);
  // No grid: nothing may move.
  EXPECT_FALSE(neighbourLimits(computeSnapAxis(0, 4e-6, 0, 0, 0.5e-6, 0), 1e-6, 3e-6, &lo, &hi));
}

stimTransition* Tr(double delta) {
  auto* t = new stimTransition(1);
  t->delta = delta;
  return t;
}

// A one-bit row with transitions at 1, 2, 3 and 4 us (deltas of 1 us).
struct Row {
  stimBlock root{1};
  std::vector<stimTransition*> t;
  Row() {
    for (int i = 0; i < 4; ++i) {
      t.push_back(Tr(1e-6));
      root.insert(t.back(), nullptr);
    }
  }
  std::vector<double> times() const {
    std::vector<double> out;
    for (stimTransition* e : t) out.push_back(e->absTime());
    return out;
  }
};

void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << i;
}

TEST(TransitionEdit, MoveSnapsAndKeepsLaterTimes) {
  stimSnapAxis a = computeSnapAxis(0, 5e-6, 0, 500, 0.5e-6, 0);
  struct Case {
    int index;
    double to;
    bool constrain;
    double moved;
    std::vector<double> times;
  } cases[] = {
      // 2.26 us snaps to 2.5 us; 3 and 4 us stay.
      {1, 2.26e-6, false, 0.5e-6, {1e-6, 2.5e-6, 3e-6, 4e-6}},
      {1, 1.74e-6, false, -0.5e-6, {1e-6, 1.5e-6, 3e-6, 4e-6}},
      // With constrain the later transitions move along.
      {1, 2.26e-6, true, 0.5e-6, {1e-6, 2.5e-6, 3.5e-6, 4.5e-6}},
      // The last one has no follower.
      {3, 4.6e-6, false, 0.5e-6, {1e-6, 2e-6, 3e-6, 4.5e-6}},
      // Onto its own step: nothing moves.
      {2, 3.1e-6, false, 0, {1e-6, 2e-6, 3e-6, 4e-6}},
  };
  for (const Case& c : cases) {
    Row r;
    EXPECT_NEAR(moveTransitionTo(a, r.t[c.index], c.to, c.constrain), c.moved, 1e-15) << c.index;
    ExpectTimes(r.times(), c.times);
  }
  // A fixed transition and a grid of zero width move nothing.
  Row r;
  r.t[1]->flags |= kStimElementFixed;
  EXPECT_EQ(moveTransitionTo(a, r.t[1], 2.5e-6, false), 0);
  Row flat;
  EXPECT_EQ(moveTransitionTo(computeSnapAxis(0, 5e-6, 9, 9, 0.5e-6, 0), flat.t[1], 2.5e-6, false), 0);
  ExpectTimes(r.times(), {1e-6, 2e-6, 3e-6, 4e-6});
  ExpectTimes(flat.times(), {1e-6, 2e-6, 3e-6, 4e-6});
}

TEST(TransitionEdit, DragLimitsBetweenNeighbours) {
  stimSnapAxis a = computeSnapAxis(0, 5e-6, 0, 500, 0.5e-6, 0);
  Row r;
  int lo = -1, hi = -1;
  // 2 us between 1 and 3 us: 1.5 .. 2.5 us.
  ASSERT_TRUE(transitionDragLimits(a, r.t[1], false, &lo, &hi));
  EXPECT_EQ(lo, 150);
  EXPECT_EQ(hi, 250);
  // With constrain only the left neighbour limits: up to the grid's end.
  ASSERT_TRUE(transitionDragLimits(a, r.t[1], true, &lo, &hi));
  EXPECT_EQ(hi, 500);
  // An element flagged 128 skips the right limit too.
  r.t[1]->editFlags |= 128u;
  ASSERT_TRUE(transitionDragLimits(a, r.t[1], false, &lo, &hi));
  EXPECT_EQ(hi, 500);
  r.t[1]->flags |= kStimElementFixed;
  EXPECT_FALSE(transitionDragLimits(a, r.t[1], false, &lo, &hi));
}

TEST(TransitionEdit, RemoveKeepsLaterTimes) {
  Row r;
  stimTransition* third = r.t[2];
  stimTransition* fourth = r.t[3];
  ASSERT_TRUE(removeTransitionKeepingLater(r.t[1]));
  r.t.erase(r.t.begin() + 1);
  ExpectTimes(r.times(), {1e-6, 3e-6, 4e-6});
  EXPECT_EQ(followingTransition(r.t[0]), third);
  // The last one goes without a follower to take its time.
  ASSERT_TRUE(removeTransitionKeepingLater(fourth));
  r.t.pop_back();
  ExpectTimes(r.times(), {1e-6, 3e-6});
  // A fixed one stays.
  third->flags |= kStimElementFixed;
  EXPECT_FALSE(removeTransitionKeepingLater(third));
  EXPECT_EQ(r.root.transitions, 2);
}

}  // namespace edit_snapping_test

namespace edit_snapping_test {

// 0 .. 5 us over columns 0 .. 500 (10 ns a column), step 0.5 us = 50
// columns; the row's transitions at 1, 2, 3 and 4 us are columns 100 ..
// 400.
TEST(TransitionEdit, DragOfOneTransitionSnapsHoldsAndReleases) {
  stimSnapAxis a = computeSnapAxis(0, 5e-6, 0, 500, 0.5e-6, 0);
  Row r;
  transitionTool tool;
  // Pressed near 2 us: the press jumps to its column; it may go 1.5 ..
  // 2.5 us.
  ASSERT_TRUE(tool.press(a, {r.t[1]}, 205, false));
  EXPECT_EQ(tool.pressColumn(), 200);
  EXPECT_EQ(tool.lowLimit(), 150);
  EXPECT_EQ(tool.highLimit(), 250);
  std::string status;
  EXPECT_EQ(tool.drag(226, &status), 250);  // 2.26 us -> 2.5 us
  EXPECT_EQ(tool.drag(330, &status), 250);  // held at the right limit
  EXPECT_EQ(tool.drag(174, &status), 150);  // 1.74 us -> 1.5 us
  EXPECT_EQ(status, "(1.500000000000us)");
  EXPECT_EQ(tool.release(), 1);
  EXPECT_FALSE(tool.active());
  ExpectTimes(r.times(), {1e-6, 1.5e-6, 3e-6, 4e-6});
  // Cancel moves nothing.
  ASSERT_TRUE(tool.press(a, {r.t[2]}, 300, false));
  tool.drag(340, nullptr);
  tool.cancel();
  EXPECT_EQ(tool.release(), 0);
  ExpectTimes(r.times(), {1e-6, 1.5e-6, 3e-6, 4e-6});
}

TEST(TransitionEdit, DragOfSeveralMovesThemByOneOffset) {
  stimSnapAxis a = computeSnapAxis(0, 5e-6, 0, 500, 0.5e-6, 0);
  {
    // 2 and 3 us together, the press on 3 us: 2 us limits them to +0.5 us
    // (its neighbour 3 us moves too but still limits it), 3 us to +0.5 us.
    Row r;
    transitionTool tool;
    ASSERT_TRUE(tool.press(a, {r.t[2], r.t[1]}, 298, false));
    EXPECT_EQ(tool.pressColumn(), 300);
    EXPECT_EQ(tool.lowLimit(), 250);
    EXPECT_EQ(tool.highLimit(), 350);
    tool.drag(400, nullptr);
    EXPECT_EQ(tool.release(), 2);
    ExpectTimes(r.times(), {1e-6, 2.5e-6, 3.5e-6, 4e-6});
  }
  {
    // With constrain the later ones move along, each once.
    Row r;
    transitionTool tool;
    ASSERT_TRUE(tool.press(a, {r.t[2], r.t[1]}, 200, true));
    tool.drag(250, nullptr);
    tool.release();
    ExpectTimes(r.times(), {1e-6, 2.5e-6, 3.5e-6, 4.5e-6});
  }
  // A fixed transition among them: no drag.
  Row r;
  r.t[2]->flags |= kStimElementFixed;
  transitionTool tool;
  EXPECT_FALSE(tool.press(a, {r.t[1], r.t[2]}, 200, false));
  EXPECT_FALSE(tool.active());
  // A plot of zero width: no drag either.
  EXPECT_FALSE(tool.press(computeSnapAxis(0, 5e-6, 7, 7, 0.5e-6, 0), {r.t[1]}, 7, false));
}

}  // namespace edit_snapping_test

namespace edit_snapping_test {

// Insertion on the row of 1, 2, 3 and 4 us (0 .. 5 us over 500 columns,
// 0.5 us steps = 50 columns).
TEST(TransitionEdit, InsertionAtAClickKeepsLaterTimesOrIsRefused) {
  stimSnapAxis a = computeSnapAxis(0, 5e-6, 0, 500, 0.5e-6, 0);
  struct Case {
    bool clock;
    bool narrow;  // the third transition at 2.4 us instead of 3 us
    int x;
    int inserted;
    unsigned refusal;
    double at;
  } cases[] = {
      {false, false, 262, 1, 0, 2.5e-6},                       // 2.62 us -> 2.5 us
      {false, false, 205, 1, 0, 2.5e-6},                       // 2 us, held one step after it
      {true, false, 262, 0, kTextNoTransitionsOnClock, 0},     // a clock refuses
      {false, true, 220, 0, kTextNoRoomForPoint, 0},           // between 2 and 2.4 us: no room
      {false, false, 470, 1, 0, 4.5e-6},                       // after the last one
  };
  for (const Case& c : cases) {
    Row r;
    if (c.narrow) {
      r.t[2]->delta = 0.4e-6;
      r.t[3]->delta = 1.6e-6;
      r.root.rechainFrom(r.t[2]);
    }
    const std::vector<double> before = r.times();
    transitionTool tool;
    unsigned refusal = 99;
    EXPECT_EQ(tool.insertAt(a, r.root, c.clock, c.x, &refusal), 0) << "not waiting for a click";
    tool.startInsertion();
    EXPECT_EQ(tool.insertAt(a, r.root, c.clock, c.x, &refusal), c.inserted) << c.x;
    EXPECT_EQ(refusal, c.refusal) << c.x;
    if (!c.inserted) {
      EXPECT_EQ(tool.mode(), -1);
      ExpectTimes(r.times(), before);
      continue;
    }
    ASSERT_NE(tool.inserted(), nullptr);
    EXPECT_EQ(tool.mode(), 0);
    EXPECT_TRUE(tool.active());
    const double at = tool.inserted()->absTime();
    EXPECT_NEAR(at, c.at, 1e-15) << c.x;
    // The level after 2 us (or 4 us) is 0 and 1 in turn from 1 us: value
    // of the rows' transitions is 0 (made by Tr), so the new one is 1.
    EXPECT_EQ(tool.inserted()->value.get(0), BIT_1);
    ExpectTimes(r.times(), {1e-6, 2e-6, 3e-6, 4e-6});
    EXPECT_EQ(r.root.transitions, 5);
    EXPECT_EQ(tool.release(), 1);
    EXPECT_EQ(tool.mode(), -2);
    EXPECT_EQ(r.root.transitions, 5);
  }
  // Cancel while the new one is dragged takes it out again.
  Row r;
  transitionTool tool;
  tool.startInsertion();
  ASSERT_EQ(tool.insertAt(a, r.root, false, 262, nullptr), 1);
  tool.cancel();
  EXPECT_EQ(r.root.transitions, 4);
  ExpectTimes(r.times(), {1e-6, 2e-6, 3e-6, 4e-6});
  EXPECT_NEAR(r.t[2]->delta, 1e-6, 1e-15);
  // Inside a loop there is no place at the top level: refused with a beep
  // only; a plot of zero width refuses the same way.
  Row looped;
  looped.root.makeRepeat(looped.t[1], looped.t[2], 2);
  transitionTool inLoop;
  inLoop.startInsertion();
  unsigned refusal = 99;
  EXPECT_EQ(inLoop.insertAt(a, looped.root, false, 250, &refusal), 0);
  EXPECT_EQ(refusal, 0u);
  EXPECT_EQ(inLoop.insertAt(computeSnapAxis(0, 5e-6, 3, 3, 0.5e-6, 0), r.root, false, 3, &refusal), 0);
}

}  // namespace edit_snapping_test
