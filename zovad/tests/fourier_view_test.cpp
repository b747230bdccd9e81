// The Fourier transform and the Fourier view on hand-made documents, and
// data restriction. Expected spectra come from the definition of the
// discrete Fourier transform, X(k) = sum x(j) e^(-i 2 pi j k / N), summed
// directly in the test and scaled to amplitudes (2/(N-1), 1/(N-1) at 0 Hz); grid
// sizes, ranges and restricted lists are worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/data_restriction.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/trace_add.h"
#include "zovad/data/fourier_transform.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/expression/function_table.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace fourier_view_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;
using Values = std::vector<double>;
constexpr double kPi = std::numbers::pi;

// n points over [0, span] of f(t) as V(1), and a 0.7 V constant as V(2).
HandSection Sampled(int n, double span, double (*f)(double), char analysis = 'T') {
  HandSection s;
  s.analysis = analysis;
  if (analysis == 'A') s.sweep = "FREQUENCY";
  Values v, c;
  for (int i = 0; i < n; ++i) {
    s.x.push_back(span * i / (n - 1));
    v.push_back(f(s.x.back()));
    c.push_back(0.7);
  }
  s.columns.push_back({{"V(1)"}, v, analysis == 'A' ? Values(v.size(), 0) : Values{}});
  s.columns.push_back({{"V(2)"}, c, analysis == 'A' ? Values(c.size(), 0) : Values{}});
  return s;
}

double Sine10k(double t) { return 1.5 * std::sin(2 * kPi * 1e4 * t); }

// The windowless plot holds its x data like the first plot of a group.
struct FourierPlot {
  explicit FourierPlot(HandDocument& hand) : plot(hand.doc) { plot.plot->startsGroup = 1; }
  TracePlot plot;
};

TEST(FourierTransform, GridSizeIsTheNextPowerOfTwo) {
  const std::vector<std::pair<int, int>> cases{{1000, 1024}, {1024, 1024}, {1025, 2048}, {2, 2}, {3, 4}, {1, 1}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(FourierPointCount(n), expected) << n;
  int count = 0;
  double dt = 0;
  const double df = FourierSetup(0, 1e-3, 1000, &count, &dt);
  EXPECT_DOUBLE_EQ(df, 1000);
  EXPECT_EQ(count, 1024);
  EXPECT_DOUBLE_EQ(dt, 1e-3 / 1024);
}

TEST(FourierTransform, MatchesTheDirectSumScaledToAmplitudes) {
  for (int n : {2, 8, 64}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(FourierPointCount(n), n);
    ASSERT_TRUE(FourierTwiddles(false));
    Values re(n), im(n);
    for (int j = 0; j < n; ++j) {
      re[j] = std::cos(0.3 * j * j) + 0.25 * j;
      im[j] = std::sin(1.7 * j) - 0.5;
    }
    std::vector<std::complex<double>> expected(n);
    for (int k = 0; k < n; ++k) {
      for (int j = 0; j < n; ++j)
        expected[k] += std::complex<double>(re[j], im[j]) * std::polar(1.0, -2 * kPi * j * k / n);
      expected[k] *= (k == 0 ? 1.0 : 2.0) / (n - 1);
    }
    FourierTransform(re.data(), im.data(), 0, n - 1, 0);
    FourierBitReverse(re.data(), im.data(), n);
    FourierScale(re.data(), im.data(), n);
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(re[k], expected[k].real(), 1e-12) << k;
      EXPECT_NEAR(im[k], expected[k].imag(), 1e-12) << k;
    }
  }
}

TEST(FourierTransform, AConstantReadsNOverNMinusOneTimesItsValueAtZeroHertz) {
  // Scaled by 1/(N - 1): the sum N c becomes c N/(N - 1), here
  // 0.7 * 1024 / 1023 = 0.70068426..., and nothing elsewhere.
  const int n = FourierPointCount(1024);
  ASSERT_TRUE(FourierTwiddles(false));
  Values re(n, 0.7), im(n, 0);
  FourierTransform(re.data(), im.data(), 0, n - 1, 0);
  FourierBitReverse(re.data(), im.data(), n);
  FourierScale(re.data(), im.data(), n);
  EXPECT_DOUBLE_EQ(re[0], 0.7 * 1024 / 1023);
  for (int k = 1; k < n; ++k) ASSERT_NEAR(std::hypot(re[k], im[k]), 0, 1e-14) << k;
}

TEST(FourierTransform, LettersChooseTheOutputForm) {
  const std::vector<std::pair<const char*, FourierForm>> cases{
      {"V(out)", FourierForm::kMagnitude}, {"VDB(out)", FourierForm::kDecibel},
      {"VP(out)", FourierForm::kPhase},    {"VI(out)", FourierForm::kImaginary},
      {"VR(out)", FourierForm::kReal},     {"V (out)", FourierForm::kMagnitude},
      {"IDB(R1)", FourierForm::kDecibel},  {"DB(V(out))", FourierForm::kMagnitude},
      {"img(V(1))", FourierForm::kImaginary}, {"X", FourierForm::kMagnitude}};
  RecordingHost host;
  for (const auto& [text, form] : cases) EXPECT_EQ(FourierFormOf(text), form) << text;
  const Values re{3, 0, -1}, im{4, 1, 0};
  Values out(3);
  FourierFormValues(FourierForm::kMagnitude, re.data(), im.data(), 3, out.data());
  EXPECT_EQ(out, (Values{5, 1, 1}));
  FourierFormValues(FourierForm::kDecibel, re.data(), im.data(), 3, out.data());
  EXPECT_NEAR(out[0], 20 * std::log10(5.0), 1e-12);
  FourierFormValues(FourierForm::kPhase, re.data(), im.data(), 3, out.data());
  EXPECT_NEAR(out[1], 90, 1e-5);  // degrees are 360 / 6.2831854 per radian, not 180 / pi
  EXPECT_NEAR(out[2], 180, 1e-5);
}

TEST(FourierView, ATransientSineShowsItsAmplitudeAtItsFrequency) {
  RecordingHost host;
  // Ten periods of 10 kHz in 1 ms, 1000 points: N = 1024, df = 1 kHz.
  HandDocument hand({Sampled(1000, 1e-3, Sine10k)});
  FourierPlot fp(hand);
  Plot& plot = *fp.plot.plot;
  // A trace counts the rows of the file it is computed from; on the
  // Fourier axis those of the x data's grid.
  const std::vector<PlotTrace*> onTime = fp.plot.Parse("V(1)");
  ASSERT_EQ(onTime.size(), 1u);
  EXPECT_EQ(onTime[0]->sourceRowCount, 1000);
  ASSERT_EQ(FourierOn(0, 0), 1) << (host.boxes.empty() ? "" : host.boxes[0]);
  const XAxisData* xData = AxisXData(plot.xAxis);
  ASSERT_EQ(xData->xInUse->Count(), 1024);
  const std::vector<PlotTrace*> onFourier = fp.plot.Parse("V(1)");
  ASSERT_EQ(onFourier.size(), 1u);
  EXPECT_EQ(onFourier[0]->sourceRowCount, 1024);
  EXPECT_EQ(xData->xInUse, xData->xFourier);
  EXPECT_EQ(xData->xSaved, &hand.doc.mergedX);
  EXPECT_STREQ(plot.xVariable->text, "Frequency");
  EXPECT_EQ(plot.xVariable->unitLetter, 'H');
  EXPECT_DOUBLE_EQ(xData->frequencyStep, 1000);
  EXPECT_DOUBLE_EQ(plot.xAxis->fourierLimit, 1024 * 1000 * 0.5);
  EXPECT_DOUBLE_EQ(plot.xAxis->userMax, plot.xAxis->fourierLimit);

  const Values sine = fp.plot.Values("V(1)");
  const Values constant = fp.plot.Values("V(2)");
  ASSERT_EQ(sine.size(), 1024u);
  ASSERT_EQ(constant.size(), 1024u);
  // The grid samples the sine linearly between points 1 us apart: within
  // 0.1 % of the amplitude, which the scaling by 2/(N - 1) shows as
  // 1.5 * 1024 / 1023 (a constant c likewise as c * 1024 / 1023).
  EXPECT_NEAR(sine[10], 1.5 * 1024 / 1023, 1.5e-3);
  for (int k : {0, 1, 9, 11, 20}) EXPECT_LT(sine[k], 0.02) << k;
  EXPECT_DOUBLE_EQ(constant[0], 0.7 * 1024 / 1023);
  EXPECT_LT(constant[1], 1e-12);
  ASSERT_TRUE(TraceComputeValues(plot.xVariable, nullptr, 0, 0));
  EXPECT_DOUBLE_EQ(plot.xVariable->values[10], 10000);
  EXPECT_TRUE(host.boxes.empty());
}

TEST(FourierView, AcDataGivesATimeAxis) {
  RecordingHost host;
  HandDocument hand({Sampled(64, 1e6, [](double f) { return f < 5e5 ? 1.0 : 0.0; }, 'A')});
  FourierPlot fp(hand);
  ASSERT_EQ(FourierOn(0, 0), 1);
  EXPECT_STREQ(fp.plot.plot->xVariable->text, "Time");
  EXPECT_EQ(fp.plot.plot->xVariable->unitLetter, 's');
}

TEST(FourierView, OffRestoresTheXDataAndTheAxesSettings) {
  RecordingHost host;
  HandDocument hand({Sampled(100, 1e-3, Sine10k)});
  FourierPlot fp(hand);
  Plot& plot = *fp.plot.plot;
  // The axis owns its trace: switching the view rebuilds it from its text.
  PlotAxis& y = *plot.yAxes[0];
  int made = 0;
  ASSERT_EQ(TraceExprParse(&made, y.traces, nullptr, nullptr, "V(1)", 0, 0, 0), 1);
  ASSERT_EQ(made, 1);
  y.traceCount = 1;
  y.rangeMode = kRangeManual;
  y.userMin = -2;
  y.userMax = 3;
  y.logScale = 1;
  PlotAxis& x = *plot.xAxis;
  x.rangeMode = kRangeManual;
  x.userMin = 1e-4;
  x.userMax = 5e-4;
  ASSERT_EQ(FourierOn(0, 0), 1);
  EXPECT_EQ(y.rangeMode, kRangeAuto);
  EXPECT_EQ(y.logScale, 0);
  ASSERT_EQ(y.traceCount, 1);
  ASSERT_TRUE(y.traces[0]->values || TraceComputeValues(y.traces[0], nullptr, 0, 0));
  EXPECT_EQ(y.traces[0]->pointCount, 128);

  FourierOff(0, 1);
  const XAxisData* xData = AxisXData(plot.xAxis);
  EXPECT_EQ(x.xMode, kXModeNormal);
  EXPECT_EQ(xData->xInUse, &hand.doc.mergedX);
  EXPECT_EQ(xData->xFourier, nullptr);
  EXPECT_STREQ(plot.xVariable->text, "TIME");
  EXPECT_EQ(plot.xVariable->pointCount, 100);
  EXPECT_EQ(x.rangeMode, kRangeManual);
  EXPECT_EQ(x.userMin, 1e-4);
  EXPECT_EQ(x.userMax, 5e-4);
  EXPECT_EQ(y.rangeMode, kRangeManual);
  EXPECT_EQ(y.userMin, -2);
  EXPECT_EQ(y.userMax, 3);
  EXPECT_EQ(y.logScale, 1);
  ASSERT_EQ(y.traceCount, 1);
  EXPECT_STREQ(y.traces[0]->text, "V(1)");
  ASSERT_TRUE(y.traces[0]->values || TraceComputeValues(y.traces[0], nullptr, 0, 0));
  EXPECT_EQ(y.traces[0]->pointCount, 100);
  EXPECT_DOUBLE_EQ(y.traces[0]->values[99], Sine10k(1e-3));
}

TEST(DataRestriction, KeepsThePointsInsideAndAddsTheExactEnds) {
  RecordingHost host;
  goaltest::ContextInSlot slot;  // the redisplay goes through the viewer's displays
  Values x;
  // Every 0.1 ms, each the double nearest to its decimal text, as typed.
  for (int i = 0; i <= 10; ++i) x.push_back(std::stod(std::to_string(i) + "e-4"));
  HandSection s;
  s.x = x;
  s.columns.push_back({{"V(1)"}, x, {}});
  HandDocument hand({s});
  FourierPlot fp(hand);
  const XAxisData* xData = AxisXData(fp.plot.plot->xAxis);
  struct Case {
    double low, high;
    Values expected;
  };
  const std::vector<Case> cases{{3e-4, 7e-4, {3e-4, 4e-4, 5e-4, 6e-4, 7e-4}},
                                {3.5e-4, 6.5e-4, {3.5e-4, 4e-4, 5e-4, 6e-4, 6.5e-4}},
                                {-1e30, 1e30, x}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    ASSERT_EQ(XAxisRestrictData(c.low, c.high, kRestrictApply, 1), 0);
    ASSERT_EQ(xData->xInUse->Count(), static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(xData->xInUse->values[i], c.expected[i], 1e-15);
    EXPECT_EQ(xData->xSaved, xData->xInUse);
    EXPECT_EQ(xData->restricted, 1);
    EXPECT_EQ(fp.plot.plot->xVariable->pointCount, static_cast<int>(c.expected.size()));
  }
  EXPECT_TRUE(host.boxes.empty());

  // Both ends nearest to the same point: refused, the data unchanged.
  ASSERT_EQ(XAxisRestrictData(3e-4, 7e-4, kRestrictApply, 1), 0);
  const XValueList* before = xData->xInUse;
  EXPECT_EQ(XAxisRestrictData(3.1e-4, 3.4e-4, kRestrictApply, 1), 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find("|number of data points is insufficient in the specified range"), std::string::npos)
      << host.boxes[0];
  EXPECT_EQ(xData->xInUse, before);
  EXPECT_EQ(xData->restrictLow, 3e-4);
  // The test kind changes nothing either.
  EXPECT_EQ(XAxisRestrictData(1e-4, 9e-4, kRestrictTest, 1), 0);
  EXPECT_EQ(xData->xInUse, before);
}

// RestrictXData on its own: the merged values from the first at or
// beyond start to the last not beyond end, in the data's order whichever
// way the ends are given, missing values (above 9e30) left out, the ends
// clipped to the data; the exact ends are added only while the x variable
// is the sweep variable. Expected lists worked by hand from the values.
TEST(DataRestriction, SectionLegendHoldsTheValuesBetweenItsEnds) {
  RecordingHost host;
  struct Case {
    const char* name;
    Values merged;
    int direction;
    bool sweepX;  // the x variable is the sweep variable
    double start, end;
    Values expected;
  };
  const Values rising{0, 1, 2, 3, 4, 5};
  const Values falling{5, 4, 3, 2, 1, 0};
  const std::vector<Case> cases{
      {"inside, ends added", rising, 1, true, 1.5, 3.5, {1.5, 2, 3, 3.5}},
      {"ends on values", rising, 1, true, 1, 3, {1, 2, 3}},
      {"ends given the other way", rising, 1, true, 3.5, 1.5, {1.5, 2, 3, 3.5}},
      {"clipped to the data", rising, 1, true, -7, 2.5, {0, 1, 2, 2.5}},
      {"other x variable: no ends", rising, 1, false, 1.5, 3.5, {2, 3}},
      {"falling data", falling, -1, true, 1.5, 3.5, {3.5, 3, 2, 1.5}},
      {"falling, ends the other way", falling, -1, false, 3.5, 1.5, {3, 2}},
      {"missing values left out", {0, 1, 1e31, 3, 4}, 1, false, 0.5, 3.5, {1, 3}},
      {"one value", {2}, 1, true, 0, 5, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandSection s;
    s.analysis = 'D';
    s.sweep = "V1";
    s.x = c.merged;
    s.columns.push_back({{"V(1)"}, Values(c.merged.size(), 1.0), {}});
    HandDocument hand({s});
    hand.doc.mergedX.direction = c.direction;
    FourierPlot fp(hand);
    Plot& plot = *fp.plot.plot;
    std::string text = c.sweepX ? "V1" : "V(1)";
    std::free(plot.xVariable->text);
    plot.xVariable->text = strdup(text.c_str());
    XAxisData& xData = *AxisXData(plot.xAxis);
    // Filling the document's own list is refused: it would lose its values.
    ASSERT_EQ(xData.xInUse, &hand.doc.mergedX);
    RestrictXData(c.start, c.end);
    EXPECT_EQ(hand.doc.mergedX.values, c.merged);
    // A list of the group's own, as a data restriction makes it.
    auto* own = new XValueList;
    xData.xInUse = xData.xSaved = own;
    RestrictXData(c.start, c.end);
    EXPECT_EQ(own->values, c.expected);
    EXPECT_EQ(own->direction, c.direction);
  }
  EXPECT_TRUE(host.boxes.empty());
}

// Data every 0.1 ms with V(1) equal to its x value.
HandSection TenthsOfAMillisecond() {
  Values x;
  for (int i = 0; i <= 10; ++i) x.push_back(std::stod(std::to_string(i) + "e-4"));
  HandSection s;
  s.x = x;
  s.columns.push_back({{"V(1)"}, x, {}});
  return s;
}

// With the redisplay flag the window is rebuilt from a display of itself:
// every trace is made again from its text, on the restricted data (0.3 to
// 0.7 ms: the five points 0.3, 0.4, 0.5, 0.6, 0.7, as in the case above),
// the x axis's full range becomes the interval, and the display used for
// it is gone afterwards.
TEST(DataRestriction, TheRedisplayRebuildsTheWindowThroughADisplayOfItself) {
  RecordingHost host;
  goaltest::ContextInSlot slot;
  HandDocument hand({TenthsOfAMillisecond()});
  FourierPlot fp(hand);
  Plot& plot = *fp.plot.plot;
  ASSERT_EQ(TraceAdd(0, "V(1)*2", 0, 0, 0), 0);
  const PlotTrace* before = plot.yAxes[0]->traces[0];
  ASSERT_EQ(XAxisRestrictData(3e-4, 7e-4, kRestrictApply, 1), 0);
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
  EXPECT_EQ(DisplayFind("Reconfig"), nullptr);
  const PlotAxis& y = *fp.plot.plot->yAxes[0];
  ASSERT_EQ(y.traceCount, 1);
  EXPECT_NE(y.traces[0], before);
  EXPECT_STREQ(y.traces[0]->text, "V(1)*2");
  PlotTrace* t = y.traces[0];
  ASSERT_TRUE(t->values || TraceComputeValues(t, nullptr, 0, 0));
  ASSERT_EQ(t->pointCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(t->values[i], 2 * (3 + i) * 1e-4, 1e-15) << i;
  EXPECT_EQ(fp.plot.plot->xAxis->fullMin, 3e-4);
  EXPECT_EQ(fp.plot.plot->xAxis->fullMax, 7e-4);
  EXPECT_EQ(AxisXData(fp.plot.plot->xAxis)->restricted, 1);
}

// An x variable set to an expression reads the sweep variable again once
// the data is restricted: one code list, data variable 0, so its values are
// the restricted x values themselves (not twice them).
TEST(DataRestriction, TheXVariableBecomesThePlainSweepVariable) {
  RecordingHost host;
  goaltest::ContextInSlot slot;
  HandDocument hand({TenthsOfAMillisecond()});
  FourierPlot fp(hand);
  ASSERT_EQ(XAxisSetVariable("V(1)*2", 0), 1) << (host.boxes.empty() ? "" : host.boxes[0]);
  ASSERT_EQ(XAxisRestrictData(3e-4, 7e-4, kRestrictApply, 0), 0);
  PlotTrace& x = *fp.plot.plot->xVariable;
  ASSERT_EQ(x.codeListCount, 1);
  EXPECT_EQ(x.codeLists[0][0], 0);
  EXPECT_EQ(x.codeLists[0][1], kCodeEnd);
  ASSERT_TRUE(x.values || TraceComputeValues(&x, nullptr, 0, 0));
  ASSERT_EQ(x.pointCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(x.values[i], (3 + i) * 1e-4, 1e-15) << i;
}

// The x variable comes back from the Fourier view with the unit letter it
// had, not one guessed again from its text: "2*TIME" compiles to the unit
// of TIME (seconds), while its text alone would give no known unit ('x').
TEST(FourierView, OffGivesTheXVariableItsOwnUnitLetterBack) {
  RecordingHost host;
  goaltest::ContextInSlot slot;
  HandDocument hand({Sampled(100, 1e-3, Sine10k)});
  FourierPlot fp(hand);
  Plot& plot = *fp.plot.plot;
  ASSERT_EQ(XAxisSetVariable("2*TIME", 0), 1) << (host.boxes.empty() ? "" : host.boxes[0]);
  ASSERT_EQ(plot.xVariable->unitLetter, 's');
  ASSERT_EQ(FourierOn(0, 0), 1);
  EXPECT_EQ(plot.xVariable->unitLetter, 'H');
  FourierOff(0, 1);
  EXPECT_STREQ(plot.xVariable->text, "2*TIME");
  EXPECT_EQ(plot.xVariable->unitLetter, 's');
  EXPECT_EQ(plot.xAxis->unit, 's');
}

// The x variable that a restriction (or the return to the whole data) turns
// into the plain sweep variable takes the sweep variable's name and unit
// too, so that the x axis title and unit say what its values are: the
// sweep of this data is TIME, unit 's' (from the name), where "V(1)*2"
// had the title "V(1)*2" and unit 'V'.
TEST(DataRestriction, ThePlainSweepVariableShowsTheSweepsNameAndUnit) {
  struct Case {
    const char* what;
    double low, high;
    int redisplay;
  };
  const Case cases[] = {
      {"restricted", 3e-4, 7e-4, 0},
      {"restricted with the redisplay", 3e-4, 7e-4, 1},
      {"back to the whole data", -1e30, 1e30, 0},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    goaltest::ContextInSlot slot;
    HandDocument hand({TenthsOfAMillisecond()});
    FourierPlot fp(hand);
    ASSERT_EQ(XAxisSetVariable("V(1)*2", 0), 1) << (host.boxes.empty() ? "" : host.boxes[0]);
    ASSERT_STREQ(fp.plot.plot->xVariable->text, "V(1)*2");
    ASSERT_EQ(fp.plot.plot->xVariable->unitLetter, 'V');
    ASSERT_EQ(XAxisRestrictData(c.low, c.high, kRestrictApplyUnchecked, c.redisplay), 0) << c.what;
    EXPECT_TRUE(host.boxes.empty()) << c.what;
    const Plot& plot = *CurrentPlotData()->plots[0];
    EXPECT_STREQ(plot.xVariable->text, "TIME") << c.what;
    EXPECT_EQ(plot.xVariable->unitLetter, 's') << c.what;
    EXPECT_EQ(plot.xAxis->unit, 's') << c.what;
  }
}

}  // namespace fourier_view_test
}  // namespace
