// Histograms and statistics of values. Expected statistics are worked by
// hand; the standard deviation of 1, 2, 3, 4 is Python's
// statistics.stdev([1, 2, 3, 4]) = 1.2909944487358056 (sqrt(5/3)).
#include <gtest/gtest.h>

#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/data/histogram.h"

namespace {
namespace histogram_test {

constexpr double kStdev1234 = 1.2909944487358056;

// A histogram over values with the given number of divisions on an x
// axis with the given range mode (kept range low..high for a user range).
struct Made {
  PlotWindowData window;
  PlotAxis axis{nullptr};
  PlotTrace trace{};
  Histogram* h = nullptr;

  Made(std::vector<double> values, int divisions, std::int16_t rangeMode = kRangeNone, double low = 0,
       double high = 0) {
    window.histDivisions = static_cast<std::int16_t>(divisions);
    g_plotCurrent.windowData = &window;
    axis.rangeMode = rangeMode;
    axis.divisions = 5;
    h = HistogramCreate();
    h->minimum = low;
    h->maximum = high;
    HistogramCompute(static_cast<int>(values.size()), values.data(), h, &axis, &trace);
    g_plotCurrent.windowData = nullptr;
  }
  ~Made() {
    trace.histogram = nullptr;
    delete h;
  }
};

TEST(Histogram, OneToFourInFourBins) {
  Made m({4, 2, 1, 3}, 4);
  const Histogram& h = *m.h;
  EXPECT_EQ(h.counts, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(h.samples, 4);
  EXPECT_EQ(h.minimum, 1);
  EXPECT_EQ(h.maximum, 4);
  EXPECT_DOUBLE_EQ(h.mean, 2.5);
  EXPECT_NEAR(h.sigma, kStdev1234, 1e-12);
  EXPECT_DOUBLE_EQ(h.median, 2.5);
  EXPECT_EQ(h.p10, 1);
  EXPECT_EQ(h.p90, 4);
  // Bins [1, 1.75), [1.75, 2.5), [2.5, 3.25), [3.25, 4], the upper edges
  // lowered by minimum * 1e-6 but the last.
  EXPECT_DOUBLE_EQ(h.binEdges[1][0], 1.75);
  EXPECT_DOUBLE_EQ(h.binEdges[1][1], 2.5 - 1e-6);
  EXPECT_EQ(h.binEdges[3][1], 4);
  EXPECT_EQ(h.binPercent[2][0], 25);
  // The automatic range goes to the axis and the trace.
  EXPECT_EQ(m.axis.rangeMode, kRangeAuto);
  EXPECT_EQ(m.axis.worldStart, 1);
  EXPECT_EQ(m.axis.rangeMax, 4);
  EXPECT_EQ(m.trace.cachedMax, 4);
  EXPECT_EQ(m.trace.pointCount, 4);
  EXPECT_EQ(m.trace.histogram, m.h);
}

TEST(Histogram, MissingValuesTakeNoPart) {
  Made m({1, 2, 1e31, 3, 4, 9e30}, 4);
  const Histogram& h = *m.h;
  EXPECT_EQ(h.samples, 4);
  EXPECT_EQ(h.counts, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(h.mean, 2.5);
  EXPECT_NEAR(h.sigma, kStdev1234, 1e-12);
  EXPECT_DOUBLE_EQ(h.median, 2.5);
  EXPECT_EQ(h.p90, 4);
}

TEST(Histogram, EqualValuesFillTheMiddleOfAnOddCount) {
  Made m(std::vector<double>(10, 5.0), 10);
  const Histogram& h = *m.h;
  ASSERT_EQ(h.divisions, 11);
  ASSERT_EQ(h.counts.size(), 11u);
  EXPECT_EQ(h.counts[5], 10);
  EXPECT_EQ(h.samples, 10);
  EXPECT_EQ(h.mean, 5);
  EXPECT_EQ(h.sigma, 0);
  EXPECT_EQ(h.median, 5);
  EXPECT_EQ(h.binPercent[5][0], 100);
  EXPECT_EQ(m.axis.divisions, 0);
}

// Mended: a missing value among equal ones is in no bin and no percentile
// (it is not counted in the middle bin, and the samples are the present
// values, so the 90th percentile is not the missing mark).
TEST(Histogram, MissingAmongEqualValuesIsInNoBin) {
  Made m({5, 5, 1e31, 5}, 10);
  const Histogram& h = *m.h;
  EXPECT_EQ(h.counts[5], 3);
  EXPECT_EQ(h.samples, 3);
  EXPECT_EQ(h.p90, 5);
  EXPECT_EQ(h.median, 5);
  EXPECT_EQ(h.binPercent[5][0], 100);
}

// Mended: with a user range, a value outside it counts in the samples and
// the percentiles but not in the mean and sigma, which divide by the
// values summed (here 1, 2, 3, 4: mean 2.5, not 10 / 5).
TEST(Histogram, UserRangeMeanDividesByTheValuesSummed) {
  Made m({1, 2, 100, 3, 4}, 4, kRangeManual, 1, 4);
  const Histogram& h = *m.h;
  EXPECT_EQ(h.samples, 5);
  EXPECT_EQ(h.counts, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(h.mean, 2.5);
  EXPECT_NEAR(h.sigma, kStdev1234, 1e-12);
  EXPECT_EQ(h.median, 3);
  EXPECT_EQ(h.p90, 100);
  EXPECT_EQ(h.binPercent[0][0], 20);
  EXPECT_EQ(m.axis.rangeMode, kRangeManual);
}

TEST(Histogram, NoPresentValue) {
  Made m({1e31, 1e31}, 4);
  const Histogram& h = *m.h;
  EXPECT_EQ(h.samples, 0);
  EXPECT_EQ(h.mean, 0);
  EXPECT_EQ(h.median, 0);
  for (std::int32_t c : h.counts) EXPECT_EQ(c, 0);
}

TEST(Histogram, Quantile) {
  const double four[] = {1, 2, 3, 4};
  const double five[] = {1, 2, 3, 4, 5};
  struct Case {
    int k;
    const double* values;
    double p, expected;
  };
  const Case cases[] = {
      {0, four, 0.5, 0},   {4, four, -0.1, 0}, {4, four, 1.1, 0}, {4, four, 0, 1},   {4, four, 1, 4},
      {1, four, 0.7, 1},   {4, four, 0.5, 2.5}, {4, four, 0.25, 1.5}, {4, four, 0.3, 2}, {5, five, 0.5, 3},
      {5, five, 0.1, 1},   {5, five, 0.9, 5},   {5, five, 0.2, 1.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Quantile(c.k, c.values, c.p), c.expected) << c.k << " " << c.p;
}

}  // namespace histogram_test
}  // namespace
