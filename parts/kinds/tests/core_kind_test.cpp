/*
 * Checks the magnetic core part from its creation, through its model text and the fit of its
 * parameters, to the hysteresis loop drawn in a plot window. The expected values come from tables,
 * from hand-worked formulas or from a Python script that yields a loop's 501 points. Building a
 * core fills the shared work copy, and the fit and the drawing work with that copy too, so the
 * fixture resets it around each test. Fits start from points put on the core's single curve; a
 * drawn loop is read back from the records behind an open plot window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/core.h"
#include "parts/model/model_text.h"
#include "parts/model/trace_frame.h"
#include "plot/model/plot_records.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/testing/tools.h"

namespace {

// The work copy and the model text clock outlive a test, so both are put back here rather than in
// the test bodies, where a failed ASSERT would skip the cleanup.
class MagCore : public ::testing::Test {
 protected:
  void SetUp() override { workCopy().reset(); }
  void TearDown() override {
    setModelTextClock(nullptr);
    workCopy().reset();
  }
};

// The loop of the reference script: (H, B) of its 501 points.
std::vector<std::pair<double, double>> ReferenceLoop(double ms, double a, double c, double k, double hpk) {
  const std::string script = kstv::testing::SourceDir() + "/parts/kinds/tests/core_loop_reference.py";
  std::string out;
  std::vector<std::pair<double, double>> loop;
  // std::to_string keeps six decimals: 0.25 is passed as 0.250000, while a value below 5e-7 would
  // reach the script as zero.
  const int rc = kstv::testing::RunCapture({"/usr/bin/python3", script, std::to_string(ms), std::to_string(a),
                                            std::to_string(c), std::to_string(k), std::to_string(hpk)},
                                           &out, true);
  // An ASSERT cannot be used in a function that returns a value, so a failing script is only
  // recorded here. The caller then gets a short or empty loop and has to check its size before
  // indexing.
  EXPECT_EQ(0, rc) << out.substr(0, 2000);
  std::istringstream lines(out);
  double h = 0, b = 0;
  while (lines >> h >> b) loop.push_back({h, b});
  return loop;
}

TEST_F(MagCore, ANewCoreHasItsCodesParametersCurveAndTrace) {
  magCore core("core1");
  EXPECT_EQ("CORE1", core.name);
  EXPECT_EQ(5, core.kind);
  EXPECT_EQ(8, core.deviceCode);
  EXPECT_EQ(1, core.polarity);
  ASSERT_EQ(CORE_PARAM_COUNT, core.paramCount);
  // In the last column 0 marks the four parameters fitted from curve 0 (MS, A, C and K), and -1
  // those that no curve determines. LEVEL alone starts out fixed.
  const struct {
    const char* name;
    double value, lower, upper;
    int fixed, curve;
  } table[] = {{"LEVEL", 2, 1, 2, 1, -1},         {"GAP", 0, 0, 1e30, 0, -1},     {"MS", 1e6, 1, 1e30, 0, 0},
               {"A", 1000, 1, 1e30, 0, 0},        {"C", 0.2, 0.01, 1e30, 0, 0},   {"K", 500, 1, 1e30, 0, 0},
               {"AREA", 0.1, 1e-6, 1e30, 0, -1},  {"PATH", 1, 1e-6, 1e30, 0, -1}, {"PACK", 1, 1e-6, 1e30, 0, -1}};
  for (int i = 0; i < CORE_PARAM_COUNT; ++i) {
    const modelParam& p = core.params[i];
    EXPECT_STREQ(table[i].name, p.name);
    EXPECT_EQ(table[i].value, p.value) << p.name;
    EXPECT_EQ(table[i].value, p.defaultValue) << p.name;
    EXPECT_EQ(table[i].lower, p.lowerBound) << p.name;
    EXPECT_EQ(table[i].upper, p.upperBound) << p.name;
    EXPECT_EQ(table[i].fixed, p.fixed) << p.name;
    EXPECT_EQ(table[i].curve, p.specIndex) << p.name;
    // The work copy holds the new part's records.
    ASSERT_EQ(CORE_PARAM_COUNT, workCopy().paramCount);
    EXPECT_EQ(p.value, workCopy().params[i].value);
  }
  ASSERT_NE(nullptr, core.specs);
  ASSERT_EQ(1, core.specs->count);
  const specCurve& curve = core.specs->curves[0];
  EXPECT_STREQ("HC", curve.label);
  EXPECT_STREQ("Hysteresis Curve", curve.title);
  EXPECT_EQ(1, curve.entryKind);
  EXPECT_STREQ("H (Oers.)", curve.xName);
  EXPECT_STREQ("B (Gauss)", curve.yName);
  ASSERT_EQ(1, curve.valueCount);
  // The hex escape ends before the i, which is no hex digit, so the name is the byte E6 followed
  // by i. The model text below spells it the same way.
  EXPECT_STREQ("\xE6i", curve.values[0].name);
  EXPECT_EQ(1000, curve.values[0].value);
  const specTrace& trace = core.specs->traces[0];
  EXPECT_STREQ("Hysteresis Curve", trace.title);
  EXPECT_STREQ("H (Oersteds)", trace.xLabel);
  EXPECT_EQ(10, trace.xUnit);
  EXPECT_EQ(501, trace.pointCount);
  EXPECT_EQ(-2, trace.xMin);
  EXPECT_EQ(2, trace.xMax);
  EXPECT_EQ(3, trace.yRangeMode);
  EXPECT_EQ(-1, trace.traceOption);
  ASSERT_EQ(1, trace.valueCount);
  EXPECT_EQ(27.0, trace.values[0]);
  // The slots follow the parameter order MS, A, C, K, which is also the order of the four values
  // handed to coreFitError. The slot after them holds -1, which is no parameter's index.
  EXPECT_EQ(CORE_MS, trace.paramIndexes[0]);
  EXPECT_EQ(CORE_K, trace.paramIndexes[3]);
  EXPECT_EQ(-1, trace.paramIndexes[4]);
}

TEST_F(MagCore, ANewCoreWritesItsModelTextAndReadsItBack) {
  // The header's clock: 1e9 s is 2001-09-09 01:46:40 UTC; the year is the C
  // library's count since 1900 (101).
  setenv("TZ", "UTC", 1);
  // Makes the C library take over the zone just set. Without it a conversion to local time might
  // still use the earlier zone, and the hour in the expected header would depend on the machine.
  tzset();
  setModelTextClock([]() -> std::time_t { return 1000000000; });
  magCore core("Ferrite");
  // Worked by hand: numbers in the 4-digit engineering form (1000 is
  // 1.0000E3, .01 is 10.000E-3); no value differs from its default, so the
  // .MODEL line has no continuation.
  const std::string expected =
      "*BeginSpec\n"
      "*HC: \xE6i=1.0000E3\n"
      "*EndSpec\n"
      "\n"
      "*BeginTrace\n"
      "*HC: 0,0,-2,2,1,3,0,0,-1 (27)\n"
      "*EndTrace\n"
      "\n"
      "*BeginParam\n"
      "*LEVEL=2 (1,2,1)\n"
      "*GAP=0 (0,1.0000E30,0)\n"
      "*MS=1.0000E6 (1,1.0000E30,0)\n"
      "*A=1.0000E3 (1,1.0000E30,0)\n"
      "*C=.2 (10.000E-3,1.0000E30,0)\n"
      "*K=500 (1,1.0000E30,0)\n"
      "*AREA=.1 (1.0000E-6,1.0000E30,0)\n"
      "*PATH=1 (1.0000E-6,1.0000E30,0)\n"
      "*PACK=1 (1.0000E-6,1.0000E30,0)\n"
      "*EndParam\n"
      "\n"
      "*DEVICE=FERRITE,CORE\n"
      "\n"
      "* FERRITE CORE model\n"
      "* created using Varad release 8.0 on 09/09/01 at 01:46\n"
      ".MODEL FERRITE CORE\n"
      "*$\n";
  const std::string text = core.writeModel(nullptr);
  EXPECT_EQ(expected, text);

  // A changed core lists what differs and reads back to the same text.
  core.params[CORE_MS].value = 3.5e5;
  // MS and K are now the only values away from their defaults, so the .MODEL line gets exactly two
  // continuation lines, with 3.5e5 written as 350.00E3.
  core.params[CORE_K].value = 42;
  // The fixed flag is the last number in a parameter's brackets, as the 1 in "*LEVEL=2 (1,2,1)".
  // The .MODEL lines do not carry it, so it survives the round trip only through the parameter
  // block.
  core.params[CORE_K].fixed = 1;
  const std::string changed = core.writeModel(nullptr);
  EXPECT_NE(std::string::npos, changed.find(".MODEL FERRITE CORE\n+ MS=350.00E3\n+ K=42\n*$\n")) << changed;
  // Starts under another name, so that FERRITE can only have come from the text.
  magCore again("other");
  again.readModel(changed.c_str());
  EXPECT_EQ("FERRITE", again.name);
  EXPECT_EQ(3.5e5, again.params[CORE_MS].value);
  EXPECT_EQ(1, again.params[CORE_K].fixed);
  EXPECT_EQ(changed, again.writeModel(nullptr));
}

TEST_F(MagCore, AnExtractionWithoutPointsOnlySetsTheLevel) {
  magCore core("c");
  // A new core already has LEVEL 2. Lowering it first makes the later check prove that extract set
  // it.
  core.params[CORE_LEVEL].value = 1;
  core.params[CORE_MS].value = 7e5;
  // The result is 1 even though nothing was fitted; it is the curve's fitted flag that tells the
  // two cases apart.
  EXPECT_EQ(1, core.extract());
  EXPECT_EQ(2, core.params[CORE_LEVEL].value);
  EXPECT_EQ(7e5, core.params[CORE_MS].value);
  EXPECT_EQ(0, core.specs->curves[0].fitted);
}

TEST_F(MagCore, AnExtractionWithoutTheCurveChangesNothingButTheLevel) {
  magCore core("c");
  const double h[] = {0.5, 1.0};
  const double b[] = {3000, 6000};
  // The curve gets points, so that a lack of them cannot be the reason why the fit is skipped.
  core.specs->setPoints(0, h, b, 2);
  core.params[CORE_LEVEL].value = 1;
  // extract looks for its curve by label, and XX does not match the HC it expects.
  core.specs->curves[0].label = "XX";
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(1, core.extract());
  ASSERT_EQ(1u, kstv::testdriver::MessageBoxLog().size());
  EXPECT_NE(std::string::npos,
            kstv::testdriver::MessageBoxLog()[0].find("INTERNAL ERROR: no match for spec label in fit routines"));
  EXPECT_EQ(2, core.params[CORE_LEVEL].value);
  // Starts at GAP because LEVEL, the entry before it, is the one value extract does change.
  for (int i = CORE_GAP; i < CORE_PARAM_COUNT; ++i) EXPECT_EQ(coreParamTable[i].value, core.params[i].value);
  EXPECT_EQ(0, core.specs->curves[0].fitted);
}

// Points taken from the reference loop of known values.
struct LoopFixture {
  // hpk is the peak field in oersteds. It equals the end of a new core's trace range, -2 to 2, so
  // these points fall inside the range used for the fit.
  double ms = 1e6, a = 25, c = 0.25, k = 40, hpk = 2;
  std::vector<double> h, b;
  // The slope of the anhysteretic curve at zero field is ms / a, of which the share c / (1 + c)
  // counts, plus 1 for the field itself. Here that is 40000 * 0.2 + 1 = 8001. It has to replace
  // the curve's default of 1000, which would contradict the loop's points.
  double initialPermeability() const { return ms / a * c / (c + 1) + 1; }
};

LoopFixture LoopPoints(const std::vector<int>& indexes) {
  LoopFixture f;
  const auto loop = ReferenceLoop(f.ms, f.a, f.c, f.k, f.hpk);
  // Only recorded, as this function returns a value too. The bounds test in the loop below then
  // keeps a short loop from being read past its end.
  EXPECT_EQ(501u, loop.size());
  for (int j : indexes) {
    if (static_cast<size_t>(j) >= loop.size()) break;
    f.h.push_back(loop[static_cast<size_t>(j)].first);
    f.b.push_back(loop[static_cast<size_t>(j)].second);
  }
  return f;
}

TEST_F(MagCore, TheFitRecoversTheValuesOfAKnownLoop) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("scipy")) << "python3-scipy is not installed";
  // Both branches of the major loop, the turning points left out.
  const LoopFixture f = LoopPoints({110, 130, 150, 170, 190, 210, 230, 250, 270, 290,
                                    310, 330, 350, 370, 390, 410, 430, 450, 470, 490});
  magCore core("c");
  core.specs->curves[0].values[0].value = f.initialPermeability();
  core.specs->setPoints(0, f.h.data(), f.b.data(), static_cast<int>(f.h.size()));
  // The error at the true values is the reference's agreement only.
  double truth[4] = {f.ms, f.a, f.c, f.k};
  // Done before extract, so that a disagreement between the model and the script shows up apart
  // from a search that fails to find the minimum.
  EXPECT_LT(coreFitError(truth, core.specs->curves[0], -2, 2), 1e-5);

  // Being static, the counter can be used by the lambda without a capture. It is set to zero
  // separately because a static keeps its count when the test is repeated in one process.
  static int libraryChanges;
  libraryChanges = 0;
  deviceLibraryChangedHook = [] { ++libraryChanges; };
  EXPECT_EQ(1, core.extract());
  deviceLibraryChangedHook = nullptr;
  EXPECT_EQ(1, libraryChanges);
  EXPECT_EQ(1, core.specs->curves[0].fitted);
  EXPECT_EQ(1, core.modified);
  EXPECT_NEAR(f.ms, core.params[CORE_MS].value, 0.01 * f.ms);
  EXPECT_NEAR(f.a, core.params[CORE_A].value, 0.01 * f.a);
  EXPECT_NEAR(f.c, core.params[CORE_C].value, 0.01 * f.c);
  EXPECT_NEAR(f.k, core.params[CORE_K].value, 0.01 * f.k);
}

TEST_F(MagCore, WithOnePointKKeepsItsStartValue) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("scipy")) << "python3-scipy is not installed";
  // Point 150 lies on the falling branch, halfway from the peak to zero, at H = 1.
  const LoopFixture f = LoopPoints({150});
  magCore core("c");
  core.specs->curves[0].values[0].value = f.initialPermeability();
  core.specs->setPoints(0, f.h.data(), f.b.data(), 1);
  core.extract();
  // The start of a curve not fitted before: MS 500000, A 10, C 0.1, K 10.
  EXPECT_EQ(10, core.params[CORE_K].value);
  // MS must have left its start value, which shows that the fit did run and that K was held at 10
  // rather than the whole fit being skipped.
  EXPECT_NE(500000, core.params[CORE_MS].value);
}

TEST_F(MagCore, PointsOutsideTheTraceRangeAreLeftOutOfTheFit) {
  magCore core("c");
  const double h[] = {0.5, 1.0, -1.5};
  const double b[] = {3000, 6000, -8000};
  const double far[] = {0.5, 1.0, -1.5, 2.5, -7};
  const double farB[] = {3000, 6000, -8000, 123, 456};
  specCurve& curve = core.specs->curves[0];
  double v[4] = {8e5, 30, 0.2, 50};
  core.specs->setPoints(0, h, b, 3);
  const double inside = coreFitError(v, curve, -2, 2);
  core.specs->setPoints(0, far, farB, 5);
  // Exact equality needs the outside points to be missing from the count as well as from the sum;
  // if they were only added as zero, the mean would shrink.
  EXPECT_EQ(inside, coreFitError(v, curve, -2, 2));
  // A wider range takes them in.
  EXPECT_NE(inside, coreFitError(v, curve, -8, 2));
}

TEST_F(MagCore, WithoutPinningEveryPointsErrorIsAtItsLimit) {
  magCore core("c");
  core.params[CORE_K].value = 0;
  core.params[CORE_K].fixed = 1;
  // coreFitError is not handed the part, so K's value and its fixed flag are brought to it through
  // the work copy.
  workCopy().refresh(core.params, core.paramCount);
  const double h[] = {0.5, 1.0};
  const double b[] = {3000, 6000};
  core.specs->setPoints(0, h, b, 2);
  double v[4] = {8e5, 30, 0.2, 50};
  // sqrt((2 * 1e60 + 2 e0^2) / 4) is 1e30 / sqrt(2) beside a small e0.
  EXPECT_NEAR(1e30 / std::sqrt(2.0), coreFitError(v, core.specs->curves[0], -2, 2), 1e26);
  // The fixed K of 0 has been written over the 50 passed in, so a caller's array can change during
  // the call.
  EXPECT_EQ(0, v[3]);
}

// The loop drawn into a plot window held as records.
class MagCoreTrace : public MagCore {
 protected:
  void SetUp() override {
    MagCore::SetUp();
    // The caption is made of the upper-cased part name and the trace's title, and the tests on
    // this fixture build their core as "core1" to go with it. If opening fails, the fatal failure
    // keeps the test body from running.
    ASSERT_TRUE(windows_.open("CORE1 - Hysteresis Curve"));
    useTracePlotWindows(&windows_);
  }
  void TearDown() override {
    // The windows are a member of the fixture, so the pointer registered in SetUp must be
    // withdrawn before they are destroyed.
    useTracePlotWindows(nullptr);
    MagCore::TearDown();
  }
  // The x values and the first trace's y values of the window's plot.
  void Drawn(std::vector<double>& x, std::vector<double>& y) {
    // Indexes straight into the current plot, its first y axis and that axis's first trace, so a
    // loop must have been drawn before this is called.
    PlotWindowData* w = windows_.records(0);
    const Plot& plot = *w->plots[w->currentPlot];
    x = plot.xVariable->values.Widened(plot.xVariable->pointCount);
    const PlotTrace* trace = plot.yAxes[0]->traces[0];
    y = trace->values.Widened(trace->pointCount);
  }
  // Changes the part's own records only; the work copy keeps what it held until the part is drawn
  // or fitted.
  static void SetValues(magCore& core, double ms, double a, double c, double k) {
    core.params[CORE_MS].value = ms;
    core.params[CORE_A].value = a;
    core.params[CORE_C].value = c;
    core.params[CORE_K].value = k;
  }
  plotRecordWindows windows_;
};

TEST_F(MagCoreTrace, TheLoopMatchesAnIntegrationAndEndsAtThePeak) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("scipy")) << "python3-scipy is not installed";
  magCore core("core1");
  SetValues(core, 1e6, 25, 0.25, 40);
  const double workMs = workCopy().params[CORE_MS].value;
  ASSERT_EQ(501, core.specs->getTraceData("Hysteresis Curve"));
  // The work copy is the part's again once the loop is drawn.
  EXPECT_EQ(workMs, workCopy().params[CORE_MS].value);
  std::vector<double> x, y;
  Drawn(x, y);
  ASSERT_EQ(501u, x.size());
  ASSERT_EQ(501u, y.size());
  EXPECT_EQ(0, x[0]);
  EXPECT_EQ(0, y[0]);
  EXPECT_EQ(2, x[500]);
  const auto loop = ReferenceLoop(1e6, 25, 0.25, 40, 2);
  ASSERT_EQ(501u, loop.size());
  for (size_t j = 0; j < 501; ++j) {
    EXPECT_NEAR(loop[j].first, x[j], 1e-12) << j;
    // About 1e4 gauss at the peak; the fraction's error is a few parts in a
    // million of the irreversible share.
    EXPECT_NEAR(loop[j].second, y[j], 0.1) << j;
  }
}

TEST_F(MagCoreTrace, WithoutPinningTheLoopIsTheAnhystereticCurve) {
  magCore core("core1");
  SetValues(core, 1e6, 25, 0.25, 0);
  ASSERT_EQ(501, core.specs->getTraceData("Hysteresis Curve"));
  std::vector<double> x, y;
  Drawn(x, y);
  ASSERT_EQ(501u, y.size());
  for (size_t j = 0; j < 501; ++j) {
    // M = Man = MS H / (A + |H|), B = (H + M) mu0 1e4, H in A/m.
    const double h = x[j] / 0.0125663706144;
    // At x = 1 Oe, H is about 79.58 A/m, M about 760943 A/m and B about 9563 gauss.
    const double b = (h + 1e6 * h / (25 + std::fabs(h))) * 0.0125663706144;
    // The absolute term is for the points at zero field, where b is 0 and a purely relative
    // tolerance would allow no rounding at all.
    EXPECT_NEAR(b, y[j], 1e-9 * std::fabs(b) + 1e-9) << j;
  }
  // Falling and rising through the same field meet: no loop opens.
  EXPECT_DOUBLE_EQ(y[150], y[450]);
}

TEST_F(MagCoreTrace, AWiderRangeMovesThePeakField) {
  magCore core("core1");
  // The peak is the end of larger magnitude, here 5 and not -1. The loop stays symmetrical and so
  // runs down to -5, beyond the lower end given.
  core.specs->updateXAxis("Hysteresis Curve", 0, -1, 5);
  ASSERT_EQ(501, core.specs->getTraceData("Hysteresis Curve"));
  std::vector<double> x, y;
  Drawn(x, y);
  ASSERT_EQ(501u, x.size());
  EXPECT_EQ(5, x[500]);
  EXPECT_EQ(5, x[100]);
  EXPECT_EQ(-5, x[300]);
}

TEST_F(MagCoreTrace, AnExtractionRefreshesTheFilledPaneAndTheOpenLoop) {
  magCore core("core1");
  const double h[] = {0.5, 1.0, -1.5};
  const double b[] = {3000, 6000, -8000};
  core.specs->setPoints(0, h, b, 3);
  // Without a pane (the part tool) nothing is refreshed and nothing warned of.
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(1, core.extract());
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  ASSERT_TRUE(InitStandardControls());
  HWND list = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS, 0, 0, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(nullptr, list);
  // The first extract has already changed these values. Setting them again gives the pane a known
  // text and leaves the second fit something to change.
  core.params[CORE_MS].value = 1e6;
  core.params[CORE_K].value = 500;
  core.fillParamList(list, nullptr, 0);
  ASSERT_EQ(501, core.specs->getTraceData("Hysteresis Curve"));
  std::vector<double> x, before, after;
  Drawn(x, before);
  char text[256] = {};
  // LB_GETTEXT is not told the buffer's size, so the buffer has to be larger than the longest
  // line.
  SendMessage(list, LB_GETTEXT, CORE_MS, reinterpret_cast<LPARAM>(text));
  // 1e6 in the pane's 4-digit form; the asterisk: MS is fitted to curve 0.
  EXPECT_STREQ("MS*\t1.0000E6", text);

  EXPECT_EQ(1, core.extract());
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  // An unchanged count shows that the refresh replaces the rows instead of adding new ones.
  ASSERT_EQ(CORE_PARAM_COUNT, SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < CORE_PARAM_COUNT; ++i) {
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(core.paramLine(i, nullptr, 0), text) << i;
  }
  EXPECT_NE(1e6, core.params[CORE_MS].value);
  // The open window's loop is drawn again with the fitted values.
  Drawn(x, after);
  ASSERT_EQ(501u, after.size());
  std::vector<double> p(CORE_PARAM_COUNT), hx(501), by(501);
  // Copied after the second fit, in parameter index order, so that coreLoopValues works out the
  // loop the window should now show, up to the same peak of 2.
  for (int i = 0; i < CORE_PARAM_COUNT; ++i) p[static_cast<size_t>(i)] = core.params[i].value;
  coreLoopValues(2, p.data(), hx.data(), by.data(), 501);
  // Point 100 is the first peak. A difference there shows that the window was redrawn, which the
  // comparison with the computed loop then confirms at every 50th point.
  EXPECT_NE(before[100], after[100]);
  for (size_t j = 0; j < 501; j += 50) EXPECT_DOUBLE_EQ(by[j], after[j]) << j;
  DestroyWindow(list);
  DesktopReset();
}

}  // namespace
