// Adding traces to a windowless plot over hand-made sections: the trace
// limit keeps a section group's named member, traces go in front of the
// selection and "#n" references follow the traces they name, a logarithmic
// axis refuses a trace that would put 0 into its range, and the filter of
// trace texts sorts out the expressions that do not parse. Trace
// references themselves are checked on texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/model/plot_records.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_refs.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace trace_add_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::ThreeVoltageSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;

std::string Text(const PlotTrace* t) { return t && t->text ? t->text : ""; }

char* Owned(const char* text) {
  auto* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

TEST(TraceRefs, FindAndRenumber) {
  EXPECT_EQ(TraceRefFind("#2+#12", 2, 0), 1);
  EXPECT_EQ(TraceRefFind("#2+#12", 1, 0), 0);
  EXPECT_EQ(TraceRefFind("#2+#12", 12, 0), 1);
  EXPECT_EQ(TraceRefFind("#2+#12", 2, 1), 0);  // position 0 masked
  EXPECT_EQ(TraceRefFind("a#2", 2, 0), 0);     // inside a word: no reference
  EXPECT_EQ(TraceRefFind("##2", 2, 0), 0);     // a digital reference
  EXPECT_EQ(TraceRefFind(nullptr, 2, 0), 0);

  const struct {
    const char* text;
    int n, m;
    std::uint64_t mask;
    const char* expected;
    std::uint64_t maskAfter;
  } cases[] = {
      {"#1+#3*#4", 2, -1, 0, "#1+#2*#3", 0},     // above 2 goes down by one
      {"#2+#2", 2, 5, 0, "#5+#5", 3},            // both references, both bits
      {"#2+#2", 2, 5, 1, "#2+#5", 3},            // the first was changed before
      {"#9-1", 9, 10, 0, "#10-1", 1},            // a digit more
      {"V(1)", 1, 2, 0, "V(1)", 0},              // no reference
      {"x_#2 + ##2", 2, 3, 0, "x_#2 + ##2", 0},  // neither is a trace reference
  };
  for (const auto& c : cases) {
    char* text = Owned(c.text);
    std::uint64_t mask = c.mask;
    ASSERT_EQ(TraceRefRenumber(&text, c.n, c.m, &mask), 1);
    EXPECT_STREQ(text, c.expected) << c.text;
    EXPECT_EQ(mask, c.maskAfter) << c.text;
    std::free(text);
  }
}

class TraceAddTest : public ::testing::Test {
 protected:
  RecordingHost host;
};

TEST_F(TraceAddTest, TheLimitKeepsTheNamedMemberOfTheLastGroup) {
  HandDocument hand({ThreeVoltageSection(1), ThreeVoltageSection(2), ThreeVoltageSection(3), ThreeVoltageSection(4)});
  TracePlot plot(hand.doc);
  ASSERT_NE(plot.plot, nullptr);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(2)", 0, 1, 0), 0);  // one trace of four sections
  ASSERT_EQ(y.traceCount, 1);
  CurrentPlotData()->maxTracesPerAxis = 3;  // 2 places left
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 1), 0);
  ASSERT_EQ(y.traceCount, 3);
  EXPECT_EQ(Text(y.traces[1]), "");
  EXPECT_EQ(Text(y.traces[2]), "V(1)");
  EXPECT_EQ(y.traces[2]->linkFlag, 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Only 3 traces allowed per plot.  Rest traces are ignored.");
  // The values of the kept traces are computed: section 1 and 2 of V(1).
  ASSERT_NE(y.traces[2]->values, nullptr);
  EXPECT_EQ(y.traces[2]->values[3], 8);
}

TEST_F(TraceAddTest, NewTracesGoInFrontOfTheSelectionAndReferencesFollow) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "#2+1", 0, 0, 0), 0) << (host.boxes.empty() ? "" : host.boxes[0]);
  ASSERT_EQ(y.traceCount, 3);
  EXPECT_EQ(y.traces[2]->values[0], 3);  // #2 is V(2)
  y.traces[1]->selected = 1;
  ASSERT_EQ(TraceAdd(0, "V(3)", 0, 0, 0), 0);
  ASSERT_EQ(y.traceCount, 4);
  EXPECT_EQ(Text(y.traces[0]), "V(1)");
  EXPECT_EQ(Text(y.traces[1]), "V(3)");
  EXPECT_EQ(Text(y.traces[2]), "V(2)");
  EXPECT_EQ(Text(y.traces[3]), "#3+1");  // still names V(2)
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
}

// A cursor counts its trace over the plot's y axes: traces put in front of
// it move it on by their number, so that it stays on its trace; cursors in
// front of the insertion point, on another plot, or while the cursors are
// off keep their numbers. The plot has no digital part.
TEST_F(TraceAddTest, CursorsFollowTheirTracesWhenTracesGoInFrontOfThem) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  CursorRecord* c = g_plotCurrent.cursors->cursors;
  const auto onTrace = [&](int k) {
    const PlotTrace* t = PlotTraceAt(plot.plot, c[k].analogTrace);
    return Text(t);
  };
  for (int k = 0; k < 2; ++k) {
    c[k].analogOn = 1;
    c[k].analogPlot = 0;
  }
  c[0].analogTrace = 1;  // V(2)
  c[1].analogTrace = 0;  // V(1)
  // Off: nothing follows (the cursors are placed again when switched on).
  y.traces[1]->selected = 1;
  ASSERT_EQ(TraceAdd(0, "V(3)", 0, 0, 0), 0);  // V(1) V(3) V(2)
  EXPECT_EQ(c[0].analogTrace, 1);
  EXPECT_EQ(c[1].analogTrace, 0);
  c[0].analogTrace = 2;  // V(2) again
  CurrentPlotData()->cursorsOn = 1;
  // Two traces in front of the selected V(2), where cursor 1 stands.
  ASSERT_EQ(TraceAdd(0, "V(1)+1 V(2)+1", 0, 0, 0), 0);  // V(1) V(3) V(1)+1 V(2)+1 V(2)
  ASSERT_EQ(y.traceCount, 5);
  EXPECT_EQ(c[0].analogTrace, 4);
  EXPECT_EQ(onTrace(0), "V(2)");
  EXPECT_EQ(onTrace(1), "V(1)");
  // A cursor on another plot keeps its number.
  for (int k = 0; k < y.traceCount; ++k) y.traces[k]->selected = 0;
  y.traces[0]->selected = 1;
  c[1].analogPlot = 1;
  ASSERT_EQ(TraceAdd(0, "V(3)+1", 0, 0, 0), 0);  // V(3)+1 V(1) V(3) V(1)+1 V(2)+1 V(2)
  EXPECT_EQ(c[0].analogTrace, 5);
  EXPECT_EQ(onTrace(0), "V(2)");
  EXPECT_EQ(c[1].analogTrace, 0);
  // In front of the selected V(1), where cursor 2 now stands.
  c[1].analogPlot = 0;
  c[1].analogTrace = 1;
  ASSERT_EQ(TraceAdd(0, "V(3)+2", 0, 0, 0), 0);
  EXPECT_EQ(c[1].analogTrace, 2);
  EXPECT_EQ(onTrace(1), "V(1)");
  EXPECT_EQ(onTrace(0), "V(2)");
  // Appended behind every cursor: nothing moves.
  y.traces[2]->selected = 0;
  ASSERT_EQ(TraceAdd(0, "V(3)+3", 0, 0, 0), 0);
  EXPECT_EQ(c[0].analogTrace, 6);
  EXPECT_EQ(c[1].analogTrace, 2);
  CurrentPlotData()->cursorsOn = 0;
}

// Traces appended to the first y axis move the traces of the second one on
// in the plot's count: V(1) V(2) | V(3) becomes V(1) V(2) V(1)+1 | V(3).
TEST_F(TraceAddTest, CursorsOnALaterYAxisFollowTheirTraces) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  YAxisAdd();
  ASSERT_EQ(plot.plot->yAxisCount, 2);
  ASSERT_EQ(TraceAdd(0, "V(3)", 0, 0, 0), 0);
  ASSERT_EQ(plot.plot->yAxes[1]->traceCount, 1);
  CurrentPlotData()->cursorsOn = 1;
  CursorRecord& c = g_plotCurrent.cursors->cursors[0];
  c.analogOn = 1;
  c.analogPlot = 0;
  c.analogTrace = 2;  // V(3)
  c.yAxisIndex = 1;
  plot.plot->currentYAxis = 0;
  ASSERT_EQ(TraceAdd(0, "V(1)+1", 0, 0, 0), 0);
  EXPECT_EQ(c.analogTrace, 3);
  EXPECT_EQ(Text(PlotTraceAt(plot.plot, c.analogTrace)), "V(3)");
  EXPECT_EQ(c.yAxisIndex, 1);
  CurrentPlotData()->cursorsOn = 0;
}

TEST_F(TraceAddTest, ALogarithmicAxisRefusesATraceThroughZero) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  y.logScale = 1;
  y.rangeMode = kRangeAuto;
  EXPECT_EQ(TraceAdd(0, "V(1)-2", 0, 0, 0), -1);
  EXPECT_EQ(y.traceCount, 1);
  EXPECT_EQ(y.logScale, 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  // Trace 2 of the plot; the axis range with it: -1 .. 4.
  EXPECT_EQ(host.boxes[0], "Kestrava|New trace (#2) would make y-axis range (-1,4) which includes 0");
  // A refused text changes nothing.
  EXPECT_EQ(TraceAdd(0, "V(1", 0, 0, 0), -1);
  EXPECT_EQ(y.traceCount, 1);
}

// A trace that keeps the range away from 0 is taken: V(1) = 1..4 and
// V(1)+1 = 2..5 make the axis 1..5.
TEST_F(TraceAddTest, ALogarithmicAxisTakesAPositiveTrace) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  y.logScale = 1;
  y.rangeMode = kRangeAuto;
  EXPECT_EQ(TraceAdd(0, "V(1)+1", 0, 0, 0), 0);
  EXPECT_EQ(y.traceCount, 2);
  EXPECT_EQ(y.logScale, 1);
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
}

// The full ranges (the bounds of zooming out, panning and the scroll
// bars) take in each new trace: V(1) = 1..4 first, then V(3) = 3, 6, 9, 12
// widens the y axis's to 1..12; x stays the sweep's 0..3.
TEST_F(TraceAddTest, TheFullRangesTakeInTheNewTraces) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  EXPECT_EQ(y.fullMin, 1);
  EXPECT_EQ(y.fullMax, 4);
  ASSERT_EQ(TraceAdd(0, "V(3)", 0, 0, 0), 0);
  EXPECT_EQ(y.fullMin, 1);
  EXPECT_EQ(y.fullMax, 12);
  EXPECT_EQ(plot.plot->xAxis->fullMin, 0);
  EXPECT_EQ(plot.plot->xAxis->fullMax, 3);
}

TEST_F(TraceAddTest, TheFilterTakesOutWhatDoesNotParse) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  std::string longValid = "V(1)";
  while (longValid.size() < 200) longValid += "+V(1)";
  std::string list = "V(1)\tV(9) V(2)!" + longValid + " (V(3) V(3)";
  int invalid = 0;
  const std::string out = TraceTextsFilterInvalid(&list, &invalid);
  EXPECT_EQ(invalid, 2);
  EXPECT_EQ(out, " V(9) (V(3)");
  EXPECT_EQ(list, "V(1) V(2)!" + longValid + " V(3)");
}

// V(1) over four sections onto an empty logarithmic axis: sections 1 and
// 2 (1..4, 2..8) go in, section 3 (-1, 0, 1, 1) crosses 0 and is taken
// back with section 4. The kept section 2 then carries the group's text, so
// the group keeps its named member. The axis range with section 3 is its
// traces' -1 .. 8, trace 3 of the plot.
TEST_F(TraceAddTest, ALogarithmicRefusalLeavesTheGroupItsName) {
  HandSection crossing = ThreeVoltageSection(1);
  crossing.columns[0].re = {-1, 0, 1, 1};
  HandDocument hand({ThreeVoltageSection(1), ThreeVoltageSection(2), crossing, ThreeVoltageSection(4)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  y.logScale = 1;
  EXPECT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ASSERT_EQ(y.traceCount, 2);
  EXPECT_EQ(Text(y.traces[0]), "");
  EXPECT_EQ(Text(y.traces[1]), "V(1)");
  EXPECT_EQ(y.logScale, 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|New trace (#3) would make y-axis range (-1,8) which includes 0");
}

}  // namespace trace_add_test
}  // namespace
