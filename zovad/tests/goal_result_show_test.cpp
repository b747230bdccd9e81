// The goal-result plot of an evaluation and its showing: kept on the
// current plot only with displayEval on; shown in a new plot after the
// group when the current plot is in use, in the current plot (reset)
// otherwise, with a mark label per mark and "name = value" near the top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/labels.h"
#include "zovad/app/goal_result_show.h"
#include "zovad/app/trace_add.h"
#include "zovad/data/goal_expression.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace goal_result_show_test {

using tracetest::HandDocument;
using tracetest::HandSection;

// V(1) = x^2 at x = 0, 1, ..., 10.
HandSection Square() {
  HandSection s;
  tracetest::HandColumn v{{"V(1)"}, {}, {}};
  for (int i = 0; i <= 10; ++i) {
    s.x.push_back(i);
    v.re.push_back(i * i);
  }
  s.columns.push_back(v);
  return s;
}

// A plot in a headless window over Square, with "span" marking x = 2 and
// x = 8 (P1 at (2, 4), P2 at (8, 64)) and giving x2 - x1 = 6.
class GoalResultShowing : public ::testing::Test {
 protected:
  GoalResultShowing() : hand({Square()}) {
    EXPECT_EQ(GoalFunctionsRead(nullptr, "test", "span(1) = x2-x1 {1|sfxv(2)!1 sfxv(8)!2}\n", nullptr, nullptr), 0);
    kstv::display::StartDisplay();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvGoalResultView";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvGoalResultView", "view", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                        nullptr);
    host.mainWindow = host.viewWindow = hwnd;
    host.options = &options;
    g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
    SetCurrentDocument(&hand.doc);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    plot = PlotWindowAttachData(hand.doc, 0, true);
  }
  ~GoalResultShowing() override {
    GoalResultTracesFree();
    for (int i = data.plotCount - 1; i >= 0; --i) {
      PlotFree(data.plots[i]);
      data.plots[i] = nullptr;
    }
    data.plotCount = 0;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    SetCurrentDocument(nullptr);
    DestroyWindow(hwnd);
  }

  // The labels of plot index, oldest first.
  std::vector<const PlotLabel*> Labels(int index) const {
    std::vector<const PlotLabel*> found;
    for (const PlotLabel* l = data.labels; l; l = l->next)
      if (l->plot == index) found.insert(found.begin(), l);
    return found;
  }

  // The labels of the show on plot index: the mark labels of P1 and P2
  // (each a text and a leader from the mark), then the result's text.
  void ExpectShown(int index) {
    const Plot& p = *data.plots[index];
    const std::vector<const PlotLabel*> labels = Labels(index);
    ASSERT_EQ(labels.size(), 5u);
    const struct {
      const char* name;
      double x, y;
    } marks[] = {{"P1", 2, 4}, {"P2", 8, 64}};
    for (int m = 0; m < 2; ++m) {
      const PlotLabel& text = *labels[2 * m];
      const PlotLabel& leader = *labels[2 * m + 1];
      EXPECT_EQ(text.kind, kLabelText);
      EXPECT_STREQ(text.text, marks[m].name);
      EXPECT_EQ(leader.kind, kLabelCursorPoint);
      EXPECT_DOUBLE_EQ(leader.x1, marks[m].x);
      EXPECT_DOUBLE_EQ(leader.y1, marks[m].y);
    }
    const PlotLabel& result = *labels[4];
    EXPECT_EQ(result.kind, kLabelText);
    EXPECT_STREQ(result.text, "span(V(1)) = 6");
    // Both axes linear: the middle of the x axis is the mean of its end
    // values; the y value follows the line through the y axis's two ends.
    const PlotAxis& x = *p.xAxis;
    const PlotAxis& y = *p.yAxes[0];
    EXPECT_NEAR(result.x, (x.worldStart + x.worldEnd) / 2, 1e-9);
    const double deviceY = p.analogTop - 2.0 * data.device->charHeight;
    const double expectedY =
        y.worldStart + (deviceY - y.deviceStart) * (y.worldEnd - y.worldStart) / (y.deviceEnd - y.deviceStart);
    EXPECT_NEAR(result.y, expectedY, 1e-9 * (std::abs(y.worldEnd) + std::abs(y.worldStart)));
    EXPECT_GT(deviceY, y.deviceStart);
  }

  tracetest::RecordingHost host;
  goaltest::ContextInSlot context;
  HandDocument hand;
  CDisplayOptions options;
  HWND hwnd = nullptr;
  PlotWindowData data;
  CursorState cursors;
  Plot* plot = nullptr;
};

TEST_F(GoalResultShowing, WithoutDisplayEvalNothingIsKeptNorShown) {
  ASSERT_NE(plot, nullptr);
  std::string display;
  EXPECT_DOUBLE_EQ(GoalExprEvaluate("span(V(1))", &display, 0), 6);
  EXPECT_EQ(plot->linkedPlots[1], nullptr);
  GoalResultShow("span(V(1))", 6, 0);
  EXPECT_EQ(data.plotCount, 1);
  EXPECT_EQ(plot->yAxes[0]->traceCount, 0);
  EXPECT_EQ(data.labels, nullptr);
}

TEST_F(GoalResultShowing, APlotInUseGetsANewPlotAfterItsGroup) {
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  data.displayEval = 1;
  std::string display;
  EXPECT_DOUBLE_EQ(GoalExprEvaluate("span(V(1))", &display, 0), 6);
  // A second evaluation replaces the goal-result plot of the first.
  EXPECT_DOUBLE_EQ(GoalExprEvaluate("span(V(1))", &display, 0), 6);
  Plot* result = plot->linkedPlots[1];
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result->xAxis, plot->xAxis);
  EXPECT_NE(result->xVariable, plot->xVariable);
  ASSERT_EQ(result->yAxes[0]->traceCount, 1);
  EXPECT_EQ(result->yAxes[0]->traces[0]->markCount, 2);

  GoalResultShow(display.c_str(), 6, 0);
  ASSERT_EQ(data.plotCount, 2);
  EXPECT_EQ(data.currentPlot, 1);
  Plot* added = data.plots[1];
  EXPECT_EQ(data.plots[0], plot);
  EXPECT_EQ(plot->linkedPlots[1], nullptr);
  EXPECT_EQ(added->linkedPlots[1], result);
  EXPECT_NE(added->xAxis, result->xAxis);
  EXPECT_EQ(added->xAxis->rangeMode, kRangeAuto);
  EXPECT_STREQ(added->xVariable->text, plot->xVariable->text);
  // The plot in use keeps its trace; the new one shows the argument.
  EXPECT_EQ(plot->yAxes[0]->traceCount, 1);
  ASSERT_EQ(added->yAxes[0]->traceCount, 1);
  const PlotTrace& shown = *added->yAxes[0]->traces[0];
  EXPECT_STREQ(shown.text, "V(1)");
  // The argument's values came along: x^2 at x = 8.
  ASSERT_EQ(shown.pointCount, 11);
  ASSERT_NE(shown.values, nullptr);
  EXPECT_DOUBLE_EQ(shown.values[8], 64);
  EXPECT_EQ(added->yAxes[0]->rangeMode, kRangeAuto);
  EXPECT_TRUE(Labels(0).empty());
  ExpectShown(1);
  EXPECT_TRUE(host.boxes.empty());

  // Restoring on a plot in use: no plot is added, the plot is used as it is.
  GoalResultShow(display.c_str(), 6, 1);
  EXPECT_EQ(data.plotCount, 2);
  EXPECT_EQ(added->yAxes[0]->traceCount, 2);
}

TEST_F(GoalResultShowing, APlotNotInUseIsResetAndUsed) {
  ASSERT_NE(plot, nullptr);
  plot->yAxes[0]->logScale = 1;
  plot->yAxisTitles[0] = static_cast<char*>(std::malloc(4));
  std::strcpy(plot->yAxisTitles[0], "old");
  data.displayEval = 1;
  std::string display;
  EXPECT_DOUBLE_EQ(GoalExprEvaluate("span(V(1))", &display, 0), 6);
  GoalResultShow(display.c_str(), 6, 0);
  ASSERT_EQ(data.plotCount, 1);
  EXPECT_EQ(plot->yAxisCount, 1);
  EXPECT_EQ(plot->yAxisTitles[0], nullptr);
  EXPECT_EQ(plot->yAxes[0]->logScale, 0);
  EXPECT_EQ(plot->yAxes[0]->rangeMode, kRangeAuto);
  EXPECT_EQ(plot->xAxis->rangeMode, kRangeAuto);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[0]->traces[0]->text, "V(1)");
  ExpectShown(0);
  EXPECT_TRUE(host.boxes.empty());
}

// A restored display evaluates its goal-function record again and shows
// the result as an evaluation does (x2 - x1 of the marks at x = 2 and 8 is
// 6); a record whose function has no value shows nothing.
TEST_F(GoalResultShowing, ARestoredDisplayEvaluatesItsGoalFunctionRecordAgain) {
  ASSERT_NE(plot, nullptr);
  data.displayEval = 1;
  const auto restore = [&](const char* expression) {
    DisplayDef* d = new DisplayDef;
    d->name = "Evaluated";
    d->plotCount = 1;
    DisplayPlot p;
    p.ownXAxis = 1;
    p.xAxis.text = plot->xVariable && plot->xVariable->text ? plot->xVariable->text : "";
    p.xAxis.rangeMode = 3;
    p.yAxes[0].rangeMode = 3;
    p.yAxes[0].traces = {{expression, 0, 1}};
    d->plots.push_back(p);
    DisplayInsert(d);
    return ApplyDisplay("Evaluated", 1, 0);
  };
  // The record is no trace expression: the trace parser refuses it, so the
  // restore's trace test leaves it out rather than count it as missing.
  {
    PlotTrace* made[8] = {};
    int count = 0;
    EXPECT_FALSE(TraceExprParse(&count, made, nullptr, nullptr, "span(V(1))", 0, 0, 0));
    for (int k = 0; k < count; ++k) TraceFree(made[k]);
  }
  ASSERT_EQ(restore("span(V(1))"), 0) << (host.boxes.empty() ? "" : host.boxes[0]);
  ASSERT_EQ(data.plotCount, 1);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[0]->traces[0]->text, "V(1)");
  ExpectShown(0);
  // No function of that name: nothing to show.
  ASSERT_EQ(restore("nosuch(V(1))"), 0);
  EXPECT_EQ(data.labels, nullptr);
  EXPECT_EQ(plot->yAxes[0]->traceCount, 0);
}

// The restore sets each axis up as the display has it before it evaluates
// the axis's records: showing the result keeps the restored ranges, scale,
// titles and axes (values straight from the display below).
TEST_F(GoalResultShowing, ARestoredEvaluationKeepsTheRestoredAxes) {
  ASSERT_NE(plot, nullptr);
  data.displayEval = 1;
  DisplayDef* d = new DisplayDef;
  d->name = "Evaluated axes";
  d->plotCount = 1;
  DisplayPlot p;
  p.ownXAxis = 1;
  p.yAxisCount = 3;
  p.xAxis.text = plot->xVariable && plot->xVariable->text ? plot->xVariable->text : "";
  p.xAxis.rangeMode = kRangeManual;
  p.xAxis.userMin = 1;
  p.xAxis.userMax = 9;
  p.yAxes[0].rangeMode = kRangeManual;
  p.yAxes[0].userMin = -10;
  p.yAxes[0].userMax = 200;
  p.yAxes[0].text = "volts";
  // The record on the second axis, the first still empty: the plot is not
  // in use when it is shown.
  p.yAxes[1].rangeMode = kRangeAuto;
  p.yAxes[1].scale = 1;
  p.yAxes[1].text = "log";
  p.yAxes[1].traces = {{"span(V(1))", 0, 1}};
  p.yAxes[2].rangeMode = kRangeAuto;
  p.yAxes[2].text = "third";
  p.yAxes[2].traces = {{"V(1)", 0, 0}};
  d->plots.push_back(p);
  DisplayInsert(d);
  ASSERT_EQ(ApplyDisplay("Evaluated axes", 1, 0), 0) << (host.boxes.empty() ? "" : host.boxes[0]);
  ASSERT_EQ(data.plotCount, 1);
  ASSERT_EQ(plot->yAxisCount, 3);
  EXPECT_EQ(plot->xAxis->rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(plot->xAxis->userMin, 1);
  EXPECT_DOUBLE_EQ(plot->xAxis->userMax, 9);
  EXPECT_EQ(plot->yAxes[0]->rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(plot->yAxes[0]->userMin, -10);
  EXPECT_DOUBLE_EQ(plot->yAxes[0]->userMax, 200);
  EXPECT_EQ(plot->yAxes[1]->logScale, 1);
  const char* titles[] = {"volts", "log", "third"};
  for (int j = 0; j < 3; ++j) {
    ASSERT_NE(plot->yAxisTitles[j], nullptr) << j;
    EXPECT_STREQ(plot->yAxisTitles[j], titles[j]);
  }
  // The result's argument trace goes to the first axis; the third keeps its
  // own trace.
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[0]->traces[0]->text, "V(1)");
  ASSERT_EQ(plot->yAxes[2]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[2]->traces[0]->text, "V(1)");
  // The marks and the result, once (the result was placed before the third
  // axis was made, against the layout of that moment).
  const std::vector<const PlotLabel*> labels = Labels(0);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_STREQ(labels[0]->text, "P1");
  EXPECT_STREQ(labels[2]->text, "P2");
  EXPECT_STREQ(labels[4]->text, "span(V(1)) = 6");
}

// A display of a window showing an evaluation holds the evaluated
// expression once, as an evaluation record, in place of the argument
// traces shown and without the labels of the evaluation; restored, it
// evaluates and shows the result again, its labels once.
TEST_F(GoalResultShowing, ACaptureKeepsTheShownEvaluationAsItsRecord) {
  ASSERT_NE(plot, nullptr);
  data.displayEval = 1;
  std::string display;
  ASSERT_DOUBLE_EQ(GoalExprEvaluate("span(V(1))", &display, 0), 6);
  GoalResultShow(display.c_str(), 6, 0);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  DisplayDef* d = CaptureDisplay("Shown");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->plots.size(), 1u);
  const std::vector<DisplayTrace>& traces = d->plots[0].yAxes[0].traces;
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].expression, "span(V(1))");
  EXPECT_EQ(traces[0].evaluate, 1);
  // The evaluation's labels are its own: the record makes them again.
  EXPECT_TRUE(d->plots[0].yAxes[0].labels.empty());
  const std::string text = DisplayRecordText(*d);
  EXPECT_NE(text.find("EVALUATE_1GF\nTRACE span(V(1))\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TRACE V(1)"), std::string::npos) << text;
  DisplayInsert(d);
  ASSERT_EQ(ApplyDisplay("Shown", 1, 0), 0) << (host.boxes.empty() ? "" : host.boxes[0]);
  ASSERT_EQ(data.plotCount, 1);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[0]->traces[0]->text, "V(1)");
  // The marks and the result once.
  ExpectShown(0);
}

}  // namespace goal_result_show_test
}  // namespace
