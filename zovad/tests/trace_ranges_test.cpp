// Ranges of traces and y axes, whole and inside a user x range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <cstring>
#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/trace_ranges.h"

namespace {
namespace trace_ranges_test {

PlotTrace* Trace(const std::vector<double>& v) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->pointCount = static_cast<int>(v.size());
  t->values = static_cast<double*>(std::malloc(sizeof(double) * v.size()));
  std::copy(v.begin(), v.end(), t->values.Doubles());
  return t;
}

struct Owned {
  ~Owned() {
    for (PlotTrace* t : traces) TraceFree(t);
  }
  PlotTrace* operator()(const std::vector<double>& v) {
    traces.push_back(Trace(v));
    return traces.back();
  }
  std::vector<PlotTrace*> traces;
};

TEST(TraceRanges, WholeTracesSkipMissingValuesAndCache) {
  Owned make;
  PlotTrace* t = make({3, 1e31, -2, 7, 9.5e30});
  double lo = 0, hi = 0;
  ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 7);
  t->values.Doubles()[0] = -50;  // cached until asked to recompute
  ASSERT_EQ(TraceGetRange(t, 0, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -2);
  ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -50);
  // A trace without values whose values cannot be computed has no range.
  PlotTrace* none = make({});
  std::free(none->values.Doubles());
  none->values = nullptr;
  EXPECT_EQ(TraceGetRange(none, 1, &lo, &hi, nullptr, nullptr), 0);
}

// While a TraceRangesOnce lives, the whole range of an array is scanned
// once: a value written in place without telling is not seen then (which
// shows the second ask did not scan), but is after TraceValuesChanged,
// after any trace is freed or copied, and once the last scope has gone.
// Another point count is other values.
TEST(TraceRanges, AWholeRangeIsScannedOnceWhileTheValuesStayTheSame) {
  Owned make;
  PlotTrace* t = make({3, 1, 4, 1, 5});
  double lo = 0, hi = 0;
  {
    const TraceRangesOnce once;
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 5);
    t->values.Doubles()[0] = -7;
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(t->cachedMin, 1);
    {
      const TraceRangesOnce inner;  // a nested scope keeps what was found
      ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
      EXPECT_EQ(lo, 1);
    }
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(lo, 1);
    TraceValuesChanged();
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(lo, -7);
    t->values.Doubles()[4] = 8;
    t->pointCount = 4;  // {-7, 1, 4, 1}: other values
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(hi, 4);
    t->pointCount = 5;
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(hi, 5);  // the range found for five points before
    TraceFree(TraceCopy(t));
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(hi, 8);
    t->values.Doubles()[1] = -9;
  }
  ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -9);
  t->values.Doubles()[1] = -10;
  ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -10);
}

// The whole range is the one a walk in order with Take gives: present
// values only, and an end that is zero keeps the sign of the first zero
// (a later zero of the other sign compares equal and is not taken). The
// cases put their ends at every place among runs of four and a rest.
TEST(TraceRanges, WholeRangesAgreeWithAWalkInOrder) {
  Owned make;
  struct Case {
    std::vector<double> values;
    double lo, hi;  // worked out by hand
    bool loNegative, hiNegative;  // the sign bits of the ends
  };
  const double minusZero = -0.0;
  const Case cases[] = {
      {{5, 4, 3, 2, 1, 0, 1e31}, 0, 5, false, false},
      {{minusZero, 5, 0, 3, 3, 3}, 0, 5, true, false},
      {{3, 3, 3, 0, minusZero}, 0, 3, false, false},
      {{-1, -2, -3, 2e31, minusZero, 0, -4, -5, -6}, -6, 0, true, true},
      {{1e31, 1e31, 1e31, 1e31, 7}, 7, 7, false, false},
      {{9.5e30, 2, 8, 1, 1, 1, 1, 1, -3}, -3, 8, true, false},
      {{1e31, std::nan(""), 1e31, 1e31}, 1e30, -1e30, false, true},  // none present
  };
  for (const Case& c : cases) {
    PlotTrace* t = make(c.values);
    double lo = 1, hi = 1;
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    EXPECT_EQ(lo, c.lo) << c.values.size();
    EXPECT_EQ(hi, c.hi) << c.values.size();
    EXPECT_EQ(std::signbit(lo), c.loNegative) << c.values.size();
    EXPECT_EQ(std::signbit(hi), c.hiNegative) << c.values.size();
  }
}

TEST(TraceRanges, AGrownTraceWidensItsRangeByItsNewPointsOnly) {
  Owned make;
  struct Case {
    std::vector<double> values;
    int from;       // points the cached range covered
    double lo, hi;  // worked out by hand over every present value
  };
  const Case cases[] = {
      {{3, -2, 7, 1e31, 12, -5}, 3, -5, 12},    // both ends move
      {{3, -2, 7, 4, 5}, 3, -2, 7},             // nothing new outside
      {{1e31, 1e31, 2, 1e31}, 2, 2, 2},         // the cache held no value
      {{1e31, 6, 9.5e30}, 2, 6, 6},             // the new point is missing
      {{4, 8}, 2, 4, 8},                        // no new point
  };
  for (const Case& c : cases) {
    PlotTrace* t = make(c.values);
    const int count = t->pointCount;
    double lo = 0, hi = 0;
    t->pointCount = c.from;  // the range as it was before the trace grew
    ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
    t->pointCount = count;
    TraceExtendRange(t, c.from);
    EXPECT_EQ(t->cachedMin, c.lo) << c.values.size() << " from " << c.from;
    EXPECT_EQ(t->cachedMax, c.hi) << c.values.size() << " from " << c.from;
  }
}

// The rule of a range inside a user x range, written out plainly: every
// point whose x lies inside takes its value and its neighbours'; with fewer
// than two inside, the nearest points outside (the first of equal x) and
// the last inside, each held to the range of all values, when they lie on
// two sides or more, else all values.
std::pair<double, double> RangeByTheRule(const std::vector<double>& xs, const std::vector<double>& ys, double lo,
                                         double hi) {
  auto present = [](double v) { return v <= kMissingLimit; };
  double allLo = kRangeStart, allHi = -kRangeStart, inLo = kRangeStart, inHi = -kRangeStart;
  auto take = [&](double v, double* a, double* b) {
    if (present(v)) *a = std::min(*a, v), *b = std::max(*b, v);
  };
  const int n = static_cast<int>(xs.size());
  int inside = 0, last = -1, left = -1, right = -1;
  for (int i = 0; i < n; ++i) {
    take(ys[i], &allLo, &allHi);
    if (!present(xs[i])) continue;
    if (xs[i] < lo) {
      if (left < 0 || xs[i] > xs[left]) left = i;
    } else if (xs[i] > hi) {
      if (right < 0 || xs[i] < xs[right]) right = i;
    } else {
      ++inside;
      last = i;
      for (int k = std::max(i - 1, 0); k <= std::min(i + 1, n - 1); ++k) take(ys[k], &inLo, &inHi);
    }
  }
  if (inside >= 2) return {inLo, inHi};
  if ((left >= 0) + (inside > 0) + (right >= 0) < 2) return {allLo, allHi};
  double a = kRangeStart, b = -kRangeStart;
  for (int k : {left, right, last})
    if (k >= 0) take(std::clamp(ys[k], allLo, allHi), &a, &b);
  return {a, b};
}

// Rising x values (with repeats and missing y values) are searched by
// bisection; the answers equal the rule's for windows anywhere, and so do
// those of x values that turn back (searched point by point).
TEST(TraceRanges, InsideAUserXRangeAgreesWithTheRuleOnRandomData) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-5, 5), step(0, 1);
  PlotAxis xAxis(nullptr);
  xAxis.rangeMode = kRangeManual;
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + round % 40;
    const bool rising = round % 4 != 3;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    double x = value(random);
    for (int i = 0; i < n; ++i) {
      if (step(random) > 0.3) x += rising ? std::floor(step(random) * 3) : value(random);
      xs[static_cast<size_t>(i)] = x;
      ys[static_cast<size_t>(i)] = step(random) < 0.1 ? 1e31 : value(random);
    }
    Owned make;
    PlotTrace* xt = make(xs);
    PlotTrace* yt = make(ys);
    for (int w = 0; w < 5; ++w) {
      double a = xs[static_cast<size_t>(random() % n)] + (w % 2 ? 0 : value(random));
      double b = a + std::fabs(value(random)) * (w == 4 ? 0 : 1);
      xAxis.userMin = a;
      xAxis.userMax = b;
      double lo = 0, hi = 0;
      ASSERT_EQ(TraceGetRange(yt, 1, &lo, &hi, &xAxis, xt), 1);
      const auto expected = RangeByTheRule(xs, ys, std::min(a, b), std::max(a, b));
      ASSERT_EQ(lo, expected.first) << "round " << round << " window " << w;
      ASSERT_EQ(hi, expected.second) << "round " << round << " window " << w;
    }
  }
}

TEST(TraceRanges, InsideAUserXRange) {
  Owned make;
  PlotTrace* x = make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  PlotTrace* y = make({50, 40, 30, 20, 10, 0, -10, -20, -30, -40});
  PlotAxis xAxis(nullptr);
  xAxis.rangeMode = kRangeManual;
  struct Case {
    double userMin, userMax;
    double lo, hi;
  } cases[] = {
      // x 3..5 holds 3 points (20, 10, 0) and takes their neighbours (30, -10).
      {3, 5, -10, 30},
      // Nothing inside 4.2..4.8: the nearest points left (x 4: 10) and right
      // (x 5: 0).
      {4.2, 4.8, 0, 10},
      // One point inside (x 7: -20) between its neighbours: widened by it.
      {6.5, 7.5, -30, -10},
      // Everything right of the trace: one side only, the whole trace.
      {20, 30, -40, 50},
      // The ends in falling order mean the same range.
      {5, 3, -10, 30},
  };
  for (const Case& c : cases) {
    xAxis.userMin = c.userMin;
    xAxis.userMax = c.userMax;
    double lo = 0, hi = 0;
    ASSERT_EQ(TraceGetRange(y, 1, &lo, &hi, &xAxis, x), 1) << c.userMin;
    EXPECT_EQ(lo, c.lo) << c.userMin << ".." << c.userMax;
    EXPECT_EQ(hi, c.hi) << c.userMin << ".." << c.userMax;
  }
  // The x variable itself counts all its points.
  double lo = 0, hi = 0;
  ASSERT_EQ(TraceGetRange(x, 1, &lo, &hi, &xAxis, x), 1);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 9);
}

TEST(TraceRanges, AxisRanges) {
  ViewerPlotHost host;
  SetPlotHost(&host);
  PlotWindowData data;
  g_plotCurrent.windowData = &data;
  data.maxTracesPerAxis = 10;
  Plot* p = PlotCreate(new PlotAxis(nullptr), nullptr, kPlotAnalog, 1, 1, "", 0);
  data.plots[0] = p;
  data.plotCount = 1;
  PlotAxis& y = *p->yAxes[0];
  double lo = kRangeStart, hi = -kRangeStart;
  y.rangeMode = kRangeAuto;
  EXPECT_EQ(PlotAxisGetDataRange(p, &y, 1, &lo, &hi), 0);  // no trace on the plot
  y.traces[y.traceCount++] = Trace({1, 4});
  // What the caller leaves in the outputs takes no part: a start of 0, 0
  // around a trace of 1..4 still gives 1..4, not 0..4.
  double zeroLo = 0, zeroHi = 0;
  ASSERT_EQ(PlotAxisGetDataRange(p, &y, 1, &zeroLo, &zeroHi), 1);
  EXPECT_EQ(zeroLo, 1);
  EXPECT_EQ(zeroHi, 4);
  y.traces[y.traceCount++] = Trace({-3, 2});
  ASSERT_EQ(PlotAxisGetDataRange(p, &y, 1, &lo, &hi), 1);
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 4);
  y.rangeMode = kRangeNone;  // no range even with traces
  EXPECT_EQ(PlotAxisGetDataRange(p, &y, 1, &lo, &hi), 0);
  y.rangeMode = kRangeManual;
  y.userMin = -1;
  y.userMax = 1;
  ASSERT_EQ(PlotAxisGetDataRange(p, &y, 1, &lo, &hi), 1);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);
  PlotFree(p);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent = PlotEngineCurrent{};
  SetPlotHost(nullptr);
}

}  // namespace trace_ranges_test
}  // namespace
