// The axis commands and the rebuilding of traces on a hand-made document:
// x every 0.1 ms from 0 to 2 ms; V(1) = (t - 1 ms) * 1000, so -1 .. 1 and
// positive only after 1 ms; V(2) = 1 + t * 1000, so 1 .. 3. Expected ranges
// follow from these formulas by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/trace_reevaluate.h"
#include "zovad/expression/trace_parse.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace axis_commands_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;

// Both bounds of the loop are included, giving 21 samples, so the end values quoted in the
// expected messages are real samples: at i = 0, V(1) is (0 - 1 ms) * 1000 = -1 and V(2) is 1; at i
// = 20 they are 1 and 3.
HandSection Ramps() {
  HandSection s;
  std::vector<double> v1, v2;
  for (int i = 0; i <= 20; ++i) {
    const double t = i * 1e-4;
    s.x.push_back(t);
    v1.push_back((t - 1e-3) * 1000);
    v2.push_back(1 + t * 1000);
  }
  s.columns.push_back({{"V(1)"}, v1, {}});
  s.columns.push_back({{"V(2)"}, v2, {}});
  return s;
}

// The document on plot 0 (current) with the traces of text on y axis 0.
struct AxisPlot {
  // The parser writes the new traces straight into the axis's array and reports their number
  // through made; the count and the automatic range mode are then set by hand. Without a text the
  // axis keeps what the fixture gave it.
  explicit AxisPlot(const char* traces = nullptr) : hand({Ramps()}), fixture(hand.doc), plot(*fixture.plot) {
    plot.startsGroup = 1;
    if (traces) {
      PlotAxis& y = *plot.yAxes[0];
      int made = 0;
      EXPECT_EQ(TraceExprParse(&made, y.traces, nullptr, nullptr, traces, 0, 0, 0), 1);
      y.traceCount = static_cast<std::int16_t>(made);
      y.rangeMode = kRangeAuto;
    }
  }
  PlotAxis& x() { return *plot.xAxis; }
  PlotAxis& y(int k = 0) { return *plot.yAxes[k]; }
  // Members are initialised in the order declared here, whatever the constructor's list says:
  // fixture is built from hand.doc, and plot refers into fixture, so these three must stay in this
  // order.
  HandDocument hand;
  TracePlot fixture;
  Plot& plot;
};

// The scalar fields of an axis as they are now, to show that nothing changed.
struct AxisSnapshot {
  // Holds a reference to the live axis beside the copy, so Unchanged compares the axis as it is at
  // the time of the call. The axis must outlive the snapshot.
  explicit AxisSnapshot(const PlotAxis& axis) : axis(axis) { copy.CopyScalars(axis); }
  bool Unchanged() const { return axis.Equals(copy); }
  const PlotAxis& axis;
  PlotAxis copy{nullptr};
};

TEST(XAxisRange, RefusalsChangeNothingAndTestsApplyNothing) {
  RecordingHost host;
  AxisPlot a("V(2)");
  // Set on the field directly, because XAxisSetLog would refuse while the automatic range starts
  // at 0.
  a.x().logScale = 1;
  {
    AxisSnapshot before(a.x());
    EXPECT_EQ(XAxisSetRange(-1, 5, ' ', 0), 0);
    EXPECT_TRUE(before.Unchanged());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Kestrava|Range values must not include 0");
  }
  a.x().logScale = 0;
  host.boxes.clear();
  {
    AxisSnapshot before(a.x());
    // The data end at 2 ms, so 3 .. 5 ms shares nothing with them and is refused. The next
    // request, 1e-9 .. 5, reaches far past the data but overlaps them, which is enough. As a test
    // request it returns 1, stores nothing and shows no box, so the count stays at one.
    EXPECT_EQ(XAxisSetRange(3e-3, 5e-3, ' ', 0), 0);
    EXPECT_TRUE(before.Unchanged());
    EXPECT_EQ(XAxisSetRange(1e-9, 5, 's', kAxisRequestTest), 1);
    EXPECT_TRUE(before.Unchanged());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Kestrava|X range specified is completely outside the range of data");
  }
  EXPECT_EQ(XAxisSetRange(1e-9, 5, 's', 0), 1);
  EXPECT_EQ(a.x().rangeMode, kRangeManual);
  EXPECT_EQ(a.x().userMin, 1e-9);
  EXPECT_EQ(a.x().userMax, 5);
  EXPECT_EQ(a.x().userUnit, 's');
  EXPECT_EQ(a.x().unit, 's');
  // A test request answers whether the command would succeed; the mode stays manual until the same
  // call is made without the flag.
  EXPECT_EQ(XAxisAutoRange(kAxisRequestTest), 1);
  EXPECT_EQ(a.x().rangeMode, kRangeManual);
  EXPECT_EQ(XAxisAutoRange(0), 1);
  EXPECT_EQ(a.x().rangeMode, kRangeAuto);
}

TEST(XAxisRange, ALogarithmicYAxisRefusesAnXRangeWhereItsDataReachZero) {
  RecordingHost host;
  AxisPlot a("V(1)");
  PlotTrace* trace = a.y().traces[0];
  // Only the y axis is logarithmic here, so the x range itself may include 0. The refusals come
  // from the y values that the requested x range would bring into view.
  a.y().logScale = 1;
  // 0 .. 2 ms: V(1) runs from -1 to 1.
  EXPECT_EQ(XAxisSetRange(0, 2e-3, ' ', 0), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Y range values (-1,1) include 0 -- can't use this X range.");
  EXPECT_EQ(a.x().rangeMode, kRangeAuto);
  // The trace's cached range follows the x range put back.
  EXPECT_DOUBLE_EQ(trace->cachedMin, -1);
  // 1.45 .. 2 ms (with the neighbour at 1.4 ms): 0.4 .. 1, positive.
  EXPECT_EQ(XAxisSetRange(1.45e-3, 2e-3, ' ', 0), 1);
  EXPECT_EQ(a.x().rangeMode, kRangeManual);
  EXPECT_NEAR(trace->cachedMin, 0.4, 1e-9);
  host.boxes.clear();
  // Going back to automatic would show 0 .. 2 ms again, where V(1) starts at -1, so the command
  // fails and the manual range accepted above stays in force.
  EXPECT_EQ(XAxisAutoRange(0), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Y range values (-1,1) include 0 -- can't auto-range X.");
  EXPECT_EQ(a.x().rangeMode, kRangeManual);
}

TEST(XAxisLog, TheRangeInForceMustExcludeZero) {
  RecordingHost host;
  AxisPlot a("V(2)");
  // Automatic: the x variable's 0 .. 2 ms.
  EXPECT_EQ(XAxisSetLog(0), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Range values (0,0.002) include 0.");
  EXPECT_EQ(a.x().logScale, 0);
  // A manual range starting at 0.1 ms leaves out the sample at 0, and that alone makes the
  // logarithmic scale acceptable; the data are the same as before.
  ASSERT_EQ(XAxisSetRange(1e-4, 2e-3, ' ', 0), 1);
  EXPECT_EQ(XAxisSetLog(kAxisRequestTest), 1);
  EXPECT_EQ(a.x().logScale, 0);
  EXPECT_EQ(XAxisSetLog(0), 1);
  EXPECT_EQ(a.x().logScale, 1);
  host.boxes.clear();
  // Forces the mode while the logarithmic scale stays on, so the call below has to check the data
  // range 0 .. 2 ms itself.
  a.x().rangeMode = kRangeAuto;
  EXPECT_EQ(XAxisAutoRange(0), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Range values (0,0.002) include 0.");
}

TEST(XAxisVariable, RefusedTextsLeaveTheOldVariable) {
  struct Case {
    const char* text;
    const char* message;  // null: refused by the parse
  };
  // Several expressions are refused whether a space or a comma separates them. The last case puts
  // the function inside a product, so looking only at the outermost operation would miss it.
  const std::vector<Case> cases{
      {"V(1) V(2)", "Kestrava|Only 1 expression allowed for the X variable"},
      {"V(1),V(2)", "Kestrava|Only 1 expression allowed for the X variable"},
      {"D(V(2))", "Kestrava|A function that depends on the X axis is not allowed as the X axis variable"},
      {"S(V(2))", "Kestrava|A function that depends on the X axis is not allowed as the X axis variable"},
      {"AVG(V(2))", "Kestrava|A function that depends on the X axis is not allowed as the X axis variable"},
      {"RMS(V(2))*2", "Kestrava|A function that depends on the X axis is not allowed as the X axis variable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new host and plot for each case keep the expected count of one box independent of the
    // cases before it.
    RecordingHost host;
    AxisPlot a("V(1)");
    PlotTrace* xVariable = a.plot.xVariable;
    PlotTrace* trace = a.y().traces[0];
    EXPECT_EQ(XAxisSetVariable(c.text, 0), 0);
    // Comparing pointers is stricter than comparing texts: a trace rebuilt from the same text
    // would be a different object.
    EXPECT_EQ(a.plot.xVariable, xVariable);
    EXPECT_EQ(a.y().traces[0], trace);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], c.message);
  }
}

TEST(XAxisVariable, LogarithmicAutoAxisAndRestrictedDataRefuse) {
  RecordingHost host;
  AxisPlot a("V(2)");
  a.x().logScale = 1;
  // V(1) runs from -1 to 1 and cannot lie on a logarithmic axis; V(2), from 1 to 3, passes. The
  // second call only tests, so the variable is still TIME afterwards.
  EXPECT_EQ(XAxisSetVariable("V(1)", 0), 0);
  EXPECT_EQ(XAxisSetVariable("V(2)", kAxisRequestTest), 1);
  EXPECT_STREQ(a.plot.xVariable->text, "TIME");
  a.x().logScale = 0;
  // With the scale linear again and V(2) just found acceptable, the restricted flag is the only
  // reason left for a refusal.
  AxisXData(a.plot.xAxis)->restricted = 1;
  EXPECT_EQ(XAxisSetVariable("V(2)", 0), 0);
  AxisXData(a.plot.xAxis)->restricted = 0;
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Axis variable 'V(1)' values cross zero.\nNot allowed for auto-ranging, logarithmic X Axis.");
  EXPECT_EQ(host.boxes[1], "Kestrava|Unrestrict_data before using X_variable.");
}

TEST(XAxisVariable, ANewVariableRebuildsTheTraces) {
  RecordingHost host;
  AxisPlot a("V(1)");
  PlotTrace* old = a.y().traces[0];
  ASSERT_EQ(XAxisSetVariable("V(2)", 0), 1);
  // The streamed host.boxes[0] is evaluated only if the check fails, so an empty vector is never
  // indexed.
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
  EXPECT_STREQ(a.plot.xVariable->text, "V(2)");
  EXPECT_DOUBLE_EQ(a.plot.xVariable->cachedMin, 1);
  EXPECT_DOUBLE_EQ(a.plot.xVariable->cachedMax, 3);
  ASSERT_EQ(a.y().traceCount, 1);
  EXPECT_NE(a.y().traces[0], old);
  EXPECT_STREQ(a.y().traces[0]->text, "V(1)");
}

// A trace text that no longer compiles (here a column the data lack) must
// not lose the traces: they are rebuilt aside and swapped in only when every
// text compiled, and the command is refused.
TEST(XAxisVariable, ATextThatNoLongerCompilesKeepsTheOldTracesAndFails) {
  RecordingHost host;
  AxisPlot a("V(1) V(2)");
  ASSERT_EQ(a.y().traceCount, 2);
  PlotTrace* first = a.y().traces[0];
  PlotTrace* second = a.y().traces[1];
  // The trace owns its text as heap memory released with free, so the old text is freed first and
  // the replacement is a heap copy, not a literal.
  std::free(second->text);
  second->text = PlotStrDup("V(99)");
  PlotTrace* xVariable = a.plot.xVariable;

  // V(2) is itself a valid x variable; the refusal comes from the trace V(99). V(1) would still
  // compile, yet it is not replaced either: the swap covers all traces or none.
  EXPECT_EQ(XAxisSetVariable("V(2)", 0), 0);
  EXPECT_EQ(a.plot.xVariable, xVariable);
  EXPECT_STREQ(a.plot.xVariable->text, "TIME");
  ASSERT_EQ(a.y().traceCount, 2);
  EXPECT_EQ(a.y().traces[0], first);
  EXPECT_EQ(a.y().traces[1], second);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Zovad internal error: code 0010\n");

  // The rebuild called on its own gives the same guarantee, without a change of x variable.
  EXPECT_EQ(PlotReevaluateTraces(0), 0);
  EXPECT_EQ(a.y().traces[0], first);
  EXPECT_EQ(a.y().traces[1], second);
}

TEST(ReevaluateTraces, RebuildsFromTextsAndRevertsALogAxisHoldingZero) {
  RecordingHost host;
  AxisPlot a("V(1) V(2)");
  // The range checked spans both traces: -1 from V(1) and 3 from V(2). Unlike the axis commands,
  // which refuse, the rebuild succeeds and gives up the logarithmic scale.
  a.y().logScale = 1;
  ASSERT_EQ(PlotReevaluateTraces(0), 1);
  ASSERT_EQ(a.y().traceCount, 2);
  EXPECT_STREQ(a.y().traces[0]->text, "V(1)");
  EXPECT_STREQ(a.y().traces[1]->text, "V(2)");
  EXPECT_EQ(a.y().logScale, 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Y range values (-1,3) include 0 -- reverting to linear scale.");
}

TEST(YAxisCommands, RangesScaleAddAndDelete) {
  RecordingHost host;
  AxisPlot a("V(1)");
  PlotAxis& y = a.y();
  y.logScale = 1;
  EXPECT_EQ(YAxisSetRange(-1, 5, ' '), 0);
  EXPECT_EQ(YAxisAutoRange(), 0);  // its data reach from -1 to 1
  // Only the bounds given are checked for zero, so 0.5 .. 5 is accepted although V(1) reaches down
  // to -1.
  EXPECT_EQ(YAxisSetRange(0.5, 5, 'V'), 1);
  EXPECT_EQ(y.rangeMode, kRangeManual);
  EXPECT_EQ(y.unit, 'V');
  EXPECT_EQ(YAxisAutoRange(), 0);
  EXPECT_EQ(y.rangeMode, kRangeManual);
  y.logScale = 0;
  EXPECT_EQ(YAxisAutoRange(), 1);
  EXPECT_EQ(YAxisSetLog(1), 0);
  EXPECT_EQ(y.logScale, 0);
  // Four refusals so far: the range from -1, the automatic range twice, and the logarithmic scale.
  ASSERT_EQ(host.boxes.size(), 4u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Range values must not include 0");
  EXPECT_EQ(host.boxes[1], "Kestrava|Range value (-1,1) includes 0");
  EXPECT_EQ(host.boxes[3], "Kestrava|Range value (-1,1) includes 0");

  YAxisAdd();
  YAxisAdd();
  // Each added axis becomes the current one, hence index 2 after two additions.
  ASSERT_EQ(a.plot.yAxisCount, 3);
  EXPECT_EQ(a.plot.currentYAxis, 2);
  EXPECT_EQ(a.y(2).rangeMode, kRangeNone);
  EXPECT_EQ(a.y(2).savedRangeMode, kRangeAuto);
  EXPECT_EQ(YAxisAutoRange(), 1);  // no traces: no range
  EXPECT_EQ(a.y(2).rangeMode, kRangeNone);
  YAxisAdd();  // a plot has three y axes at most
  EXPECT_EQ(a.plot.yAxisCount, 3);
  PlotAxis* third = a.plot.yAxes[2];
  // Deleting the middle axis moves the third into slot 1 and clears slot 2. The current index
  // stays 1 and now means the moved axis; deleting that one, the last in the array, brings the
  // index back to 0.
  a.plot.currentYAxis = 1;
  YAxisDelete();
  ASSERT_EQ(a.plot.yAxisCount, 2);
  EXPECT_EQ(a.plot.yAxes[1], third);
  EXPECT_EQ(a.plot.yAxes[2], nullptr);
  EXPECT_EQ(a.plot.currentYAxis, 1);
  YAxisDelete();
  EXPECT_EQ(a.plot.yAxisCount, 1);
  EXPECT_EQ(a.plot.currentYAxis, 0);
  EXPECT_EQ(a.y().traceCount, 1);
}

}  // namespace axis_commands_test
}  // namespace
