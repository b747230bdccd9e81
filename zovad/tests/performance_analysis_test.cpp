// The performance analysis over hand-made sections: the title and the
// sorted section values of each kind (worked by hand from the section
// titles), the refusals with their texts, the goal-function trace
// evaluated per section into the slot of its section, and the way back to
// the x axis shown before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/histogram.h"
#include "plot/model/plot_memory.h"
#include "plot/model/x_axis_data.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_add.h"
#include "zovad/data/goal_expression.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace performance_analysis_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;

// Three transient sections of V(out) = scale * (0, 1, 2, 3) over x 0..3.
std::vector<HandSection> Sections(const std::vector<double>& scales) {
  std::vector<HandSection> sections;
  for (double scale : scales) {
    HandSection s;
    s.x = {0, 1, 2, 3};
    s.columns.push_back({{"V(out)"}, {0, scale, 2 * scale, 3 * scale}, {}});
    sections.push_back(s);
  }
  return sections;
}

class Performance : public ::testing::Test {
 protected:
  Performance() : hand(Sections({10, 20, 30})) {
    EXPECT_EQ(GoalFunctionsRead(nullptr, "test", "peak(1) = y1 {1|sfmax!1}\n", nullptr, nullptr), 0);
  }
  void Titles(const std::vector<std::string>& subtitles, const std::vector<double>& temperatures = {}) {
    for (std::size_t i = 0; i < subtitles.size(); ++i) hand.doc.sections[i]->subtitle = subtitles[i];
    for (std::size_t i = 0; i < temperatures.size(); ++i) hand.doc.sections[i]->temperature = temperatures[i];
  }
  RecordingHost host;
  goaltest::ContextInSlot context;
  HandDocument hand;
};

TEST_F(Performance, TheKindTitleAndValuesComeFromTheSections) {
  struct Case {
    std::vector<std::string> subtitles;
    std::vector<double> temperatures;
    std::string title;
    int kind;
    double first, last;
    int answer;
  };
  const Case cases[] = {
      {{"Step param RVAL =    5.0000E+03", "Step param RVAL =    1.0000E+03", "Step param RVAL =    2.0000E+03"},
       {}, "RVAL", kPerformanceStep, 1000, 5000, 1},
      {{"Step R R1 = 2", "Step R R1 = 4", "Step R R1 = 3"}, {}, "R(R1)", kPerformanceStep, 2, 4, 1},
      {{"Step param A = 1", "Step param B = 2", "Step param A = 3"}, {}, "Section Number",
       kPerformanceSectionNumber, 1, 3, -1},
      {{"", "", ""}, {27, 50, 27}, "Temperature", kPerformanceTemperature, 27, 50, 1},
      {{"Monte Carlo NOMINAL", "Monte Carlo Pass 2", "Monte Carlo Pass 3"}, {}, "Histogram",
       kPerformanceMonteCarlo, 1, 3, 1},
      {{"", "", ""}, {}, "Section Number", kPerformanceSectionNumber, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Titles(c.subtitles, c.temperatures.empty() ? std::vector<double>{0, 0, 0} : c.temperatures);
    TracePlot plot(hand.doc);
    std::string title;
    int kind = 0;
    double first = 0, last = 0;
    EXPECT_EQ(PerformanceAnalysisStart(0, 1, 2, &title, &kind, &first, &last), c.answer);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  EXPECT_TRUE(host.boxes.empty());  // the query shows nothing
}

TEST_F(Performance, RefusalsLeaveThePlotAsItWas) {
  struct Case {
    std::vector<std::string> subtitles;
    std::vector<double> temperatures;
    bool goalFunctions;
    const char* message;
  };
  const Case cases[] = {
      {{"Step param R = 1", "Step param R = 2", "Step param R = 3"}, {27, 50, 27}, true,
       "Temperature changes and .STEP changes not allowed for Performance Analysis"},
      {{"", "", ""}, {}, false, "Error: no Goal Functions are defined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host.boxes.clear();
    Titles(c.subtitles, c.temperatures.empty() ? std::vector<double>{0, 0, 0} : c.temperatures);
    goaltest::ContextInSlot empty;
    if (c.goalFunctions) {
      ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "peak(1) = y1 {1|sfmax!1}\n", nullptr, nullptr), 0);
    }
    TracePlot plot(hand.doc);
    EXPECT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], std::string("Kestrava|") + c.message);
    EXPECT_EQ(plot.plot->xAxis->performance, 0);
    EXPECT_STREQ(plot.plot->xVariable->text, "TIME");
  }
  // One section: refused before anything else.
  HandDocument one(Sections({1}));
  TracePlot plot(one.doc);
  host.boxes.clear();
  EXPECT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Kestrava|More than one data section is required for Performance Analysis"});
}

TEST_F(Performance, AWindowOverOneValuePerSectionStartsInPerformanceAnalysis) {
  // Sections of one row each (an operating point per temperature) call
  // for it; sections of four rows do not.
  std::vector<HandSection> single;
  for (double v : {1.0, 2.0, 3.0}) {
    HandSection s;
    s.x = {0};
    s.columns.push_back({{"V(out)"}, {v}, {}});
    single.push_back(s);
  }
  HandDocument points(single);
  for (std::size_t i = 0; i < 3; ++i) points.doc.sections[i]->temperature = 20.0 + 10.0 * static_cast<double>(i);
  {
    TracePlot plot(points.doc);
    EXPECT_EQ(PerformanceAnalysisAtStartUp(), 1);
    EXPECT_EQ(plot.plot->xAxis->performance, 1);
    EXPECT_STREQ(plot.plot->xVariable->text, "Temperature");
  }
  Titles({"", "", ""}, {27, 50, 75});
  TracePlot plot(hand.doc);
  EXPECT_EQ(PerformanceAnalysisAtStartUp(), 0);
  EXPECT_EQ(plot.plot->xAxis->performance, 0);
  EXPECT_STREQ(plot.plot->xVariable->text, "TIME");
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Performance, AGoalFunctionTraceHasOneValuePerSectionInItsSlot) {
  Titles({"Step param RVAL = 5000", "Step param RVAL = 1000", "Step param RVAL = 2000"});
  TracePlot plot(hand.doc);
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  Plot& p = *plot.plot;
  EXPECT_EQ(p.xAxis->performance, 1);
  EXPECT_STREQ(p.xVariable->text, "RVAL");
  EXPECT_EQ(p.xVariable->kind, 3);
  const XAxisData& x = *AxisXData(p.xAxis);
  ASSERT_EQ(x.xInUse, x.sectionValues);
  EXPECT_EQ(x.sectionValues->values, (std::vector<double>{1000, 2000, 5000}));
  EXPECT_EQ(std::vector<int>(x.sectionIndexes, x.sectionIndexes + 3), (std::vector<int>{1, 2, 0}));
  ASSERT_NE(p.linkedPlots[0], nullptr);
  EXPECT_STREQ(p.linkedPlots[0]->xVariable->text, "TIME");

  // The peak of each section's V(out): 3 x its scale, in the slot of its
  // section (RVAL 1000 is the second section's, scale 20).
  const std::vector<PlotTrace*> traces = plot.Parse("peak(V(out))");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0]->kind, 3);
  EXPECT_EQ(traces[0]->codeListCount, 3);
  ASSERT_NE(TraceComputeValues(traces[0], nullptr, 0, 0), nullptr);
  EXPECT_EQ(traces[0]->values.Widened(3), (std::vector<double>{60, 90, 30}));
  // A plain variable is no goal-function trace here.
  EXPECT_TRUE(plot.Parse("V(out)").empty());

  PerformanceAnalysisEnd();
  Plot& back = *plot.plot;
  EXPECT_EQ(back.xAxis->performance, 0);
  EXPECT_STREQ(back.xVariable->text, "TIME");
  EXPECT_EQ(back.xVariable->kind, 1);
  EXPECT_EQ(back.xVariable->pointCount, 4);
  EXPECT_EQ(back.linkedPlots[0], nullptr);
  EXPECT_EQ(AxisXData(back.xAxis)->xInUse, AxisXData(back.xAxis)->xSaved);
  EXPECT_EQ(AxisXData(back.xAxis)->sectionValues, nullptr);
  EXPECT_TRUE(host.boxes.empty());
}

// A goal-function expression evaluated once on a plot showing a step
// analysis runs along the sweep (time 0, 1, 2, 3), not along the step
// values: the time of the peak of V(out) = scale (0, 1, 2, 3) is 3 in
// every section (by hand). With a goal-result plot kept from before the
// analysis, its x axis is the one used, and the new goal-result plot
// carries it on (its x variable is the sweep's, not the step parameter).
TEST_F(Performance, AGoalExpressionOnAPerformancePlotRunsAlongTheSweep) {
  ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "peakat(1) = x1 {1|sfmax!1}\n", nullptr, nullptr), 0);
  Titles({"Step param RVAL = 5000", "Step param RVAL = 1000", "Step param RVAL = 2000"});
  TracePlot plot(hand.doc);
  std::string display;
  CurrentPlotData()->displayEval = 1;
  EXPECT_EQ(GoalExprEvaluate("peakat(V(out))", &display, 1), 3);
  Plot& p = *plot.plot;
  ASSERT_NE(p.linkedPlots[1], nullptr);
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(p.xAxis->performance, 1);
  EXPECT_EQ(GoalExprEvaluate("peakat(V(out))", &display, 1), 3);
  ASSERT_NE(p.linkedPlots[1], nullptr);
  EXPECT_STREQ(p.linkedPlots[1]->xVariable->text, "TIME");
  EXPECT_EQ(p.linkedPlots[1]->xAxis->performance, 0);
  // Without a goal-result plot the analysis's own x axis gives its saved
  // x data, the sweep's.
  CurrentPlotData()->displayEval = 0;
  EXPECT_EQ(GoalExprEvaluate("peakat(V(out))", &display, 1), 3);
  EXPECT_EQ(p.linkedPlots[1], nullptr);
  EXPECT_EQ(GoalExprEvaluate("peakat(V(out))", &display, 1), 3);
  PerformanceAnalysisEnd();
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Performance, FailedSearchesAreCountedAndTooFewAbort) {
  Titles({"Step param R = 1", "Step param R = 2", "Step param R = 3"});
  ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "high(1) = x1 {1|sfle(65)!1}\n", nullptr, nullptr), 0);
  TracePlot plot(hand.doc);
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  // Level 65 is crossed only by the third section (0..90): one success.
  std::vector<PlotTrace*> traces = plot.Parse("high(V(out))");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(TraceComputeValues(traces[0], nullptr, 0, 0), nullptr);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Kestrava|1 goal function searches succeeded, aborting high(V(out))"});
  // Level 35 is crossed by the second and third (the first ends at 30): one point is missing.
  host.boxes.clear();
  ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "mid(1) = x1 {1|sfle(35)!1}\n", nullptr, nullptr), 0);
  traces = plot.Parse("mid(V(out))");
  ASSERT_EQ(traces.size(), 1u);
  ASSERT_NE(TraceComputeValues(traces[0], nullptr, 0, 0), nullptr);
  EXPECT_EQ(traces[0]->values[0], 1e31);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Kestrava|1 point is missing from mid(V(out)) due to goal function search failure"});
  PerformanceAnalysisEnd();
}

// The count of missing points is said even by a quiet evaluation (an
// auto-update or a Fourier rebuild); only the one-point wording needs a
// loud one. Four sections of V(out) = scale * (0, 1, 2, 3), scales 10..40,
// end at 30, 60, 90, 120: level 75 is crossed by the last two (two points
// missing), level 35 by the last three (one point missing).
TEST_F(Performance, MissingPointsAreCountedAlsoWhenQuiet) {
  HandDocument four(Sections({10, 20, 30, 40}));
  for (int i = 0; i < 4; ++i) four.doc.sections[i]->subtitle = "Step param R = " + std::to_string(i + 1);
  ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "upper(1) = x1 {1|sfle(75)!1}\nmid(1) = x1 {1|sfle(35)!1}\n",
                              nullptr, nullptr),
            0);
  TracePlot plot(four.doc);
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  const struct {
    const char* text;
    int quiet;
    const char* box;
  } cases[] = {
      {"upper(V(out))", 0, "Kestrava|2 points are missing from upper(V(out)) due to goal function search failures"},
      {"upper(V(out))", 1, "Kestrava|2 points are missing from upper(V(out)) due to goal function search failures"},
      {"mid(V(out))", 0, "Kestrava|1 point is missing from mid(V(out)) due to goal function search failure"},
      {"mid(V(out))", 1, "Kestrava|1 points are missing from mid(V(out)) due to goal function search failures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.quiet ? " quiet" : ""));
    host.boxes.clear();
    const std::vector<PlotTrace*> traces = plot.Parse(c.text);
    ASSERT_EQ(traces.size(), 1u);
    ASSERT_NE(TraceComputeValues(traces[0], nullptr, 0, c.quiet), nullptr);
    EXPECT_EQ(host.boxes, std::vector<std::string>{c.box});
  }
  PerformanceAnalysisEnd();
}

TEST_F(Performance, MonteCarloPassesGiveAHistogramOfTheGoalValues) {
  Titles({"Monte Carlo NOMINAL", "Monte Carlo Pass 2", "Monte Carlo Pass 3"});
  TracePlot plot(hand.doc);
  CurrentPlotData()->histDivisions = 3;
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  Plot& p = *plot.plot;
  EXPECT_EQ(p.xAxis->xMode, kXModeHistogram);
  EXPECT_EQ(p.yAxes[0]->xMode, kXModeHistogram);
  EXPECT_STREQ(p.xVariable->text, "Histogram");
  const std::vector<PlotTrace*> traces = plot.Parse("peak(V(out))");
  ASSERT_EQ(traces.size(), 1u);
  ASSERT_NE(TraceComputeValues(traces[0], nullptr, 0, 0), nullptr);
  // The peaks 30, 60, 90 in three bins, one each; the x variable shows the
  // trace's histogram under the trace's text.
  ASSERT_NE(traces[0]->histogram, nullptr);
  EXPECT_EQ(p.xVariable->histogram, traces[0]->histogram);
  EXPECT_EQ(traces[0]->histogram->samples, 3);
  EXPECT_EQ(traces[0]->histogram->counts, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_STREQ(p.xVariable->text, "peak(V(out))");
  // Computed again: a new histogram in place of the old one.
  ASSERT_NE(TraceComputeValues(traces[0], nullptr, 0, 0), nullptr);
  EXPECT_EQ(p.xVariable->histogram, traces[0]->histogram);
  EXPECT_TRUE(host.boxes.empty());
}

// A histogram axis replaces its traces on each add. Cursors on the trace
// it frees must not keep its index or values: after the add each cursor
// is either on no analog trace or on a trace of the plot, reading that
// trace's bars. (Kept as they were, they would be counted one further,
// behind the only trace, with the freed values.)
TEST_F(Performance, CursorsLetGoOfTheTracesAHistogramAxisReplaces) {
  Titles({"Monte Carlo NOMINAL", "Monte Carlo Pass 2", "Monte Carlo Pass 3"});
  TracePlot plot(hand.doc);
  CurrentPlotData()->histDivisions = 3;
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  Plot& p = *plot.plot;
  ASSERT_EQ(TraceAdd(0, "peak(V(out))", 0, 0, 0), 0);
  ASSERT_EQ(PlotTraceTotal(&p), 1);
  CurrentPlotData()->cursorsOn = 1;
  for (CursorRecord& c : g_plotCurrent.cursors->cursors) {
    c.analogOn = 1;
    c.analogPlot = 0;
    c.analogTrace = 0;
    c.yValues = p.yAxes[0]->traces[0]->histogram->binPercent.front().data();
  }
  ASSERT_EQ(TraceAdd(0, "peak(V(out))", 0, 0, 0), 0);
  ASSERT_EQ(PlotTraceTotal(&p), 1);
  for (const CursorRecord& c : g_plotCurrent.cursors->cursors) {
    if (!c.analogOn) {
      EXPECT_EQ(c.yValues, nullptr);
      continue;
    }
    ASSERT_LT(c.analogTrace, PlotTraceTotal(&p));
    // On a histogram axis a cursor reads the bars' shares.
    const Histogram* h = PlotTraceAt(&p, c.analogTrace)->histogram;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(c.yValues, h->binPercent.front().data());
  }
  CurrentPlotData()->cursorsOn = 0;
}

TEST_F(Performance, MonteCarloWithStepsWarnsAndStepsWin) {
  Titles({"Step param R = 1;   Monte Carlo NOMINAL", "Step param R = 2;   Monte Carlo Pass 2",
          "Step param R = 3;   Monte Carlo Pass 3"});
  TracePlot plot(hand.doc);
  std::string title;
  int kind = 0;
  EXPECT_EQ(PerformanceAnalysisStart(0, 1, 2, &title, &kind, nullptr, nullptr), -1);  // two of them vary
  EXPECT_EQ(title, "R");
  EXPECT_EQ(kind, kPerformanceStep);
  ASSERT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Kestrava|Using only Monte Carlo NOMINAL values"});
  EXPECT_EQ(AxisXData(plot.plot->xAxis)->sectionValues->values, (std::vector<double>{1, 2, 3}));
  PerformanceAnalysisEnd();
}

// A plot in a headless window whose group holds traces: the analysis gets
// a plot of its own after the group, and the way back deletes it and leaves
// the group as it was.
TEST_F(Performance, AGroupWithTracesGetsANewPlotThatTheWayBackDeletes) {
  Titles({"Step param RVAL = 5000", "Step param RVAL = 1000", "Step param RVAL = 2000"});
  kstv::display::StartDisplay();
  CDisplayOptions options;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KstvPerformanceView";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("KstvPerformanceView", "view", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                           nullptr);
  host.mainWindow = host.viewWindow = hwnd;
  host.options = &options;
  g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
  SetCurrentDocument(&hand.doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(hand.doc, 0, true);
  ASSERT_NE(plot, nullptr);
  ASSERT_NE(plot->window, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(out)", 0, 0, 0), 0);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 3);

  ASSERT_EQ(PerformanceAnalysisStart(0, 0, 0, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(data.plotCount, 2);
  Plot* added = data.plots[1];
  EXPECT_EQ(added->fromPerformance, 1);
  EXPECT_NE(added->xAxis, plot->xAxis);
  EXPECT_EQ(added->xAxis->performance, 1);
  EXPECT_STREQ(added->xVariable->text, "RVAL");
  ASSERT_NE(added->linkedPlots[0], nullptr);
  EXPECT_STREQ(added->linkedPlots[0]->xVariable->text, "TIME");
  EXPECT_EQ(plot->xAxis->performance, 0);
  EXPECT_EQ(plot->yAxes[0]->traceCount, 3);

  PerformanceAnalysisEnd();
  EXPECT_EQ(data.plotCount, 1);
  EXPECT_EQ(data.plots[0], plot);
  EXPECT_EQ(plot->xAxis->performance, 0);
  EXPECT_EQ(plot->yAxes[0]->traceCount, 3);
  EXPECT_STREQ(plot->xVariable->text, "TIME");
  EXPECT_TRUE(host.boxes.empty());

  PlotFree(plot);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  DestroyWindow(hwnd);
}

TEST_F(Performance, NoStorageForTheCopiesChangesNothing) {
  Titles({"Step param R = 1", "Step param R = 2", "Step param R = 3"});
  TracePlot plot(hand.doc);
  PlotFailAllocationAfter(0);
  EXPECT_EQ(PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr), 0);
  PlotFailAllocationAfter(-1);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Kestrava|Insufficient memory for Performance Analysis"});
  EXPECT_EQ(plot.plot->xAxis->performance, 0);
  EXPECT_STREQ(plot.plot->xVariable->text, "TIME");
  EXPECT_EQ(plot.plot->linkedPlots[0], nullptr);
}

}  // namespace performance_analysis_test
}  // namespace
