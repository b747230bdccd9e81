// The part in memory: kind and type codes, names, the Parameters pane's
// lines and the extraction's work copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "parts/model/small_utils.h"
#include "parts/model/tests/support/test_kind.h"

namespace device_test {

using parts_test::testKind;

// Checks the part in memory through testKind, a sample part with the parameters IS, N, RS, M and
// BV, and then the small text and memory helpers. Building a testKind also fills the shared work
// copy, so the test of that copy resets it at both ends. The trace tests first install a
// plotRecordWindows with useTracePlotWindows, let the part find its open windows by caption, and
// take the local recorder out again before they return.
TEST(Device, SetKindDerivesTheTypeCodeOrKeepsTheGivenOne) {
  // A code of 0 asks setKind to derive one: kind 2 gives 2 for polarity 1 and 3 for -1 or 0. Kinds
  // 7 and 8 have no derived code, so 0 leaves the 99 set below, while a given 11 or 22 is stored.
  const struct { int kind; int polarity; int code; int expected; } cases[] = {
      {1, 1, 0, 1},  {2, 1, 0, 2},  {2, -1, 0, 3}, {2, 0, 0, 3},   {3, 1, 0, 4},  {3, -1, 0, 5},
      {4, 1, 0, 6},  {4, -1, 0, 7}, {5, 1, 0, 8},  {6, -1, 0, 9},  {9, 1, 0, 13}, {10, 1, 0, 14},
      {7, 1, 0, 99}, {8, 1, 0, 99}, {7, 1, 11, 11}, {8, 1, 22, 22},
  };
  for (const auto& c : cases) {
    testKind d("x");
    d.deviceCode = 99;
    d.setKind(c.kind, c.polarity, c.code);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.polarity, c.polarity);
    EXPECT_EQ(d.deviceCode, c.expected) << c.kind << " " << c.polarity;
  }
}

TEST(Device, NamesAreUpperCaseAndANullNameLeavesIt) {
  testKind d("1n4148");
  EXPECT_EQ(d.name, "1N4148");
  d.setName("d1n4148");
  EXPECT_EQ(d.name, "D1N4148");
  d.setName(nullptr);
  EXPECT_EQ(d.name, "D1N4148");
  device* base = &d;
  EXPECT_EQ(base->vt, 0.02586418638455146);
}

TEST(Device, PaneLinesCarryValueFixedMarkAndAsteriskOfMarkedCurves) {
  testKind d("x");
  // No marked list counts as {0}: IS, N and RS belong to curve 0.
  EXPECT_EQ(d.paramLine(0, nullptr, 0), "IS*\t10.000E-15");
  EXPECT_EQ(d.paramLine(2, nullptr, 0), "RS*\t1.0000E-3\tFixed");
  EXPECT_EQ(d.paramLine(3, nullptr, 0), "M\t.3333");
  // With a list, only its curves are marked: 1 and 5 take the asterisk from IS and give it to M. A
  // list with count 0 marks nothing, unlike a null list.
  const int marked[] = {1, 5};
  EXPECT_EQ(d.paramLine(0, marked, 2), "IS\t10.000E-15");
  EXPECT_EQ(d.paramLine(3, marked, 2), "M*\t.3333");
  EXPECT_EQ(d.paramLine(2, marked, 0), "RS\t1.0000E-3\tFixed");
  // A value that formats as "1.000" shows as "1"; no curve: no asterisk.
  EXPECT_EQ(d.paramLine(1, marked, 2), "N\t1");
  // A listed -1 is matched like a curve number, which is how BV gets the asterisk here.
  const int none[] = {-1};
  EXPECT_EQ(d.paramLine(4, none, 1), "BV*\t100");
  EXPECT_EQ(d.findParam("RS"), 2);
  EXPECT_EQ(d.findParam("rs"), -1);
}

TEST(Device, TheWorkCopyHoldsTheLatestPartAndResets) {
  workCopy().reset();
  testKind d("x");
  ASSERT_EQ(workCopy().paramCount, 5);
  // These edits stay in the part until refresh copies them: the work copy holds 10e-15 before that
  // call and 3e-14 after it.
  d.params[0].value = 3e-14;
  d.params[1].fixed = 1;
  EXPECT_DOUBLE_EQ(workCopy().params[0].value, 10e-15);  // a copy, not the part
  ASSERT_TRUE(workCopy().refresh(d.params, d.paramCount));
  EXPECT_DOUBLE_EQ(workCopy().params[0].value, 3e-14);
  EXPECT_EQ(workCopy().params[1].fixed, 1);
  workCopy().reset();
  EXPECT_EQ(workCopy().paramCount, 0);
  EXPECT_EQ(workCopy().params, nullptr);
}

TEST(SmallUtils, StripTrailingZerosKeepsExponentsAndWholeNumbers) {
  const struct { const char* in; const char* out; } cases[] = {
      {"100.0", "100"}, {"1.2500", "1.25"}, {".5000", ".5"}, {"100", "100"},
      {"10.000E-15", "10.000E-15"}, {"0.000", "0"}, {"", ""},
      // Exponents ending in zero keep every digit.
      {"1.000E30", "1.000E30"}, {"100.0E-30", "100.0E-30"}, {"1.0000e-60", "1.0000e-60"},
  };
  for (const auto& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.in);
    stripTrailingZeros(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(SmallUtils, IncrementTrailingNumberMakesTheNextKey) {
  // The room counts the closing NUL: LIB10 needs 6 bytes, so LIB9 with room 5 returns 1 and keeps
  // its text. A number in closing brackets is raised inside them; A[x] has none there and gets a 1
  // appended.
  const struct { const char* in; size_t room; const char* out; int result; } cases[] = {
      {"LIB", 16, "LIB1", 0},      {"LIB1", 16, "LIB2", 0},   {"LIB9", 16, "LIB10", 0},
      {"KEY[3]", 16, "KEY[4]", 0}, {"KEY[9]", 16, "KEY[10]", 0}, {"A[x]", 16, "A[x]1", 0},
      {"LIB9", 5, "LIB9", 1},      {"LIB", 4, "LIB", 1},       {"", 4, "1", 0},
  };
  for (const auto& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.in);
    EXPECT_EQ(IncrementTrailingNumber(text, c.room), c.result) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(SmallUtils, BlocksAreZeroFilledAndCopiesExact) {
  auto* block = static_cast<unsigned char*>(memAlloc(64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  memFree(block);
  // memFree takes null and memStrDup answers null for null, so a caller can duplicate and release
  // a missing text without testing for it.
  memFree(nullptr);
  char* copy = memStrDup("D1N4148");
  EXPECT_STREQ(copy, "D1N4148");
  memFree(copy);
  EXPECT_EQ(memStrDup(nullptr), nullptr);
}

}  // namespace device_test

#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/window/testdriver.h"

namespace device_test {

TEST(Device, APTypePartMirrorsItsSignedSpecValues) {
  testKind n("x", kKindDiode, 1, true);
  EXPECT_DOUBLE_EQ(n.specs->curves[1].values[0].value, 5e-3);
  testKind p("x", kKindBipolar, 1, true);
  // The part is built with polarity 1 and turned to -1 only here, so it is this call that has to
  // negate the flagged 5e-3.
  p.setKind(kKindBipolar, -1, 0);
  EXPECT_EQ(p.deviceCode, 3);
  EXPECT_DOUBLE_EQ(p.specs->curves[1].values[0].value, -5e-3);  // sign flag set
  EXPECT_DOUBLE_EQ(p.specs->curves[1].values[1].value, 10);     // sign flag 0
}

// A kind's curves that note which traces were asked for.
class notingSpec : public spec {
 public:
  using spec::spec;
  // Records the title in place of the inherited lookup, so a test sees which titles were asked for
  // and in what order.
  int getTraceData(const char* title) override {
    asked.push_back(title);
    return 0;
  }
  std::vector<std::string> asked;
};

TEST(Device, UpdateTracesAsksForTheCurveOfEachOpenPlotWindowAtMostSixteen) {
  plotRecordWindows windows;
  useTracePlotWindows(&windows);
  testKind d("x", kKindDiode, 1, true);
  // The replacement is built from the part's own curves and traces, so this must come before the
  // delete. The separate pointer keeps asked within reach, which d.specs does not offer.
  notingSpec* curves = new notingSpec(d.specs->curves.data(), d.specs->traces.data(), 2);
  delete d.specs;
  d.specs = curves;
  d.updateTraces();  // no window open: nothing asked, nothing repainted
  EXPECT_TRUE(curves->asked.empty());
  EXPECT_EQ(windows.repaints(), 0);
  ASSERT_TRUE(windows.open("D1 - Forward Current"));
  ASSERT_TRUE(windows.open("D1 - Zener Impedance"));
  d.updateTraces();
  // The window opened last is asked for first, by the caption text behind the dash. Two windows
  // still cost one repaint.
  std::vector<std::string> expected = {"Zener Impedance", "Forward Current"};
  EXPECT_EQ(curves->asked, expected);
  EXPECT_EQ(windows.repaints(), 1);
  for (int i = 0; i < 18; ++i) ASSERT_TRUE(windows.open("W - Forward Current"));
  // Twenty windows are open by now, 2 and 18 more. Clearing the notes makes the count below that
  // of one call, which stops at 16.
  curves->asked.clear();
  d.updateTraces();
  EXPECT_EQ(curves->asked.size(), 16u);
  useTracePlotWindows(nullptr);
}

TEST(Device, EnteredPointsGoToTheWindowThatShowsTheirCurve) {
  plotRecordWindows windows;
  useTracePlotWindows(&windows);
  testKind d("x", kKindDiode, 1, true);
  d.specs->parseSpec("*IF: (.6,1.0000E-3) (.7,10.000E-3)");
  d.showSpecData(nullptr);  // no window open: nothing to draw into
  ASSERT_TRUE(windows.open("X - Forward Current"));
  ASSERT_TRUE(windows.open("X - Zener Impedance"));
  // A null title is the first window's curve, which has no points.
  d.showSpecData(nullptr);
  EXPECT_TRUE(windows.dataX(0).empty());
  d.showSpecData("Forward Current");
  EXPECT_EQ(windows.dataX(0), std::vector<double>({.6, .7}));
  // Recomputing the traces gives each window its own curve's points.
  plotRecordWindows fresh;
  // A second recorder replaces the first and opens its windows in the other order, so the result
  // cannot rest on the opening order or on points drawn earlier.
  useTracePlotWindows(&fresh);
  ASSERT_TRUE(fresh.open("X - Zener Impedance"));
  ASSERT_TRUE(fresh.open("X - Forward Current"));
  kstv::testdriver::ClearMessageBoxLog();
  d.updateTraces();
  kstv::testdriver::ClearMessageBoxLog();
  for (int i = 0; i < fresh.windowCount(); ++i) {
    if (fresh.caption(i) == "X - Forward Current") {
      EXPECT_EQ(fresh.dataX(i), std::vector<double>({.6, .7}));
      EXPECT_EQ(fresh.dataY(i), std::vector<double>({1e-3, 10e-3}));
    } else {
      EXPECT_TRUE(fresh.dataX(i).empty());
    }
  }
  useTracePlotWindows(nullptr);
}

}  // namespace device_test
