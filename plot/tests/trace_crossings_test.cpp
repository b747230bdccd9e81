// The crossing search of the cursors: the block tree hands over exactly the
// segments a scan of every segment finds, in the same order, on traces
// that turn back in x; and a cursor placed on such a trace follows the
// trace's values after it is attached again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/plot_records.h"
#include "plot/model/trace_crossings.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_window.h"

namespace {
namespace trace_crossings_test {

using Pairs = std::vector<std::pair<int, int>>;

struct Shape {
  const char* name;
  std::vector<double> xs, ys;
};

// The crossings by their definition: each present point i, the next present
// point j after it; both within first..last and T between their x values.
Pairs ByDefinition(const Shape& s, double T, int first, int last) {
  Pairs out;
  const int n = static_cast<int>(s.xs.size());
  auto present = [&](int k) { return s.xs[k] <= kMissingLimit && s.ys[k] <= kMissingLimit; };
  for (int i = 0; i < n; ++i) {
    if (!present(i)) continue;
    int j = i + 1;
    while (j < n && !present(j)) ++j;
    if (j >= n || i < first || j > last) continue;
    if (T >= std::min(s.xs[i], s.xs[j]) && T <= std::max(s.xs[i], s.xs[j])) out.emplace_back(i, j);
  }
  return out;
}

std::vector<Shape> Shapes() {
  std::vector<Shape> out;
  const double m = kMissingValue;
  // A triangle sweep of 7 periods over 211 points.
  Shape tri{"triangle sweeps", {}, {}};
  for (int k = 0; k < 211; ++k) {
    const double u = k / 210.0 * 7, f = u - std::floor(u);
    tri.xs.push_back(f < 0.5 ? 2 * f : 2 - 2 * f);
    tri.ys.push_back(std::sin(k * 0.3));
  }
  out.push_back(tri);
  // Repeated x values at each turn and inside the runs.
  Shape flat{"equal x at the turns", {0, 1, 2, 3, 3, 3, 2, 1, 1, 0, 0, 0, 1, 2, 3, 3, 2, 2, 1, 0, 0},
             std::vector<double>(21, 0.5)};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 21; ++k) {
      flat.xs.push_back(flat.xs[static_cast<std::size_t>(k)]);
      flat.ys.push_back(k);
    }
  out.push_back(flat);
  // A sawtooth: rises, then jumps back to the start (a sweep restart).
  Shape saw{"sawtooth", {}, {}};
  for (int k = 0; k < 150; ++k) {
    saw.xs.push_back((k % 25) * 0.04);
    saw.ys.push_back(k % 7);
  }
  out.push_back(saw);
  // Missing points in x and in y, single and in stretches, at turns too.
  Shape gaps = tri;
  gaps.name = "triangle sweeps with missing points";
  for (int k : {0, 1, 15, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 60, 90, 91, 150, 209, 210})
    gaps.xs[static_cast<std::size_t>(k)] = m;
  for (int k = 100; k < 140; ++k) gaps.ys[static_cast<std::size_t>(k)] = m;
  gaps.ys[75] = m;
  out.push_back(gaps);
  // A walk that turns at irregular places, with values repeated.
  Shape walk{"irregular walk", {}, {}};
  double x = 0;
  unsigned seed = 12345;
  for (int k = 0; k < 300; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int step = static_cast<int>((seed >> 16) % 7) - 3;  // -3..3, 0 repeats the value
    x += step * 0.25;
    walk.xs.push_back(x);
    walk.ys.push_back(k);
  }
  out.push_back(walk);
  // Every point missing but a few; and an empty and a one-point trace.
  Shape sparse{"mostly missing", std::vector<double>(130, m), std::vector<double>(130, 1)};
  sparse.xs[5] = 1;
  sparse.xs[70] = 3;
  sparse.xs[71] = 2;
  sparse.xs[129] = 4;
  out.push_back(sparse);
  out.push_back(Shape{"one point", {1}, {1}});
  return out;
}

// The x values worth asking: every x of the trace, halfway between
// neighbouring ones, beyond both ends, infinities and NaN.
std::vector<double> Queries(const Shape& s) {
  std::vector<double> v;
  for (double x : s.xs)
    if (x <= kMissingLimit) v.push_back(x);
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  std::vector<double> out = v;
  for (std::size_t k = 1; k < v.size(); ++k) out.push_back((v[k - 1] + v[k]) / 2);
  if (!v.empty()) {
    out.push_back(v.front() - 1);
    out.push_back(v.back() + 1);
  }
  out.push_back(std::numeric_limits<double>::infinity());
  out.push_back(-std::numeric_limits<double>::infinity());
  out.push_back(std::numeric_limits<double>::quiet_NaN());
  return out;
}

TEST(TraceCrossings, TheTreeAndTheScanHandOverTheSameSegmentsInTheSameOrder) {
  for (const Shape& s : Shapes()) {
    const int n = static_cast<int>(s.xs.size());
    const std::pair<int, int> windows[] = {{0, n - 1}, {3, n - 4}, {n / 3, n / 2}, {-5, n + 5},
                                           {n / 2, n / 2}, {n / 2, n / 3}, {0, 1}};
    for (int block : {1, 2, 3, 7, 64}) {
      const CrossingIndex index(s.xs.data(), s.ys.data(), n, block);
      for (const auto& [first, last] : windows)
        for (double T : Queries(s)) {
          const Pairs expected = ByDefinition(s, T, first, last);
          Pairs linear, tree;
          trace_crossings::ForEachLinear(s.xs.data(), s.ys.data(), n, T, first, last,
                                         [&](int i, int j) { linear.emplace_back(i, j); });
          index.ForEach(T, first, last, [&](int i, int j) { tree.emplace_back(i, j); });
          ASSERT_EQ(linear, expected) << s.name << " x " << T << " in " << first << ".." << last;
          ASSERT_EQ(tree, expected) << s.name << " block " << block << " x " << T << " in " << first << ".."
                                    << last;
        }
    }
  }
}

TEST(TraceCrossings, AnIndexDescribesTheArraysAndCountItWasMadeOver) {
  std::vector<double> xs{0, 1, 0}, ys{0, 0, 0};
  const CrossingIndex index(xs.data(), ys.data(), 3);
  EXPECT_TRUE(index.Describes(xs.data(), ys.data(), 3));
  EXPECT_FALSE(index.Describes(xs.data(), ys.data(), 2));
  EXPECT_FALSE(index.Describes(ys.data(), xs.data(), 3));
  EXPECT_TRUE(index.Over(xs.data(), ys.data()));
}

// A trace of 200 points: x rises 0, 0.01, .., 0.99 at y 1, then falls from
// 0.99 by fall per point at y 3. The x axis 0..1 lies over device
// 100..500 (400 units per x), the y axis 0..4 over 50..250 (50 per y).
class TurningCursor : public ::testing::Test {
 protected:
  static std::vector<double> Xs(double fall) {
    std::vector<double> xs;
    for (int k = 0; k < 100; ++k) xs.push_back(k / 100.0);
    for (int k = 100; k < 200; ++k) xs.push_back(0.99 - (k - 99) * fall);
    return xs;
  }
  void Make(double fall) {
    std::vector<double> ys(200, 1.0);
    std::fill(ys.begin() + 100, ys.end(), 3.0);
    w = std::make_unique<plottest::PlotTestWindow>(640, 480, Xs(fall));
    w->AddTrace("V(1)", ys);
    Fix();
  }
  void Fix() {
    for (PlotAxis* a : {w->plot().xAxis, w->plot().yAxes[0]}) a->rangeMode = kRangeManual;
    PlotAxis& x = *w->plot().xAxis;
    x.worldStart = 0, x.worldEnd = 1, x.deviceStart = 100, x.deviceEnd = 500;
    PlotAxis& y = *w->plot().yAxes[0];
    y.worldStart = 0, y.worldEnd = 4, y.deviceStart = 50, y.deviceEnd = 250;
  }
  void TearDown() override {
    if (w && w->plot().window->cursorMode) w->plot().window->CursorCommand(2, 0);
  }
  std::unique_ptr<plottest::PlotTestWindow> w;
};

TEST_F(TurningCursor, APlacementFollowsTheValuesTheTraceHasWhenAttachedAgain) {
  // Falling 0.004 a point the second run ends at x 0.59: device x 201
  // (x 0.2525) meets the rising run alone, on the segment from point 25.
  Make(0.004);
  ASSERT_EQ(w->plot().window->CursorCommand(1, 0), 1);
  CursorRecord& c = w->cursors.cursors[0];
  ASSERT_EQ(c.xDirection, 0);
  std::int32_t p = -1, dx = 0, dy = 0;
  double wx = 0, wy = 0;
  CursorToDeviceX(0, 0, 201, 200, &p, &dx, &dy, &wx, &wy);
  EXPECT_EQ(p, 25);
  EXPECT_NEAR(wx, 0.2525, 1e-12);
  EXPECT_NEAR(wy, 1, 1e-12);
  EXPECT_EQ(dy, 100);
  // The same x values now fall 0.01 a point, to 0 (x 0.26 at point 172,
  // 0.25 at 173), in place: attached again, the cursor asked near y 3
  // takes the falling run.
  const std::vector<double> falling = Xs(0.01);
  std::copy(falling.begin(), falling.end(), w->plot().xVariable->values.Doubles());
  w->cursors.lastDeviceX = 201;
  c.deviceY = 200;
  CursorAttachTrace(0, 0, kAttachAtX);
  ASSERT_EQ(c.xDirection, 0);
  CursorToDeviceX(0, 0, 201, 200, &p, &dx, &dy, &wx, &wy);
  EXPECT_EQ(p, 172);
  EXPECT_NEAR(wx, 0.2525, 1e-12);
  EXPECT_NEAR(wy, 3, 1e-12);
  EXPECT_EQ(dy, 200);
  // Asked near y 1 it keeps the rising run.
  CursorToDeviceX(0, 0, 201, 90, &p, &dx, &dy, &wx, &wy);
  EXPECT_EQ(p, 25);
  EXPECT_EQ(dy, 100);
}

}  // namespace trace_crossings_test
}  // namespace
