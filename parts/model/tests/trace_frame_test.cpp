// The model trace frame over plot records without a window: grid, family
// labels and temperatures, value limits, window choice and axis modes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "parts/model/spec.h"
#include "parts/model/tests/support/spec_test_part.h"
#include "parts/model/trace_frame.h"
#include "platform/window/testdriver.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"

namespace {

using kstv::testdriver::ClearMessageBoxLog;
using kstv::testdriver::MessageBoxLog;

class ModelTraces : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessageBoxLog();
    ASSERT_TRUE(windows.open("Part TPART - Breakdown"));
    ASSERT_TRUE(windows.open("Part TPART - Forward Current"));
    ASSERT_TRUE(windows.open("Notes"));  // front window, caption without "- "
    useTracePlotWindows(&windows);
  }
  void TearDown() override { useTracePlotWindows(nullptr); }

  // The front window's plot: its x variable and first y axis.
  Plot& frontPlot() { return *windows.records(0)->plots[0]; }
  PlotAxis& frontY() { return *frontPlot().yAxes[0]; }

  plotRecordWindows windows;
  spec_test::part part;
  spec& s = *part.specs;
  std::vector<double> temperatures;
  std::vector<std::vector<double>> paramsSeen;
  // y = x * (the second parameter), noting T and the parameters.
  traceEquations scaled = [this](const specTrace&, double T, std::vector<double>& p, std::vector<double>& x,
                                 std::vector<double>& y) {
    temperatures.push_back(T);
    paramsSeen.push_back(p);
    for (std::size_t k = 0; k < x.size(); ++k) y[k] = x[k] * p[1];
  };
  // y = 1 on the grid less its last point.
  traceEquations dropLast = [](const specTrace&, double, std::vector<double>&, std::vector<double>& x,
                               std::vector<double>& y) {
    x.pop_back();
    y.assign(x.size(), 1);
  };
};

// Grid .4 .. 1.2 in 4 steps of .2; 27 degrees C is 300.15 K.
TEST_F(ModelTraces, ATemperatureFamilyOnALinearGrid) {
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, scaled), 5);
  EXPECT_EQ(windows.caption(0), "Part TPART - Forward Current");
  EXPECT_EQ(g_plotCurrent.windowData, windows.records(0));
  const PlotTrace& xv = *frontPlot().xVariable;
  ASSERT_EQ(xv.pointCount, 5);
  const double grid[] = {.4, .6, .8, 1.0, 1.2};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(xv.values[k], grid[k], 1e-12) << k;
  EXPECT_STREQ(xv.label, "Forward Voltage");
  EXPECT_EQ(xv.unitLetter, 'V');
  EXPECT_EQ(frontPlot().xAxis->rangeMode, kRangeManual);
  EXPECT_EQ(frontPlot().xAxis->unit, 'V');

  ASSERT_EQ(frontY().traceCount, 1);
  const PlotTrace& t = *frontY().traces[0];
  EXPECT_STREQ(t.label, "Ifwd (27\xB0" "C)");
  EXPECT_EQ(t.unitLetter, 'A');
  ASSERT_EQ(t.pointCount, 5);
  EXPECT_NEAR(t.values[4], 1.2 * .01, 1e-14);
  ASSERT_EQ(temperatures.size(), 1u);
  EXPECT_NEAR(temperatures[0], 300.15, 1e-12);
  EXPECT_EQ(frontY().rangeMode, kRangeAuto);
  EXPECT_EQ(frontY().logScale, 1);  // every y above 0
  EXPECT_EQ(windows.repaints(), 1);
  EXPECT_TRUE(MessageBoxLog().empty());
}

// Grid 1, 10, 100 (factor 10); labels of the family parameter's values in
// the 3-digit engineering form: 5 gives "5", .01 gives "10.00E-3".
TEST_F(ModelTraces, AParameterFamilyOnALogGridAtTheNominalTemperature) {
  specTrace& tr = s.traces[1];
  tr.valueCount = 2;
  tr.values[0] = 5;
  tr.values[1] = .01;
  // The curve's title matches exactly, the window's caption ignoring case.
  ASSERT_TRUE(windows.open("Old - breakdown"));
  windows.activate(1);  // "Notes" to the front again
  EXPECT_EQ(computeModelTraces(s, "Breakdown", part, scaled), 3);
  EXPECT_EQ(windows.caption(0), "Old - breakdown");
  const PlotTrace& xv = *frontPlot().xVariable;
  ASSERT_EQ(xv.pointCount, 3);
  EXPECT_NEAR(xv.values[1], 10, 1e-9);
  EXPECT_NEAR(xv.values[2], 100, 1e-9);
  ASSERT_EQ(frontY().traceCount, 2);
  EXPECT_STREQ(frontY().traces[0]->label, "Irev (RS=5)");
  EXPECT_STREQ(frontY().traces[1]->label, "Irev (RS=10.00E-3)");
  EXPECT_NEAR(frontY().traces[0]->values[2], 500, 1e-9);
  EXPECT_EQ(temperatures, (std::vector<double>{300.15, 300.15}));
  EXPECT_DOUBLE_EQ(paramsSeen[0][1], 5);
  EXPECT_DOUBLE_EQ(part.paramValue(1), .01);  // the part keeps its value
  EXPECT_EQ(frontY().rangeMode, kRangeManual);
  EXPECT_EQ(frontY().userMin, -5);
  EXPECT_EQ(frontY().userMax, 5);
}

TEST_F(ModelTraces, ANullTitleComesFromTheFrontCaption) {
  // "Notes" has no "- ": taken whole, it names no curve.
  EXPECT_EQ(computeModelTraces(s, nullptr, part, scaled), -1);
  ASSERT_FALSE(MessageBoxLog().empty());
  EXPECT_NE(MessageBoxLog().back().find("getTraceData: unmatched trace title"), std::string::npos);
  EXPECT_EQ(windows.repaints(), 0);
  EXPECT_EQ(frontY().traceCount, 0);

  windows.activate(2);  // "Part TPART - Breakdown" to the front
  EXPECT_EQ(computeModelTraces(s, nullptr, part, scaled), 3);
  EXPECT_EQ(windows.caption(0), "Part TPART - Breakdown");
  EXPECT_EQ(frontY().traceCount, 1);
  EXPECT_EQ(traceTitleOfCaption("A-B - C"), "C");
  EXPECT_EQ(traceTitleOfCaption("Plain"), "Plain");
}

TEST_F(ModelTraces, ValuesAreLimitedAndALogAxisWithoutPositiveValuesTurnsLinear) {
  traceEquations wild = [](const specTrace&, double, std::vector<double>&, std::vector<double>&,
                           std::vector<double>& y) {
    const double v[] = {std::numeric_limits<double>::quiet_NaN(), 1e40, -1e40, 0, 2};
    for (std::size_t k = 0; k < y.size(); ++k) y[k] = v[k];
  };
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, wild), 5);
  const PlotTrace& t = *frontY().traces[0];
  EXPECT_EQ(t.values[0], -1e30);
  EXPECT_EQ(t.values[1], 1e30);
  EXPECT_EQ(t.values[2], -1e30);
  EXPECT_EQ(t.values[4], 2);
  EXPECT_EQ(frontY().logScale, 0);
  EXPECT_EQ(s.traces[0].yLog, 1);
  EXPECT_EQ(frontY().rangeMin, -1e30);  // the record list scales to the traces
  EXPECT_EQ(frontY().rangeMax, 1e30);
}

TEST_F(ModelTraces, AKindMayShortenTheGridAndLongLabelsAreCut) {
  s.traces[0].labelFlag = 0;
  s.traces[0].yLabel = "A forward current label of more than forty characters";
  traceEquations dropping = [](const specTrace&, double, std::vector<double>&, std::vector<double>& x,
                               std::vector<double>& y) {
    x.resize(3);
    y.assign(3, 1);
  };
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, dropping), 5);
  EXPECT_EQ(frontPlot().xVariable->pointCount, 3);
  EXPECT_EQ(frontY().traces[0]->pointCount, 3);
  EXPECT_EQ(std::string(frontY().traces[0]->label), std::string("A forward current label of more than forty").substr(0, 40));
  // A second run reuses the trace record.
  PlotTrace* first = frontY().traces[0];
  computeModelTraces(s, "Forward Current", part, dropping);
  EXPECT_EQ(frontY().traces[0], first);
  EXPECT_EQ(frontY().traceCount, 1);
}

// The grid is the plot's x data: a point a kind drops on one family value
// stays dropped for the next, and the x variable holds the grid as the last
// family value left it.
TEST_F(ModelTraces, GridChangesCarryOverToTheNextFamilyValue) {
  s.traces[0].valueCount = 2;
  s.traces[0].values[1] = 127;
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, dropLast), 5);
  ASSERT_EQ(frontY().traceCount, 2);
  EXPECT_EQ(frontY().traces[0]->pointCount, 4);
  EXPECT_EQ(frontY().traces[1]->pointCount, 3);
  ASSERT_EQ(frontPlot().xVariable->pointCount, 3);
  EXPECT_NEAR(frontPlot().xVariable->values[2], .8, 1e-12);
}

// No storage for the second family value's record: 12238, and the first
// trace stays over the x data it was computed on. Allocations before the
// failing one, by the steps: the x variable's name, label and grid (3), the
// first record, its label, its values and the shortened grid (4).
TEST_F(ModelTraces, NoStorageForARecordKeepsTheTracesFinished) {
  s.traces[0].valueCount = 2;
  PlotFailAllocationAfter(7);
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, dropLast), -1);
  PlotFailAllocationAfter(-1);
  ASSERT_FALSE(MessageBoxLog().empty());
  EXPECT_NE(MessageBoxLog().back().find("Out of system memory - save your library and exit"), std::string::npos);
  ASSERT_EQ(frontY().traceCount, 1);
  EXPECT_EQ(frontY().traces[0]->pointCount, 4);
  EXPECT_EQ(frontPlot().xVariable->pointCount, 4);
}

// A stored text may set a parameter family on a trace whose kind names no
// family parameter: the label has no name and no parameter is replaced. A
// trace without family values leaves the y axis no range to be logarithmic.
TEST_F(ModelTraces, AFamilyWithoutItsParameterReplacesNothing) {
  s.traces[0].traceOption = 0;  // familyParam is -1
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, scaled), 5);
  EXPECT_STREQ(frontY().traces[0]->label, "Ifwd (=27)");
  ASSERT_EQ(paramsSeen.size(), 1u);
  EXPECT_EQ(paramsSeen[0], (std::vector<double>{1e-14, .01, 1}));
  EXPECT_EQ(temperatures[0], 300.15);

  s.traces[0].valueCount = 0;
  EXPECT_EQ(computeModelTraces(s, "Forward Current", part, scaled), 5);
  EXPECT_EQ(frontY().traceCount, 0);
  EXPECT_EQ(frontY().logScale, 0);
}

}  // namespace
