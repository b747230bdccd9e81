// Analog stimuli drawn as traces, a plot's time axis fitted to its stimuli
// and the selected stimuli deleted, in the headless stimulus window of
// stim_rows_fixture.h (time 0 .. 100 over device x 100 .. 300, value 0 .. 1
// over device y 20 .. 120).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plot/model/plot_memory.h"
#include "plot/render/draw_hooks.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/plot_redraw.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_pwl.h"
#include "tivak/view/stim_edit_stack.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/tests/stim_rows_fixture.h"

namespace stim_plot_ops_test {

using stimrows::addTransition;
using stimrows::StimRows;

struct Segment {
  int x1, y1, x2, y2;
  bool operator==(const Segment& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};
std::ostream& operator<<(std::ostream& os, const Segment& s) {
  return os << "{" << s.x1 << "," << s.y1 << "," << s.x2 << "," << s.y2 << "}";
}

std::unique_ptr<stimAnalog> analog(const char* name, int kind, std::vector<const char*> params) {
  auto s = std::make_unique<stimAnalog>(name, kind);
  for (std::size_t i = 0; i < params.size(); ++i) s->setParam(static_cast<int>(i), params[i]);
  return s;
}

class Ops : public StimRows {
 protected:
  // Shows s as the next trace of plot 0's first y axis.
  PlotTrace* show(stimBase& s) {
    PlotAxis& y = *plot().yAxes[0];
    const int position = y.traceCount;
    PlotTrace* t = TraceNew();
    t->kind = 1;
    t->text = PlotStrDup(s.nameText());
    y.traces[y.traceCount++] = t;
    state->plot(0).analog[static_cast<std::size_t>(position)] = &s;
    return t;
  }
  std::vector<Segment> drawn(int trace) {
    canvas->Clear();
    drawStimulusTrace(kPassLine, 0, trace);
    std::vector<Segment> out;
    for (const auto& l : canvas->lines) out.push_back({l.x1, l.y1, l.x2, l.y2});
    return out;
  }
};

TEST_F(Ops, APulseHasACornerAtEachOfItsEvents) {
  // 0 to 1 from 10.375, rising and falling in 1, 20 high, every 50 (times
  // a binary fraction holds exactly): corners at 10.375, 11.375, 31.375,
  // 32.375, 60.375, 61.375, 81.375 and 82.375, device x 100 + 2 t, each
  // between two device columns (120.75 rounds to 121, ...), and the axis's
  // end at 100.
  auto pulse = analog("P", kStimPulse, {"0", "1", "10.375", "1", "1", "20", "50"});
  show(*pulse);
  const std::vector<Segment> expected = {
      {100, 20, 121, 20},  {121, 20, 123, 120}, {123, 120, 163, 120}, {163, 120, 165, 20}, {165, 20, 221, 20},
      {221, 20, 223, 120}, {223, 120, 263, 120}, {263, 120, 265, 20}, {265, 20, 300, 20},
  };
  EXPECT_EQ(drawn(0), expected);
  // The engine's plot drawing reaches it through the analog trace routine
  // (no symbols: only the line pass).
  data.traceSymbols = 0;
  PlotSetDrawHooks(drawStimulusTrace, nullptr);
  canvas->Clear();
  DrawPlotTraces(0);
  PlotSetDrawHooks(nullptr, nullptr);
  std::vector<Segment> viaEngine;
  for (const auto& l : canvas->lines) viaEngine.push_back({l.x1, l.y1, l.x2, l.y2});
  EXPECT_EQ(viaEngine, expected);
}

TEST_F(Ops, APwlIsStraightLinesBetweenItsPoints) {
  // (0, 0), (30, 1), (70, 0.5): device x 100 + 2 t, y 20 + 100 v. A PWL
  // has no value after its last point, so its trace ends there.
  stimPWL pwl("W");
  const std::string body = "+ ( 0, 0 )\n+ ( 30, 1 )\n+ ( 70, 0.5 )\n";
  ASSERT_EQ(pwl.readBody(body.data(), body.size(), 1), 0);
  show(pwl);
  EXPECT_EQ(drawn(0), (std::vector<Segment>{{100, 20, 160, 120}, {160, 120, 240, 70}}));
}

TEST_F(Ops, AnExponentialIsSampledEveryColumnWhereItBends) {
  // From 0 towards 1 with a time constant of 10 from 50: flat (one
  // segment to its bend at 50), then a sample per device column.
  auto exp = analog("E", kStimExp, {"0", "1", "50", "10", "1000", "10"});
  show(*exp);
  const std::vector<Segment> segments = drawn(0);
  ASSERT_GT(segments.size(), 90u);
  EXPECT_EQ(segments[0], (Segment{100, 20, 200, 20}));
  for (std::size_t i = 1; i < segments.size(); ++i) EXPECT_EQ(segments[i].x2 - segments[i].x1, 1) << i;
}

TEST_F(Ops, NothingIsDrawnForHiddenBrokenOrSwitchedOffTraces) {
  auto pulse = analog("P", kStimPulse, {"0", "1", "10", "1", "1", "20", "50"});
  auto broken = analog("Q", kStimPulse, {"{nowhere}", "1", "10", "1", "1", "20", "50"});
  PlotTrace* shown = show(*pulse);
  PlotTrace* quiet = show(*broken);
  ASSERT_FALSE(drawn(0).empty());
  shown->displayFlags = 0;
  EXPECT_TRUE(drawn(0).empty());
  shown->displayFlags = 1;
  state->drawing = false;
  EXPECT_TRUE(drawn(0).empty());
  state->drawing = true;
  // A stimulus that cannot be evaluated draws nothing; bit 4 keeps it
  // quiet about it.
  quiet->displayFlags = 0x11;
  EXPECT_TRUE(drawn(1).empty());
  EXPECT_TRUE(host.boxes.empty());
  // No stimulus behind a trace position.
  EXPECT_TRUE(drawn(5).empty());
}

TEST_F(Ops, TheTimeAxisSpansTheLatestEndOfThePlotsStimuli) {
  // EXP ends at td1 + tc1 + td2 + tc2 = 4 x 0.25u = 1u.
  auto exp = analog("E", kStimExp, {"0", "1", "0.25u", "0.25u", "0.25u", "0.25u"});
  show(*exp);
  PlotTrace& xv = *plot().xVariable;
  PlotAxis& xa = *plot().xAxis;
  // A time variable without entries: the axis's user range is the
  // variable's cached range, nothing else changes.
  xv.cachedMin = 0;
  xv.cachedMax = 5e-6;
  xa.rangeMode = kRangeManual;
  fitTimeAxis(0);
  EXPECT_DOUBLE_EQ(xa.userMax, 5e-6);
  EXPECT_EQ(xa.rangeMode, kRangeManual);
  // With entries: 0 .. 1u, the mode given back, the range found again from
  // the variable.
  xv.pointCount = 1;
  fitTimeAxis(0);
  EXPECT_DOUBLE_EQ(xv.cachedMin, 0);
  EXPECT_DOUBLE_EQ(xv.cachedMax, 1e-6);
  EXPECT_DOUBLE_EQ(xa.userMin, 0);
  EXPECT_DOUBLE_EQ(xa.userMax, 1e-6);
  EXPECT_DOUBLE_EQ(xa.rangeMax, 1e-6);
  EXPECT_EQ(xa.rangeMode, kRangeManual);
  // A digital row ending later widens it: a row is drawn on past its last
  // change by 1 / (2 x transitions + 2) of its time, here (the first
  // assignment and one change) 3u x (1 + 1 / 6) = 3.5u.
  stimDigital bit("S", kStimStim, 1);
  addTransition(bit.tree, 3e-6, "1");
  addRow(bit);
  fitTimeAxis(0);
  EXPECT_DOUBLE_EQ(xa.userMax, 3.5e-6);
  EXPECT_DOUBLE_EQ(xv.cachedMax, 3.5e-6);
  xv.pointCount = 0;
}

TEST_F(Ops, AForeverLoopEndsAfterTheShownPasses) {
  // A loop that runs for ever from its first change at 10, 20 a pass:
  // with iterationsForInfiniteLoops 3 it ends at 10 + 3 x 20 = 70.
  ASSERT_EQ(options.iterationsForInfiniteLoops.m_value, 3);
  stimDigital s("S", kStimStim, 1);
  auto* loop = new stimRepeat(1, -1);
  addTransition(*loop, 10, "1");
  addTransition(*loop, 10, "0");
  s.tree.insert(loop, nullptr);
  addRow(s);
  plot().xVariable->pointCount = 1;
  fitTimeAxis(0);
  plot().xVariable->pointCount = 0;
  EXPECT_DOUBLE_EQ(plot().xAxis->userMin, 0);
  EXPECT_DOUBLE_EQ(plot().xAxis->userMax, 70);
}

TEST_F(Ops, APlotWithoutStimuliKeepsItsTimeRange) {
  PlotTrace& xv = *plot().xVariable;
  xv.pointCount = 1;
  xv.cachedMax = 7e-6;
  plot().xAxis->userMax = 7e-6;
  fitTimeAxis(0);
  EXPECT_DOUBLE_EQ(xv.cachedMax, 7e-6);
  EXPECT_DOUBLE_EQ(plot().xAxis->userMax, 7e-6);
  xv.pointCount = 0;
}

// An edit on a trace or row of plot 0, finished when told.
class Edit : public StimEditObject {
 public:
  Edit(int kindOf, int index, bool finished, int* ended) : finished_(finished), ended_(ended) {
    kind = kindOf;
    traceIndex = index;
  }
  ~Edit() override { ++*ended_; }
  stimBase* stimulus() const override { return nullptr; }
  bool isFinished() override { return finished_; }
  void refresh() override {}

 private:
  bool finished_;
  int* ended_;
};

TEST_F(Ops, NothingSelectedDeletesNothing) {
  auto a = analog("A", kStimPulse, {"0", "1", "1", "1", "1", "1", "5"});
  show(*a);
  stimDigital bit("S", kStimStim, 1);
  addRow(bit);
  EXPECT_EQ(deleteSelectedStimuli(0), -2);
  EXPECT_EQ(plot().yAxes[0]->traceCount, 1);
  EXPECT_EQ(area().traceCount, 1);
}

TEST_F(Ops, SelectedStimuliGoAndTheEditsFollow) {
  auto a = analog("A", kStimPulse, {"0", "1", "1", "1", "1", "1", "5"});
  auto b = analog("B", kStimPulse, {"0", "1", "1", "1", "1", "1", "5"});
  auto c = analog("C", kStimPulse, {"0", "1", "1", "1", "1", "1", "5"});
  show(*a);
  show(*b)->selected = 1;
  show(*c);
  stimDigital r0("R0", kStimStim, 1), r1("R1", kStimStim, 1), r2("R2", kStimStim, 1);
  addRow(r0);
  addRow(r1, 0, kStimRowShowRepeats);
  addRow(r2);
  area().traces[0]->selected = 1;

  // An edit on trace C (index 2) under a finished one, which goes first;
  // C moves to index 1 and its edit with it.
  int ended = 0;
  state->edits.push(std::make_unique<Edit>(kStimEditAnalogTrace, 2, false, &ended));
  state->edits.push(std::make_unique<Edit>(kStimEditAnalogTrace, 0, true, &ended));
  EXPECT_EQ(deleteSelectedStimuli(0), 0);
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(state->edits.size(), 1);
  EXPECT_EQ(state->edits.top()->traceIndex, 1);
  PlotAxis& y = *plot().yAxes[0];
  ASSERT_EQ(y.traceCount, 2);
  EXPECT_STREQ(y.traces[0]->text, "A");
  EXPECT_STREQ(y.traces[1]->text, "C");
  EXPECT_EQ(y.traces[2], nullptr);
  EXPECT_EQ(state->plot(0).analog[0], a.get());
  EXPECT_EQ(state->plot(0).analog[1], c.get());
  EXPECT_EQ(state->plot(0).analog[2], nullptr);
  // Row R0 went: R1 and R2 moved up, laid out again from line 0.
  ASSERT_EQ(area().traceCount, 2);
  EXPECT_EQ(state->plot(0).digital[0].stimulus, &r1);
  EXPECT_EQ(state->plot(0).digital[1].stimulus, &r2);
  EXPECT_EQ(state->plot(0).digital[2].stimulus, nullptr);
  EXPECT_EQ(state->plot(0).digital[2].flags & kStimRowShowRepeats, 0u);
  EXPECT_STREQ(area().traces[0]->displayName, "R1");
  EXPECT_EQ(area().traces[0]->row, 0);
  EXPECT_EQ(area().traces[1]->row, 1);
  EXPECT_EQ(area().traces[2], nullptr);

  // Deleting the row an edit works on ends that edit.
  state->edits.EndCurrent(true);
  ended = 0;
  state->edits.push(std::make_unique<Edit>(kStimEditDigitalRow, 1, false, &ended));
  area().traces[1]->selected = 1;
  EXPECT_EQ(deleteSelectedStimuli(0), 0);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(state->edits.empty());
  EXPECT_EQ(area().traceCount, 1);
}

}  // namespace stim_plot_ops_test
