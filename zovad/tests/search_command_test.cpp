// The search language: keywords and abbreviations, settings groups,
// values, each search function, the "!" stop, and the refusals. Expected
// points are worked by hand from the traces below.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zovad/expression/search_command.h"
#include "zovad/expression/search_functions.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace search_command_test {

constexpr double kNone = 1e31;

// x = 0..10, peaks at 3 (y 3) and 8 (y 4), a trough at 6.
const std::vector<double> kX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<double> kY = {0, 1, 2, 3, 2, 1, 0, 1, 4, 1, 0};

struct Outcome {
  int result;
  double x, y;
  int index;
  int consumed;
  std::string text;  // the text after the run
};

Outcome RunSearch(const std::string& command, const std::vector<double>& x, const std::vector<double>& y,
            int startIndex = -1, double cx = kNone, double cy = kNone,
            const SearchExpressionContext* goal = nullptr) {
  Outcome o{0, cx, cy, -7, -1, command};
  SearchRequest request;
  request.startIndex = startIndex;
  request.goal = goal;
  o.result = SearchCommandRun(&o.text, x.data(), y.data(), static_cast<int>(x.size()), request, &o.x, &o.y,
                              &o.index, &o.consumed);
  return o;
}

struct Case {
  const char* command;
  int startIndex;
  double cx, cy;
  double x, y;
  int index;
};

TEST(SearchCommand, FunctionsOverOneTrace) {
  tracetest::RecordingHost host;
  const double level3dB = 4 * std::pow(10.0, -0.15);  // ymax 4 lowered by 3 dB
  const Case cases[] = {
      // The same command written four ways: the first peak.
      {"SFPE", -1, kNone, kNone, 3, 3, 3},
      {"sfpe", -1, kNone, kNone, 3, 3, 3},
      {"search forward peak", -1, kNone, kNone, 3, 3, 3},
      {"s f pe", -1, kNone, kNone, 3, 3, 3},
      // From the first peak on, the next; backward from the end; twice.
      {"sfpe", 3, 3, 3, 8, 4, 8},
      {"sbpe", 10, 10, 0, 8, 4, 8},
      {"sf2:pe", -1, kNone, kNone, 8, 4, 8},
      {"sf#2#pe", -1, kNone, kNone, 3, 3, 3},
      {"sftr", -1, kNone, kNone, 6, 0, 6},
      {"sfma", -1, kNone, kNone, 8, 4, 8},
      {"sfmi", -1, kNone, kNone, 0, 0, 0},  // the first of equal minima
      // Levels: the crossing interpolated, the index one step behind it.
      {"sflevel(2.5)", -1, kNone, kNone, 2.5, 2.5, 2},
      {"sflevel(2.5,n)", -1, kNone, kNone, 3.5, 2.5, 3},
      {"sflevel(50%)", -1, kNone, kNone, 2, 2, 1},
      {"sflevel(max-3dB)", -1, kNone, kNone, 2 + (level3dB - 2), level3dB, 2},
      {"sflevel(min+2)", -1, kNone, kNone, 2, 2, 1},
      {"sflevel(.+1)", 1, 1, 1, 2, 2, 1},
      // A crossing between the first two points is found from the start.
      {"sflevel(0.5)", -1, kNone, kNone, 0.5, 0.5, 0},
      // Started on a crossing, the search moves on to the next one.
      {"sflevel(2.5)", 2, 2.5, 2.5, 3.5, 2.5, 3},
      {"sfxvalue(2.5)", -1, kNone, kNone, 2.5, 2.5, 2},
      // Slopes: midpoint of the steepest segment of the run.
      {"sfsl", -1, kNone, kNone, 0.5, 0.5, 0},
      {"sfsl(n)", -1, kNone, kNone, 3.5, 2.5, 3},
      {"sfpo", 3, 3, 3, 4, 2, 4},
      {"sbpo", 3, 3, 3, 2, 2, 2},
      // A start point by x value, and two commands in a row.
      {"sf/5/pe", -1, kNone, kNone, 8, 4, 8},
      {"sf/^/pe sfpe", -1, kNone, kNone, 8, 4, 8},
  };
  for (const Case& c : cases) {
    const Outcome o = RunSearch(c.command, kX, kY, c.startIndex, c.cx, c.cy);
    EXPECT_EQ(o.result, kSearchFound) << c.command;
    EXPECT_DOUBLE_EQ(o.x, c.x) << c.command;
    EXPECT_DOUBLE_EQ(o.y, c.y) << c.command;
    EXPECT_EQ(o.index, c.index) << c.command;
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST(SearchCommand, PlateauPeakWindowEdgeAndMicroseconds) {
  tracetest::RecordingHost host;
  // A flat top over 0, 1, 2, 2, 1, 0: its first point.
  Outcome o = RunSearch("sf/^/pe", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 0});
  EXPECT_EQ(o.result, kSearchFound);
  EXPECT_EQ(o.index, 2);
  EXPECT_EQ(o.y, 2);
  // Still rising at the window's right edge: the maximum lies on the edge,
  // y interpolated between (1.5m, 1.5) and (2.5m, 2.5).
  o = RunSearch("sf(1m,2m)max", {0, 5e-4, 1e-3, 1.5e-3, 2.5e-3, 3e-3}, {0, 0.5, 1, 1.5, 2.5, 3});
  EXPECT_EQ(o.result, kSearchFound);
  EXPECT_DOUBLE_EQ(o.x, 2e-3);
  EXPECT_NEAR(o.y, 2.0, 1e-12);
  EXPECT_EQ(o.index, 3);
  o = RunSearch("sfxvalue(10u)", {0, 5e-6, 1e-5, 1.5e-5}, {0, 1, 2, 3});
  EXPECT_EQ(o.result, kSearchFound);
  EXPECT_NEAR(o.x, 1e-5, 1e-20);
  EXPECT_NEAR(o.y, 2, 1e-9);
  EXPECT_TRUE(host.boxes.empty());
}

TEST(SearchCommand, StopMarkCountsAndRepeats) {
  tracetest::RecordingHost host;
  Outcome o = RunSearch("search forward level(0.5)!1", kX, kY);
  EXPECT_EQ(o.result, kSearchFound);
  EXPECT_EQ(o.consumed, static_cast<int>(std::string("searchforwardlevel(0.5)").size()));
  EXPECT_DOUBLE_EQ(o.x, 0.5);
  // One peak standing out over 1000 points on each side (y = -|i - 1000|):
  // found with #1000# and with #5000# (taken as 1000: unlimited, no index
  // could stand out over 5000 points). With the first point raised above
  // the peak, #1000# reaches it and fails, #999# does not.
  std::vector<double> x(2001), y(2001);
  for (int i = 0; i <= 2000; ++i) x[i] = i, y[i] = -std::abs(i - 1000);
  EXPECT_EQ(RunSearch("sf#1000#pe", x, y).index, 1000);
  EXPECT_EQ(RunSearch("sf#5000#pe", x, y).index, 1000);
  y[0] = 10;
  EXPECT_EQ(RunSearch("sf#999#pe", x, y).index, 1000);
  EXPECT_EQ(RunSearch("sf#1000#pe", x, y).result, kSearchNotFound);
  EXPECT_TRUE(host.boxes.empty());
  o = RunSearch("sf#0#pe", kX, kY);
  EXPECT_EQ(o.result, kSearchNotFound);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Invalid consecutive points");
  // A zigzag with a peak at every odd index: 20000: repeats 10000 times.
  std::vector<double> zx(30001), zy(30001);
  for (int i = 0; i <= 30000; ++i) zx[i] = i, zy[i] = i % 2;
  EXPECT_EQ(RunSearch("sf20000:pe", zx, zy).index, 19999);
  EXPECT_EQ(RunSearch("sf3:pe", zx, zy).index, 5);
  // 0: is refused and the search runs once; a later #2# is still taken.
  host.boxes.clear();
  o = RunSearch("sf0:pe", kX, kY);
  EXPECT_EQ(o.result, kSearchFound);
  EXPECT_EQ(o.index, 3);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Kestrava|Invalid repeat count");
  EXPECT_EQ(RunSearch("sf0:pe sf#2#pe", kX, kY).index, 8);
  // A second command that finds nothing: the whole text finds nothing.
  o = RunSearch("sfpe sflevel(100)", kX, kY);
  EXPECT_EQ(o.result, kSearchNotFound);
}

TEST(SearchCommand, RefusedTexts) {
  struct Refusal {
    const char* command;
    const char* shown;   // the command in the message
    const char* after;   // the text after the run
  };
  const Refusal refusals[] = {
      {"sf#2pe", "sf#2pe", "sf#2pe"},          // "#" not closed
      {"sf/^pe", "sf/^pe", "sf/^pe"},          // "/" not closed
      {"sf(1,2pe", "sf(1,2pe", "sf(1,2pe"},    // "(" not closed
      {"sflevel(1pe", "sflevel(1pe", "sflevel(1pe"},
      {"sf3pe", "sf3pe", "sf3pe"},             // a repeat count without ":"
      {"sfzz!1", "sfzz", "sfzz"},              // a stray word, cut at the "!"
      {"sfpe sfqq!x", "sfqq", "sfpesfqq"},     // the current command shown
      {"sf", "sf", "sf"},                      // no function keyword
      {"pe", "pe", "pe"},                      // no Search at all
  };
  for (const Refusal& r : refusals) {
    tracetest::RecordingHost host;
    const Outcome o = RunSearch(r.command, kX, kY);
    EXPECT_EQ(o.result, kSearchSyntaxError) << r.command;
    EXPECT_EQ(o.text, r.after) << r.command;
    ASSERT_EQ(host.boxes.size(), 1u) << r.command;
    EXPECT_EQ(host.boxes[0], std::string("Kestrava|Invalid search command: ") + r.shown);
  }
}

TEST(SearchCommand, TokenAndValueRooms) {
  tracetest::RecordingHost host;
  // "#" + 132 characters + "#": 134 characters fit the token room of 135.
  const std::string fits = "#" + std::string(131, '0') + "1#";
  EXPECT_EQ(RunSearch("sf" + fits + "pe", kX, kY).index, 3);
  EXPECT_TRUE(host.boxes.empty());
  const std::string longer = "#" + std::string(132, '0') + "1#";
  EXPECT_EQ(RunSearch("sf" + longer + "pe", kX, kY).result, kSearchSyntaxError);
  // Values: 122 characters are read, 123 are no value.
  const std::string value122 = "2.5" + std::string(119, '0');
  EXPECT_DOUBLE_EQ(RunSearch("sflevel(" + value122 + ")", kX, kY).x, 2.5);
  EXPECT_EQ(RunSearch("sflevel(" + value122 + "0)", kX, kY).result, kSearchNotFound);
}

// A goal function with one variable y1 = 2.
class GoalDouble : public SearchExpressionContext {
 public:
  int VariableCount() const override { return 1; }
  int Evaluate(const char* text, double* value) const override {
    if (std::string(text) != "y1-0.5") return 0;
    *value = 1.5;
    return 1;
  }
};

TEST(SearchCommand, ValuesAgainstTheirReferences) {
  struct ValueCase {
    const char* text;
    bool hasCurrent;
    double expected;
  };
  // lo 2, hi 10, current 4.
  const ValueCase cases[] = {
      {"3", true, 3},         {"1k", true, 1000},     {".+1", true, 5},          {".-1", true, 3},
      {".+1", false, kNone},  {"max-2", true, 8},     {"MIN+2", true, 4},        {"0%", true, 2},
      {"100%", true, 10},     {"50%", true, 6},       {"-6d", true, 10 * std::pow(10.0, -0.3)},
      {"6dB", true, 2 * std::pow(10.0, 0.3)}, {".+6d", true, 4 * std::pow(10.0, 0.3)}, {"abc", true, kNone},
      {"", true, kNone},
  };
  for (const ValueCase& c : cases)
    EXPECT_DOUBLE_EQ(SearchValueParse(c.text, 2, 10, c.hasCurrent, 4, nullptr), c.expected) << c.text;
  GoalDouble goal;
  EXPECT_DOUBLE_EQ(SearchValueParse("y1-0.5", 2, 10, true, 4, &goal), 1.5);
  // A "d" cuts the text: "y1+" is no expression.
  EXPECT_DOUBLE_EQ(SearchValueParse("y1+dy", 2, 10, true, 4, &goal), kNone);
  tracetest::RecordingHost host;
  EXPECT_DOUBLE_EQ(RunSearch("sflevel(y1-0.5)", kX, kY, -1, kNone, kNone, &goal).x, 1.5);
}

TEST(SearchCommand, KeywordAbbreviations) {
  struct Abbrev {
    const char* text;
    const char* keyword;
    int length;
  };
  const Abbrev cases[] = {
      {"s", "Search", 1},   {"se", "Search", 2}, {"search", "Search", 6}, {"sfpe", "Search", 1},
      {"le", "LEvel", 2},   {"lev(", "LEvel", 3}, {"l", "LEvel", 0},      {"sl", "SLope", 2},
      {"f", "Forward", 1},  {"fx", "Forward", 1}, {"x", "Forward", 0},    {"PEAK", "PEak", 4},
  };
  for (const Abbrev& c : cases) EXPECT_EQ(KeywordAbbrevMatch(c.text, c.keyword), c.length) << c.text;
}

TEST(SearchCommand, SmallTracesFindNothing) {
  tracetest::RecordingHost host;
  for (const char* command : {"sflevel(0.5)", "sfsl", "sfpe", "sftr"}) {
    EXPECT_EQ(RunSearch(command, {1}, {2}).result, kSearchNotFound) << command;
    EXPECT_EQ(RunSearch(command, {}, {}).result, kSearchNotFound) << command;
  }
  // A level outside the values finds nothing and leaves the point alone.
  const Outcome o = RunSearch("sflevel(9)", kX, kY, 2, 2, 2);
  EXPECT_EQ(o.result, kSearchNotFound);
  EXPECT_EQ(o.x, 2);
  EXPECT_EQ(o.index, -7);
  // Missing points are passed over: the peak at 3 is found across a gap.
  EXPECT_EQ(RunSearch("sfpe", {0, 1, 2, 3, 4, 5}, {0, 1, kNone, 3, 1, 0}).index, 3);
  EXPECT_TRUE(host.boxes.empty());
}

TEST(SearchCommand, CallersXWindow) {
  tracetest::RecordingHost host;
  struct WindowCase {
    double low, high;
    const char* command;
    double x;
  };
  const WindowCase cases[] = {
      {0, 5, "sfma", 3},       // the peak at 8 lies outside
      {10, 7, "sfma", 8},      // limits given the wrong way round
      {0, 0, "sfmi", 0},       // no window: the whole trace
      {7, 10, "sf/^/pe", 8},   // the first point is the first inside
  };
  for (const WindowCase& c : cases) {
    std::string text = c.command;
    SearchRequest request;
    request.windowLow = c.low;
    request.windowHigh = c.high;
    double x = kNone, y = kNone;
    int index = 0, consumed = 0;
    EXPECT_EQ(SearchCommandRun(&text, kX.data(), kY.data(), static_cast<int>(kX.size()), request, &x, &y, &index,
                               &consumed),
              kSearchFound)
        << c.command;
    EXPECT_EQ(x, c.x) << c.command;
  }
}

TEST(SearchCommand, SegmentClipToWindow) {
  const SearchWindow w{0, 10, 0, 10};
  double p[4];
  // Rising left to right through the whole window: enters at x 0, leaves at x 10.
  ASSERT_EQ(SegmentClipToWindow(-5, 5, 15, 5, w, p), 1);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[2], 10);
  // The same segment travelled right to left leaves at x 0.
  ASSERT_EQ(SegmentClipToWindow(15, 5, -5, 5, w, p), 1);
  EXPECT_EQ(p[2], 0);
  // A line that misses the window.
  EXPECT_EQ(SegmentClipToWindow(-5, 20, 15, 20, w, p), 0);
}

}  // namespace search_command_test
}  // namespace
