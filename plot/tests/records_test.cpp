// The plot records: deep copies that never leave half a copy, the sharing
// of x axes and x variables within a group, and resetting a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"
#include "plot/texts/plot_texts.h"

namespace {
namespace records_test {

using plottest::MakeTrace;
using plottest::TestPlotHost;

// A window's records with plots made without a plot window.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    data.maxTracesPerAxis = 100;
  }
  void TearDown() override {
    PlotFailAllocationAfter(-1);
    for (int i = data.plotCount - 1; i >= 0; --i) {
      PlotFree(data.plots[i]);
      data.plots[i] = nullptr;
      data.plotCount = static_cast<std::int16_t>(i);
    }
    g_plotCurrent = PlotEngineCurrent{};
  }
  // Plot i on the given x axis and x variable, starting a group or not.
  Plot* AddPlot(PlotAxis* x, PlotTrace* xv, int startsGroup) {
    Plot* p = PlotCreate(x, xv, kPlotAnalog, 1, 1, "", 0);
    p->startsGroup = static_cast<std::int16_t>(startsGroup);
    data.plots[data.plotCount++] = p;
    return p;
  }
  // Plots from group starts: "1001" makes plots 0..3, plot 0 and 3 starting.
  void Groups(const char* starts) {
    PlotAxis* x = nullptr;
    PlotTrace* xv = nullptr;
    for (const char* s = starts; *s; ++s) {
      if (*s == '1') {
        x = new PlotAxis(nullptr);
        xv = MakeTrace("Time", {0, 1});
      }
      AddPlot(x, xv, *s == '1');
    }
  }

  TestPlotHost host;
  PlotWindowData data;
  CursorState cursors;
};

TEST_F(Records, DefaultsOfTheWindowCursorsAndANewPlot) {
  EXPECT_STREQ(data.device->name, "MSWindows");
  EXPECT_EQ(data.device->colorCount, 7);
  EXPECT_EQ(data.device->width, 640);
  EXPECT_EQ(data.mouseState, 14);
  EXPECT_EQ(data.scrollBars, 10);
  EXPECT_EQ(data.divisionInches, 1.5);
  for (const CursorRecord& c : cursors.cursors) {
    EXPECT_EQ(c.analogPlot, -1);
    EXPECT_EQ(c.digitalPlot, -1);
    EXPECT_EQ(c.pointIndex, 0);
  }
  Groups("1");
  Plot& p = *data.plots[0];
  EXPECT_EQ(p.yAxisCount, 1);
  EXPECT_EQ(p.yAxes[0]->rangeMode, kRangeNone);
  EXPECT_EQ(p.yAxes[0]->savedRangeMode, kRangeAuto);
  EXPECT_EQ(p.yAxes[0]->traceSlots, 100);
  EXPECT_EQ(p.digital, nullptr);
  // Made without a window, a plot joins no group and has no view history.
  EXPECT_EQ(p.window, nullptr);
  EXPECT_EQ(p.viewHistory, nullptr);
}

TEST_F(Records, GroupsAndSharedXVariables) {
  Groups("11001");  // groups 0, 1..3, 4
  int first = -1, last = -1;
  PlotGetGroup(2, &first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
  PlotGetGroup(4, &first, &last);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 4);

  EXPECT_EQ(PlotsShareXVariable(0, 5), 0);  // no plot 5
  std::free(data.plots[4]->xVariable->text);
  data.plots[4]->xVariable->text = static_cast<char*>(std::malloc(5));
  std::strcpy(data.plots[4]->xVariable->text, "TIME");
  EXPECT_EQ(PlotsShareXVariable(3, 4), 1);  // "Time" and "TIME"
}

TEST_F(Records, TheLastPlotOfAGroupFreesItsXAxisAndVariable) {
  Groups("100");
  PlotAxis* x = data.plots[0]->xAxis;
  PlotTrace* xv = data.plots[0]->xVariable;
  EXPECT_EQ(PlotCountXVariableUsers(xv), 3);
  // Freeing a plot that shares the x axis leaves axis and variable in place.
  PlotFree(data.plots[2]);
  data.plots[2] = nullptr;
  data.plotCount = 2;
  EXPECT_EQ(data.plots[1]->xAxis, x);
  EXPECT_EQ(PlotCountXVariableUsers(xv), 2);
  x->divisions = 7;  // still a live axis
  PlotFree(data.plots[1]);
  data.plots[1] = nullptr;
  data.plotCount = 1;
  EXPECT_EQ(data.plots[0]->xAxis->divisions, 7);
  EXPECT_EQ(PlotCountXVariableUsers(xv), 1);
}

TEST_F(Records, AnAxisCopyHasTheWindowsSlotsOrFallsBackToTheDefaults) {
  PlotAxis source(nullptr);
  source.traces = static_cast<PlotTrace**>(std::calloc(3, sizeof(PlotTrace*)));
  source.traceSlots = 3;
  for (int i = 0; i < 3; ++i) source.traces[i] = MakeTrace("v(x)", {});
  std::free(source.traces[0]->values.Doubles());  // a trace of text only: 2 allocations a copy
  std::free(source.traces[1]->values.Doubles());
  std::free(source.traces[2]->values.Doubles());
  for (int i = 0; i < 3; ++i) source.traces[i]->values = nullptr;
  source.traceCount = 3;
  source.worldEnd = 5;
  source.unit = 'V';

  PlotAxis copy(&source);
  EXPECT_EQ(copy.traceSlots, 100);
  EXPECT_EQ(copy.traceCount, 3);
  EXPECT_NE(copy.traces[2], source.traces[2]);
  EXPECT_STREQ(copy.traces[2]->text, "v(x)");
  EXPECT_EQ(copy.traces[3], nullptr);
  EXPECT_TRUE(copy.Equals(source));

  // Axes that differ only in their traces are equal; a scalar makes a difference.
  PlotAxis bare(nullptr);
  bare.CopyScalars(source);
  bare.traceCount = 3;
  EXPECT_TRUE(bare.Equals(source));
  bare.fourierLimit = 1;
  EXPECT_FALSE(bare.Equals(source));

  // The array and the first trace (record and text) succeed; the second
  // trace's record fails: the copy is an axis of defaults without traces.
  PlotFailAllocationAfter(3);
  PlotAxis failed(&source);
  EXPECT_EQ(failed.traces, nullptr);
  EXPECT_EQ(failed.traceCount, 0);
  EXPECT_EQ(failed.worldEnd, 0);
  EXPECT_EQ(failed.unit, ' ');
  EXPECT_EQ(failed.rangeMode, kRangeNone);
}

TEST_F(Records, TraceCopyIsDeepAndNeverHalfMade) {
  PlotTrace* t = MakeTrace("v(out)", {1, 2, 3});
  t->label = static_cast<char*>(std::malloc(4));
  std::strcpy(t->label, "out");
  t->codeListCount = 2;
  t->codeLists = static_cast<std::int32_t**>(std::calloc(2, sizeof(std::int32_t*)));
  for (int i = 0; i < 2; ++i) {
    t->codeLists[i] = static_cast<std::int32_t*>(std::malloc(3 * sizeof(std::int32_t)));
    t->codeLists[i][0] = i;
    t->codeLists[i][1] = -7;
    t->codeLists[i][2] = -1;
  }
  t->constCount = 1;
  t->constants = static_cast<double*>(std::malloc(sizeof(double)));
  t->constants[0] = 2.5;
  t->markCount = 1;
  t->marks = static_cast<TraceMark*>(std::calloc(kMaxTraceMarks, sizeof(TraceMark)));
  t->marks[0] = TraceMark{static_cast<char*>(std::malloc(3)), 1.5, 2.5};
  std::strcpy(t->marks[0].label, "P1");
  t->penToggles = static_cast<std::int32_t*>(std::malloc(2 * sizeof(std::int32_t)));
  t->penToggles[0] = 1;
  t->penToggles[1] = kPenToggleEnd;

  PlotTrace* c = TraceCopy(t);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->text, t->text);
  EXPECT_STREQ(c->label, "out");
  EXPECT_EQ(c->codeLists[1][2], -1);
  EXPECT_NE(c->codeLists[1], t->codeLists[1]);
  EXPECT_EQ(c->values[2], 3);
  EXPECT_STREQ(c->marks[0].label, "P1");
  EXPECT_EQ(c->penToggles[1], kPenToggleEnd);
  EXPECT_EQ(c->colorIndex, -1);
  TraceFree(c);

  // Whichever of its allocations fails, the copy is null; with all of them
  // granted it is made.
  int needed = -1;
  for (int n = 0; n < 30 && needed < 0; ++n) {
    PlotFailAllocationAfter(n);
    PlotTrace* partial = TraceCopy(t);
    if (partial) {
      needed = n;
      TraceFree(partial);
    }
  }
  PlotFailAllocationAfter(-1);
  EXPECT_EQ(needed, 11);  // record, text, label, code lists (3), constants, values, marks (2), toggles
  TraceFree(t);
}

// Lent values stay with the traces that show them after the lender let
// go; a copy shows the same block, and values made a trace's own are a
// copy that lets the block go with its last borrower.
TEST_F(Records, LentTraceValuesLiveAsLongAsATraceShowsThem) {
  auto block = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3, 4});
  const std::weak_ptr<std::vector<double>> watch = block;
  const double* shown = block->data();
  PlotTrace* t = TraceNew();
  ASSERT_NE(t, nullptr);
  t->values = static_cast<double*>(PlotAlloc(sizeof(double)));  // its own values before are freed
  TraceValuesLend(t, shown, 3, std::move(block));
  EXPECT_EQ(t->values, shown);
  EXPECT_EQ(t->pointCount, 3);
  EXPECT_TRUE(TraceValuesAreLent(t->values));
  EXPECT_FALSE(watch.expired());

  double low = 0, high = 0;
  EXPECT_FALSE(TraceValuesLentRange(shown, 3, &low, &high));
  TraceValuesLentRangeKeep(shown, 3, 1, 3);
  EXPECT_FALSE(TraceValuesLentRange(shown, 2, &low, &high));  // kept for three values only
  ASSERT_TRUE(TraceValuesLentRange(shown, 3, &low, &high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);

  PlotTrace* copy = TraceCopy(t);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->values, shown);
  EXPECT_TRUE(TraceValuesLentRange(shown, 3, &low, &high));  // the copy shows the same block
  TraceFree(t);
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(TraceValuesAreLent(shown));

  double* own = TraceValuesOwn(copy);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shown);
  EXPECT_EQ(copy->values, own);
  EXPECT_EQ(std::vector<double>(own, own + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(TraceValuesAreLent(own));
  EXPECT_FALSE(TraceValuesAreLent(shown));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(TraceValuesLentRange(shown, 3, &low, &high));  // gone with the block
  TraceValuesLentRangeKeep(own, 3, 1, 3);
  EXPECT_FALSE(TraceValuesLentRange(own, 3, &low, &high));  // values of its own are not kept
  EXPECT_EQ(TraceValuesOwn(copy), own);  // its own already
  TraceFree(copy);
}

TEST_F(Records, ResetLeavesPlotZeroWithOneEmptyYAxis) {
  Groups("10");
  Plot& p = *data.plots[0];
  p.yAxes[1] = new PlotAxis(nullptr);
  p.yAxisCount = 2;
  p.yAxisTitles[1] = static_cast<char*>(std::malloc(2));
  std::strcpy(p.yAxisTitles[1], "T");
  p.yAxes[0]->traces[0] = MakeTrace("v(a)", {1});
  p.yAxes[0]->traceCount = 1;
  Plot* before = data.plots[0];
  PlotWindowReset();
  EXPECT_EQ(data.plotCount, 1);
  EXPECT_EQ(data.plots[0], before);
  EXPECT_EQ(p.yAxisCount, 1);
  EXPECT_EQ(p.yAxes[0]->traceCount, 0);
  EXPECT_EQ(p.yAxes[0]->traces[0], nullptr);
  EXPECT_EQ(p.yAxisTitles[1], nullptr);
}

TEST_F(Records, AFailedPlotShowsTheMessageAndLeavesNothing) {
  auto* x = new PlotAxis(nullptr);
  // The plot record, its y axis's trace array: each failure gives the message.
  for (int n : {0, 1}) {
    host.boxes.clear();
    PlotFailAllocationAfter(n);
    EXPECT_EQ(PlotCreate(x, nullptr, kPlotBoth, 1, 1, "", 0), nullptr) << n;
    ASSERT_EQ(host.boxes.size(), 1u) << n;
    EXPECT_EQ(host.boxes[0], "Kestrava|Not enough memory for another plot!");
  }
  PlotFailAllocationAfter(-1);
  delete x;
}

TEST_F(Records, ADigitalAreaCopiesItsTracesWithTheirEventBlocks) {
  data.maxDigitalTraces = 75;
  DigitalArea area(nullptr);
  EXPECT_EQ(area.percent, 33);
  EXPECT_EQ(area.rowAxis.worldEnd, 1);
  EXPECT_EQ(area.rowAxis.divisions, 1);
  EXPECT_EQ(area.traceSlots, 75);
  auto* t = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
  t->displayName = static_cast<char*>(std::malloc(4));
  std::strcpy(t->displayName, "CLK");
  t->eventCount = 100;
  DigitalEventBlock* a = static_cast<DigitalEventBlock*>(std::calloc(1, sizeof(DigitalEventBlock)));
  DigitalEventBlock* b = static_cast<DigitalEventBlock*>(std::calloc(1, sizeof(DigitalEventBlock)));
  a->next = b;
  b->prev = a;
  for (int i = 0; i < 64; ++i) a->entries[i].time = i;
  for (int i = 0; i < 36; ++i) b->entries[i].time = 64 + i;
  t->firstBlock = a;
  t->position[3] = 50;
  area.traces[0] = t;
  area.traceCount = 1;

  DigitalArea copy(&area);
  ASSERT_TRUE(copy.ok());
  ASSERT_EQ(copy.traceCount, 1);
  DigitalTrace* c = copy.traces[0];
  ASSERT_NE(c, t);
  EXPECT_STREQ(c->displayName, "CLK");
  ASSERT_NE(c->firstBlock, nullptr);
  ASSERT_NE(c->firstBlock->next, nullptr);
  EXPECT_EQ(c->firstBlock->next->prev, c->firstBlock);
  EXPECT_EQ(c->firstBlock->entries[63].time, 63);
  EXPECT_EQ(c->firstBlock->next->entries[35].time, 99);
  EXPECT_EQ(c->position[3], 0);  // the copy starts at its first event
  EXPECT_EQ(c->positionBlock, c->firstBlock);

  PlotFailAllocationAfter(2);  // the trace array and the record, then the name fails
  DigitalArea failed(&area);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.traceCount, 0);
}

}  // namespace records_test
}  // namespace
