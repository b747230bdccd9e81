// A histogram made from a trace of a plot, shared by the trace and the
// plot's x variable: copied with the trace, and freed from either side
// without leaving a link to freed storage. The statistics of 1, 2, 3, 4 are
// worked by hand (mean 2.5, median 2.5, sigma sqrt(5/3)).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/data/histogram.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/trace_parse.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace histogram_links_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;

HandSection OneToFour() {
  HandSection s;
  s.x = {0, 1, 2, 3};
  s.columns.push_back({{"V(1)"}, {1, 2, 3, 4}, {}});
  return s;
}

// V(1) on y axis 0 (the axis owns it) with its histogram, shared with the
// x variable as the evaluator shares it.
struct HistogramPlot {
  HistogramPlot() : hand({OneToFour()}), fixture(hand.doc), plot(*fixture.plot) {
    CurrentPlotData()->histDivisions = 4;
    PlotAxis& y = *plot.yAxes[0];
    int made = 0;
    EXPECT_EQ(TraceExprParse(&made, y.traces, nullptr, nullptr, "V(1)", 0, 0, 0), 1);
    y.traceCount = 1;
    trace = y.traces[0];
    EXPECT_NE(TraceComputeValues(trace, nullptr, 0, 0), nullptr);
    std::vector<double> values = trace->values.Widened(trace->pointCount);
    plot.xAxis->xMode = kXModeHistogram;
    histogram = HistogramCreate();
    plot.xVariable->histogram = histogram;
    HistogramCompute(static_cast<int>(values.size()), values.data(), histogram, plot.xAxis, trace);
  }
  RecordingHost host;
  HandDocument hand;
  TracePlot fixture;
  Plot& plot;
  PlotTrace* trace = nullptr;
  Histogram* histogram = nullptr;
};

TEST(HistogramLinks, ATraceCopyCarriesItsOwnCopy) {
  HistogramPlot hp;
  ASSERT_EQ(hp.trace->histogram, hp.histogram);
  EXPECT_EQ(hp.histogram->samples, 4);
  EXPECT_EQ(hp.histogram->mean, 2.5);
  EXPECT_EQ(hp.histogram->median, 2.5);
  EXPECT_NEAR(hp.histogram->sigma, std::sqrt(5.0 / 3.0), 1e-12);
  PlotTrace* copy = TraceCopy(hp.trace);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->histogram, nullptr);
  EXPECT_NE(copy->histogram, hp.histogram);
  EXPECT_EQ(copy->histogram->counts, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(copy->histogram->binEdges, hp.histogram->binEdges);
  EXPECT_EQ(copy->histogram->sigma, hp.histogram->sigma);
  // The copy is on no plot: freeing it leaves the original's links alone.
  TraceFree(copy);
  EXPECT_EQ(hp.plot.xVariable->histogram, hp.histogram);
  EXPECT_EQ(hp.trace->histogram, hp.histogram);
}

TEST(HistogramLinks, FreeingTheShownTraceUnlinksTheXVariable) {
  HistogramPlot hp;
  PlotAxis& y = *hp.plot.yAxes[0];
  y.traces[0] = nullptr;
  y.traceCount = 0;
  TraceFree(hp.trace);
  EXPECT_EQ(hp.plot.xVariable->histogram, nullptr);
}

TEST(HistogramLinks, FreeingTheXVariablesHistogramFreesTheShownTrace) {
  HistogramPlot hp;
  HistogramFree(hp.plot.xVariable);
  EXPECT_EQ(hp.plot.xVariable->histogram, nullptr);
  const PlotAxis& y = *hp.plot.yAxes[0];
  EXPECT_EQ(y.traceCount, 0);
  EXPECT_EQ(y.traces[0], nullptr);
}

}  // namespace histogram_links_test
}  // namespace
