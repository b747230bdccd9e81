// End to end: the real simulator writes an RC step and an AC low-pass, and
// `kstv-wave goal` evaluates goal functions of a goal-function file over
// them. The rise time of the step from 10 % to 90 % is RC ln 9 (the
// capacitor charges as 1 - e^(-t/RC): t10 = RC ln(1/0.9), t90 = RC ln(1/0.1),
// worked by hand); the 3 dB bandwidth of the low-pass 1/(1 + j 2 pi f RC)
// is its corner 1/(2 pi RC) (published first-order low-pass formula). The
// rise time is also shown in a plot with its marks and value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/labels.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/goal_result_show.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/goal_expression.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace goal_files_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

constexpr char kGoalFile[] =
    "[GOAL FUNCTIONS]\n"
    "risetime(1)=x2-x1 {1|sf/^/le(10%)!1 sfle(90%)!2}\n"
    "* The level 3.0103 dB below the maximum: the magnitude's 1/sqrt(2).\n"
    "bandwidth(1)\n"
    "*#Desc#* The 3 dB bandwidth of a low-pass\n"
    "*#ForceDBArg1#*\n"
    " = x1 {1|sfle(max-3.0103)!1}\n"
    "[DISPLAYS]\n";

class GoalFiles : public simulatedfiles::SimulatedSuite<GoalFiles> {
 public:
  static void Simulate() {
    const fs::path source = kstv::testing::SourceDir();
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {source / "zovad/tests/circuits/rc_step_goal.cir", source / "zovad/tests/circuits/ac_lowpass_fine.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(dir_.host("goals.prb")) << kGoalFile;
  }

  // kstv-wave goal on the data file of a circuit: the value it printed
  // (NAN when none) and its mark lines.
  double Goal(const std::string& name, const std::string& expression, std::vector<std::string>* marks) {
    std::string out;
    const int code =
        RunCapture({KSTV_WAVE, "goal", files_->host("work/" + name + ".dat"), dir_.host("goals.prb"), expression}, &out);
    EXPECT_EQ(code, 0) << out;
    std::istringstream in(out);
    std::string line;
    double value = NAN;
    while (std::getline(in, line)) {
      if (line.rfind("value ", 0) == 0) value = std::stod(line.substr(6));
      if (line.rfind("mark ", 0) == 0 && marks) marks->push_back(line);
    }
    return value;
  }

};

TEST_F(GoalFiles, RiseTimeOfTheRcStepIsRcLnNine) {
  constexpr double kRC = 1e3 * 1e-6;
  std::vector<std::string> marks;
  const double rise = Goal("rc_step_goal", "risetime(V(2))", &marks);
  RecordProperty("rise_time", std::to_string(rise * 1e3) + " ms");
  EXPECT_NEAR(rise, kRC * std::log(9.0), 0.005 * kRC * std::log(9.0));
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].rfind("mark V(2) P1 ", 0), 0u) << marks[0];
  EXPECT_EQ(marks[1].rfind("mark V(2) P2 ", 0), 0u) << marks[1];
}

TEST_F(GoalFiles, ThreeDbBandwidthOfTheLowPassIsItsCorner) {
  constexpr double kPi = 3.14159265358979323846;
  const double corner = 1 / (2 * kPi * 1e3 * 159.155e-9);
  std::vector<std::string> marks;
  const double bandwidth = Goal("ac_lowpass_fine", "bandwidth(V(2))", &marks);
  RecordProperty("bandwidth", std::to_string(bandwidth));
  EXPECT_NEAR(bandwidth, corner, 0.002 * corner);
  // The argument was taken in decibels.
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].rfind("mark db(V(2)) P1 ", 0), 0u) << marks[0];
}

TEST_F(GoalFiles, RefusalsEndTheTool) {
  std::string out;
  EXPECT_EQ(RunCapture({KSTV_WAVE, "goal", files_->host("work/rc_step_goal.dat"), dir_.host("missing.prb"),
                        "risetime(V(2))"}, &out), 1);
  std::ofstream(dir_.host("bad.prb")) << "[GOAL FUNCTIONS]\nrise(a) = x1 {1|sfpe!1}\n";
  EXPECT_EQ(RunCapture({KSTV_WAVE, "goal", files_->host("work/rc_step_goal.dat"), dir_.host("bad.prb"),
                        "rise(V(2))"}, &out), 1);
  // No point lies at 2 V: the search fails and the expression has no value.
  std::ofstream(dir_.host("high.prb")) << "high(1) = x1 {1|sfle(2)!1}\n";
  EXPECT_EQ(RunCapture({KSTV_WAVE, "goal", files_->host("work/rc_step_goal.dat"), dir_.host("high.prb"),
                        "high(V(2))"}, &out), 1);
  EXPECT_EQ(RunCapture({KSTV_WAVE, "goal", files_->host("work/rc_step_goal.dat")}, &out), 1);
}

// In a headless window: the rise time evaluated with displayEval on and
// shown in the (unused) plot: the argument trace, P1 and P2 at the 10 % and
// 90 % points (t = RC ln(1/0.9) and RC ln 10 of 1 - e^(-t/RC), worked by
// hand) and the result text.
TEST_F(GoalFiles, TheRiseTimeShowsItsMarksAndValueInThePlot) {
  constexpr double kRC = 1e3 * 1e-6;
  kstv::display::StartDisplay();
  tracetest::RecordingHost host;
  goaltest::ContextInSlot context;
  CDisplayOptions options;
  g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KstvGoalFilesView";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("KstvGoalFilesView", "view", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                           nullptr);
  host.mainWindow = host.viewWindow = hwnd;
  host.options = &options;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "test", "risetime(1)=x2-x1 {1|sf/^/le(10%)!1 sfle(90%)!2}", nullptr,
                              nullptr),
            0);
  DUzavuZer doc;
  ASSERT_TRUE(doc.OpenDataFile(files_->host("work/rc_step_goal.dat").c_str()));
  SetCurrentDocument(&doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc, 0, true);
  ASSERT_NE(plot, nullptr);
  data.displayEval = 1;
  std::string display;
  const double rise = GoalExprEvaluate("risetime(V(2))", &display, 0);
  EXPECT_NEAR(rise, kRC * std::log(9.0), 0.005 * kRC * std::log(9.0));
  GoalResultShow(display.c_str(), rise, 0);
  EXPECT_EQ(data.plotCount, 1);
  ASSERT_EQ(plot->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(plot->yAxes[0]->traces[0]->text, "V(2)");
  std::vector<const PlotLabel*> labels;
  for (const PlotLabel* l = data.labels; l; l = l->next) labels.insert(labels.begin(), l);
  ASSERT_EQ(labels.size(), 5u);
  const struct {
    const char* name;
    double x, y;
  } marks[] = {{"P1", kRC * std::log(1 / 0.9), 0.1}, {"P2", kRC * std::log(10.0), 0.9}};
  for (int m = 0; m < 2; ++m) {
    EXPECT_STREQ(labels[2 * m]->text, marks[m].name);
    EXPECT_EQ(labels[2 * m + 1]->kind, kLabelCursorPoint);
    EXPECT_NEAR(labels[2 * m + 1]->x1, marks[m].x, 0.01 * marks[m].x);
    EXPECT_NEAR(labels[2 * m + 1]->y1, marks[m].y, 0.002);
  }
  char expected[64];
  std::snprintf(expected, sizeof expected, "risetime(V(2)) = %g", rise);
  EXPECT_STREQ(labels[4]->text, expected);
  const PlotAxis& x = *plot->xAxis;
  EXPECT_NEAR(labels[4]->x, (x.worldStart + x.worldEnd) / 2, 1e-12);
  EXPECT_TRUE(host.boxes.empty());

  GoalResultTracesFree();
  PlotFree(plot);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  DestroyWindow(hwnd);
}

}  // namespace goal_files_test
}  // namespace
