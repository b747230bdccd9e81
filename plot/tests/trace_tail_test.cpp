// The appended part of a trace drawn alone: it starts at the last old
// point, passes over points on a straight line, skips points without a
// value, draws only the strokes of zig-zagging x values that go the first
// zig-zag's way, and draws a single point alone.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "plot/model/coordinates.h"
#include "plot/render/canvas.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_window.h"
#include "plot/window/trace_tail.h"

namespace {
namespace trace_tail_test {

using plottest::PlotTestWindow;

class TraceTail : public ::testing::Test {
 protected:
  TraceTail() : w(320, 200, {0, 1, 2, 3, 4, 5, 6}) {}
  // The x values (world) of the segments drawn for the trace's values y
  // from point from on, over the x values x.
  std::vector<std::pair<double, double>> Segments(const std::vector<double>& x, const std::vector<double>& y,
                                                  int from) {
    w.AddTrace("V(1)", y);
    auto& rec = w.Record();
    rec.Clear();
    w.plot().window->canvas->BeginPaint(nullptr);
    DrawTraceTail(0, 0, x.data(), y.data(), from, static_cast<int>(x.size()));
    w.plot().window->canvas->EndPaint(0);
    std::vector<std::pair<double, double>> out;
    const PlotAxis& xa = *w.plot().xAxis;
    const PlotDevice& d = *w.data.device;
    for (const auto& l : rec.lines)
      out.emplace_back(AxisDeviceToWorld(xa, l.a - d.originX), AxisDeviceToWorld(xa, l.c - d.originX));
    return out;
  }
  PlotTestWindow w;
};

// The device x of world x, back in world units, is exact to a pixel:
// compare within half a pixel's worth of x (6 units over ~300 pixels).
void ExpectSegments(const std::vector<std::pair<double, double>>& got,
                    const std::vector<std::pair<double, double>>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 0.05) << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 0.05) << i;
  }
}

TEST_F(TraceTail, FromTheLastOldPointPassingOverStraightRuns) {
  // Points 2..6: (2,2) (3,3) (4,3) (5,3) (6,1); (4,3) lies on the line
  // from (3,3) to (5,3) and is passed over.
  ExpectSegments(Segments({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 3, 3, 1}, 2), {{2, 3}, {3, 5}, {5, 6}});
}

TEST_F(TraceTail, PointsWithoutValueAreSkipped) {
  ExpectSegments(Segments({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 1e31, 0, 1e31, 1}, 2), {{2, 4}, {4, 6}});
}

TEST_F(TraceTail, ZigZagStrokesAgainstTheFirstDirectionOnlyMoveThePen) {
  // x: 0 1 2 1 2 1 2; the turns at points 2..5 are zig-zags. The first
  // (at point 3, stepping back) fixes the backward direction: the forward
  // stroke into point 4 is left out, the last stroke ends the walk.
  ExpectSegments(Segments({0, 1, 2, 1, 2, 1, 2}, {0, 1, 0, 1, 0, 1, 0}, 1),
                 {{1, 2}, {2, 1}, {2, 1}, {1, 2}});
}

TEST_F(TraceTail, ASinglePointIsDrawnAlone) {
  EXPECT_TRUE(Segments({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}, 6).empty());
  auto& rec = w.Record();
  ASSERT_EQ(rec.points.size(), 1u);
  const PlotDevice& d = *w.data.device;
  EXPECT_NEAR(AxisDeviceToWorld(*w.plot().xAxis, rec.points[0].a - d.originX), 6, 0.05);
}

// With markDataPoints on, the ends of the drawn segments are marked (a
// square of points each, remembered so that a shared end is marked once):
// the segments (2,3) (3,5) (5,6) mark x = 2, 3, 5 and 6, not the passed
// over 4; the colour left set is colour 0. With symbols always on, the
// symbols follow along the drawn length (over 2 inches here, a symbol
// every symbolSpacingInches from 0.1 inch on): points are drawn too.
TEST_F(TraceTail, MarksAndSymbolsFollowTheDrawnSegments) {
  const std::vector<double> x{0, 1, 2, 3, 4, 5, 6}, y{0, 1, 2, 3, 3, 3, 1};
  w.data.markDataPoints = 1;
  ExpectSegments(Segments(x, y, 2), {{2, 3}, {3, 5}, {5, 6}});
  std::set<long> marked;
  const PlotDevice& d = *w.data.device;
  for (const auto& p : w.Record().points)
    marked.insert(std::lround(AxisDeviceToWorld(*w.plot().xAxis, p.a - d.originX)));
  EXPECT_EQ(marked, (std::set<long>{2, 3, 5, 6}));
  w.data.markDataPoints = 0;
  ASSERT_TRUE(Segments(x, y, 2).size() == 3 && w.Record().points.empty());
  w.data.traceSymbols = 2;
  Segments(x, y, 2);
  EXPECT_FALSE(w.Record().points.empty());
  w.data.traceSymbols = 0;
}

}  // namespace trace_tail_test
}  // namespace
