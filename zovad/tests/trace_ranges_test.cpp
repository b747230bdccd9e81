// Ranges of traces and y axes, whole and inside a user x range.
#include <gtest/gtest.h>

#include <cstdlib>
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
  std::copy(v.begin(), v.end(), t->values);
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
  t->values[0] = -50;  // cached until asked to recompute
  ASSERT_EQ(TraceGetRange(t, 0, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -2);
  ASSERT_EQ(TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr), 1);
  EXPECT_EQ(lo, -50);
  // A trace without values whose values cannot be computed has no range.
  PlotTrace* none = make({});
  std::free(none->values);
  none->values = nullptr;
  EXPECT_EQ(TraceGetRange(none, 1, &lo, &hi, nullptr, nullptr), 0);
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
