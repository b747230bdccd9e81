// The shortcut of trace drawing over clean stretches of points (present,
// x never falling, no pen toggles) against the general loop: on dense
// traces zoomed so that the x range starts and ends between two points,
// with y ranges that cut the trace or span it, flat and stepped data (row
// runs, exact collinear runs), missing points and sweep restarts, the
// line, symbol and data-mark passes draw exactly the same calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "plot/render/trace_drawing.h"
#include "plot/tests/test_host.h"

namespace {
namespace trace_thinning_test {

using plottest::PlotTestWindow;
using plottest::RecordingCanvas;

// A small fixed pseudo-random sequence in [0, 1).
struct Noise {
  std::uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

struct Case {
  const char* name;
  std::vector<double> x, y;
  // User ranges; y only when yManual (else automatic).
  double xLow, xHigh;
  bool yManual;
  double yLow, yHigh;
};

std::string Calls(const std::vector<RecordingCanvas::Call>& calls) {
  std::string s;
  for (const auto& c : calls)
    s += std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c) + "," + std::to_string(c.d) + ";";
  return s;
}

// Everything the three passes draw, with the shortcut on or off.
std::string DrawAll(PlotTestWindow& w, bool fast) {
  SetFastTraceThinning(fast);
  RecordingCanvas& rec = w.Record();
  rec.Clear();
  std::string out;
  for (int pass : {kPassLine, kPassSymbols, kPassDataMarks}) {
    DrawTrace(pass, 0, 0);
    out += "pass " + std::to_string(pass) + " lines " + Calls(rec.lines) + " points " + Calls(rec.points) +
           " fills " + Calls(rec.fills) + "\n";
    rec.Clear();
  }
  SetFastTraceThinning(true);
  return out;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const int n = 20000;
  std::vector<double> x(n), wave(n), stairs(n), ramp(n), noisy(n);
  Noise noise{7};
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<double>(i) / (n - 1);
    wave[i] = std::sin(2 * M_PI * 3 * x[i]) + 0.2 * std::sin(2 * M_PI * 53 * x[i]);
    stairs[i] = std::round(wave[i] * 8) / 8;  // long runs on one row
    ramp[i] = (i / 500) % 2 ? 3.0 * (i % 500) : 1500.0 - 2.0 * (i % 500);  // exactly collinear runs
    noisy[i] = wave[i] + 0.3 * noise.Next();
  }
  // Zoomed to start and end between two points (the step is 1/19999).
  const double from = 0.250013, to = 0.749987;
  cases.push_back({"wave, y automatic", x, wave, from, to, false, 0, 0});
  cases.push_back({"wave, y cut to half", x, wave, from, to, true, -0.6, 0.6});
  cases.push_back({"wave, whole x range", x, wave, 0, 1, true, -1.3, 1.3});
  cases.push_back({"stairs, y automatic", x, stairs, from, to, false, 0, 0});
  cases.push_back({"stairs, y cut", x, stairs, from, to, true, -0.5, 0.7});
  cases.push_back({"collinear ramps", x, ramp, from, to, false, 0, 0});
  cases.push_back({"noisy, y cut", x, noisy, from, to, true, -0.4, 0.9});
  cases.push_back({"noisy, y range upside down", x, noisy, from, to, true, 0.9, -0.4});
  cases.push_back({"only the left end shown", x, wave, 0.0, 0.0301, false, 0, 0});
  cases.push_back({"the right end beyond the data", x, wave, 0.9, 1.2, false, 0, 0});
  // The rest beyond the right end leaves the y range on both sides: no
  // shortcut to the end of the trace.
  std::vector<double> swing = wave;
  for (int i = n * 8 / 10; i < n; ++i) swing[i] = (i % 2 ? 5.0 : -5.0) * x[i];
  cases.push_back({"a swing beyond the right end", x, swing, from, to, true, -1.3, 1.3});
  // A missing value and a sweep restart hand over to the general loop.
  std::vector<double> gaps = wave, sweeps = x;
  for (int i = 3000; i < 3005; ++i) gaps[i] = 1e31;
  gaps[n / 2] = 2e31;
  for (int i = n / 2; i < n; ++i) sweeps[i] = x[i - n / 2] * 2;
  cases.push_back({"missing values", x, gaps, from, to, true, -1.3, 1.3});
  cases.push_back({"two sweeps", sweeps, noisy, 0.1000003, 0.6, true, -0.4, 0.9});
  return cases;
}

TEST(TraceThinning, TheShortcutDrawsWhatTheGeneralLoopDraws) {
  for (const Case& c : Cases()) {
    PlotTestWindow w(640, 480, c.x);
    w.AddTrace("v(a)", c.y);
    PlotAxis& x = *w.plot().xAxis;
    PlotAxis& y = *w.plot().yAxes[0];
    x.rangeMode = kRangeManual;
    x.userMin = c.xLow;
    x.userMax = c.xHigh;
    if (c.yManual) {
      y.rangeMode = kRangeManual;
      y.userMin = c.yLow;
      y.userMax = c.yHigh;
    }
    w.Layout();
    const std::string general = DrawAll(w, false);
    const std::string fast = DrawAll(w, true);
    EXPECT_EQ(fast, general) << c.name;
    // Something was drawn, so the comparison holds something.
    EXPECT_NE(general.find("lines "), std::string::npos) << c.name;
    EXPECT_GT(general.size(), 200u) << c.name;
  }
}

}  // namespace trace_thinning_test
}  // namespace
