// The message area: grid rows from the callers' rectangles (bounded), value
// alignment, the device line, the banner and the fitting steps of a row.
#include "simulator/program/message_area.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/util/memory.h"

namespace {
namespace message_area_test {

constexpr StatusRect kDeviceRect{3, 12, 76, 13};
constexpr StatusRect kLinesRect{9, 6, 70, 9};

std::string Label(const StatusFieldView& v) { return std::string(v.label, v.labelLength); }
std::string Value(const StatusFieldView& v) { return std::string(v.value, v.valueLength); }

class MsgAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MsgAreaAlloc(), 0);
    MsgAreaClear();
    SetLibIndexRun(false);
    StatusWindowMetrics();
  }
  void TearDown() override {
    g_job = nullptr;
    g_runRecords.summary = nullptr;
    MsgAreaClear();
  }
  kstv::testing::TestDir dir_;
};

// Every field of the grid, as one text, to see that nothing was written.
std::string GridDump() {
  std::string all;
  for (int r = 0; r < 24; ++r)
    for (int b = 0; b < 3; ++b) {
      StatusFieldView v = StatusFieldAt(r, b);
      all += Label(v) + "|" + Value(v) + ";";
    }
  return all;
}

TEST_F(MsgAreaTest, RowsComeFromTheRectangleBottom) {
  // Status line n of the rectangle 9, 6, 70, 9 lands on row 15 + n, centre.
  ShowStatusField(1, 'C', kLinesRect, "", "Bias point calculated", 0, 2);
  EXPECT_EQ(Value(StatusFieldAt(16, 1)), "Bias point calculated");
  EXPECT_EQ(StatusFieldAt(16, 1).colour, 2);
  // The device rectangle: row 0 is grid row 11, row 1 grid row 12.
  ShowStatusField(0, 'L', kDeviceRect, "Simulating circuit:", "amp", 0, 1);
  ShowStatusField(1, 'R', kDeviceRect, "Memory Used:", "100", 0, 1);
  EXPECT_EQ(Label(StatusFieldAt(11, 0)), "Simulating circuit: ");
  EXPECT_EQ(Value(StatusFieldAt(12, 2)), "100");
  // Banner rows take the half from the left column: right of column 26 is
  // the right half.
  ShowStatusField(0, 'C', StatusRect{30, 20, 60, 20}, "right half", "", 0, 1);
  ShowStatusField(0, 'C', StatusRect{26, 20, 60, 20}, "left half", "", 0, 1);
  EXPECT_EQ(Label(StatusFieldAt(4, 1)), "right half");
  EXPECT_EQ(Label(StatusFieldAt(4, 0)), "left half");
}

TEST_F(MsgAreaTest, RowsOutsideTheGridAreIgnored) {
  // Below display level 7 the run's rectangles stay zero: row 1 of a zero
  // rectangle would be grid row 25. Such rows (and negative ones) are
  // dropped instead of writing past the grid.
  const std::string before = GridDump();
  ShowStatusField(1, 'C', StatusRect{}, "", "past the grid", 0, 2);
  ShowStatusField(0, 'C', StatusRect{}, "", "row 24", 0, 2);
  ShowStatusField(-30, 'L', kDeviceRect, "negative", "x", 0, 1);
  ShowStatusField(1, 'X', kLinesRect, "bad band", "x", 0, 1);
  EXPECT_EQ(GridDump(), before);

  // The run's status lines at display level 6: still readable, grid intact.
  JobCtx job;
  job.displayLevel = 6;
  g_job = &job;
  ShowBanner(kBannerSeed);
  EXPECT_EQ(job.statusRects[kStatusLines].bottom, 0);
  SetStatusText(1, "Reading and checking circuit", 0);
  ShowWarningsStatus();
  ShowSimulatingCircuit();
  EXPECT_STREQ(GetStatusText(1), "Reading and checking circuit");
  EXPECT_STREQ(GetStatusText(4), "Warning messages generated");
  EXPECT_EQ(GridDump(), before);
}

// A writer that puts its text off (the transient's step line) tells by the
// count whether someone set the line meanwhile: every way of setting a line
// counts, on that line only.
TEST_F(MsgAreaTest, EachSettingOfAStatusLineIsCounted) {
  unsigned before[5];
  for (int line = 0; line < 5; ++line) before[line] = StatusTextWrites(line);
  SetStatusText(2, "Time step = 1.0000E-09", 0);
  SetStatusText(2, "Time step = 1.0000E-09", 0);  // the same text counts again
  StatusFieldClear(1);
  ShowWarningsStatus();
  ClearWarningsStatus();
  const unsigned expected[5] = {0, 1, 2, 0, 2};
  for (int line = 0; line < 5; ++line) EXPECT_EQ(StatusTextWrites(line) - before[line], expected[line]) << line;
  EXPECT_EQ(StatusTextWrites(-1), 0u);
  EXPECT_EQ(StatusTextWrites(5), 0u);
}

TEST_F(MsgAreaTest, ValuesAreRightAlignedAndLabelsGetABlank) {
  ShowStatusField(1, 'L', kLinesRect, "Count:", "42", 6, 1);
  EXPECT_EQ(Label(StatusFieldAt(16, 0)), "Count: ");
  EXPECT_EQ(Value(StatusFieldAt(16, 0)), "    42");
  // No blank behind a label without value; a long value is not cut to width.
  ShowStatusField(2, 'L', kLinesRect, "Alone", "", 0, 1);
  EXPECT_EQ(Label(StatusFieldAt(17, 0)), "Alone");
  ShowStatusField(3, 'L', kLinesRect, "", "123456", 3, 1);
  EXPECT_EQ(Value(StatusFieldAt(18, 0)), "123456");
  // Labels are cut to 80 characters.
  ShowStatusField(3, 'R', kLinesRect, std::string(100, 'x').c_str(), "", 0, 1);
  EXPECT_EQ(StatusFieldAt(18, 2).labelLength, 80);
  // Library-index runs show nothing.
  SetLibIndexRun(true);
  ShowStatusField(2, 'R', kLinesRect, "hidden", "", 0, 1);
  SetLibIndexRun(false);
  EXPECT_EQ(StatusFieldAt(17, 2).labelLength, 0);
}

TEST_F(MsgAreaTest, DeviceLineListsTheKindsInAlphabeticalOrder) {
  JobCtx job;
  g_job = &job;
  ShowBanner(kBannerSeed);
  CircuitSummary summary{};
  std::snprintf(summary.title, sizeof summary.title, "%s", "   Two stage amplifier   ");
  summary.deviceCount['r' - 'a'] = 3;
  summary.deviceCount['c' - 'a'] = 2;
  summary.deviceCount['q' - 'a'] = 1;
  g_runRecords.summary = &summary;
  ShowSimulatingCircuit();
  EXPECT_EQ(Label(StatusFieldAt(11, 0)), "Simulating circuit: ");
  EXPECT_EQ(Value(StatusFieldAt(11, 0)), "Two stage amplifier");
  EXPECT_EQ(Label(StatusFieldAt(12, 0)), "Devices: ");
  EXPECT_EQ(Value(StatusFieldAt(12, 0)), "6  (Types:CQR)");
  EXPECT_EQ(Label(StatusFieldAt(12, 2)), "Memory Used: ");
  EXPECT_EQ(Value(StatusFieldAt(12, 2)), std::to_string(MemGetStats().peakBytes));
  // No devices: the count alone.
  CircuitSummary empty{};
  g_runRecords.summary = &empty;
  ShowDeviceCounts();
  EXPECT_EQ(Value(StatusFieldAt(12, 0)), "0");
}

TEST_F(MsgAreaTest, BannerAndDistributorLines) {
  // Five distributor lines scrambled from the seed, as the banner reads them.
  const char* lines[5] = {"  Licensed to", "Test Laboratory", "Bench 4", "Serial 0042", "Room 7"};
  std::string bytes;
  uint16_t state = kBannerSeed;
  for (const char* l : lines) {
    uint16_t words[20];
    BannerScrambleLine(l, &state, words);
    for (uint16_t w : words) {
      bytes += static_cast<char>(w & 0xFF);
      bytes += static_cast<char>(w >> 8);
    }
  }
  ASSERT_EQ(bytes.size(), 200u);
  dir_.write("work/distrib.by", bytes);

  JobCtx job;
  g_job = &job;
  ShowBanner(kBannerSeed);
  EXPECT_EQ(job.statusRects[kStatusDeviceLine].top, 12);
  EXPECT_EQ(job.statusRects[kStatusHeader].bottom, 4);
  EXPECT_EQ(job.statusRects[kStatusFooter].left, 3);
  EXPECT_EQ(Label(StatusFieldAt(2, 0)), "S O R V A N A D");
  EXPECT_EQ(Label(StatusFieldAt(6, 0)), "Release of July 1997");
  EXPECT_EQ(Label(StatusFieldAt(2, 1)), "Licensed to");  // outer blanks gone
  EXPECT_EQ(Label(StatusFieldAt(3, 1)), "");            // row 3 stays empty
  EXPECT_EQ(Label(StatusFieldAt(4, 1)), "Test Laboratory");
  EXPECT_EQ(Label(StatusFieldAt(7, 1)), "Room 7");

  // A short file is ignored.
  MsgAreaClear();
  dir_.write("work/distrib.by", bytes.substr(0, 199));
  ShowBanner(kBannerSeed);
  EXPECT_EQ(Label(StatusFieldAt(2, 0)), "S O R V A N A D");
  EXPECT_EQ(Label(StatusFieldAt(2, 1)), "");
}

// The distinct (label, value) states of a row's fields as the width shrinks
// pixel by pixel, with the fitting step that first produced each (a width
// too small even after step 9 gives 10 with the fields of step 9).
struct FitState {
  int step;
  std::vector<std::pair<std::string, std::string>> fields;
  bool operator==(const FitState& o) const { return fields == o.fields; }
};

std::vector<FitState> ShrinkRow(int row, int fromWidth) {
  std::vector<FitState> states;
  int lastStep = 0;
  for (int width = fromWidth; width >= 0; --width) {
    FitState s;
    s.step = StatusFitRow(row, width);
    EXPECT_GE(s.step, lastStep) << "width " << width;  // steps never go back
    lastStep = s.step;
    for (int b = 0; b < 3; ++b) {
      StatusFieldView v = StatusFittedField(row, b);
      s.fields.emplace_back(Label(v), Value(v));
    }
    if (states.empty() || !(states.back() == s)) states.push_back(s);
  }
  return states;
}

TEST_F(MsgAreaTest, NarrowRowCutsLabelThenTitleAtWordsBeforeDroppingLabels) {
  ShowStatusField(0, 'L', kDeviceRect, "Simulating circuit:", "Two stage amplifier", 25, 1);
  const auto states = ShrinkRow(11, 2000);
  using F = std::vector<std::pair<std::string, std::string>>;
  const std::pair<std::string, std::string> none{"", ""};
  // Expected by the steps: 0 as set (value padded to 25); 1 value blanks go;
  // 2 the label loses a trailing blank, then its last word, then the blank;
  // 3 the title loses words; 4 and 5 change nothing; 6 the left label goes;
  // 8 the left value goes.
  const std::vector<std::pair<int, F>> expected = {
      {0, {{"Simulating circuit: ", "      Two stage amplifier"}, none, none}},
      {1, {{"Simulating circuit: ", "Two stage amplifier"}, none, none}},
      {2, {{"Simulating circuit:", "Two stage amplifier"}, none, none}},
      {2, {{"Simulating ", "Two stage amplifier"}, none, none}},
      {2, {{"Simulating", "Two stage amplifier"}, none, none}},
      {3, {{"Simulating", "Two stage"}, none, none}},
      {3, {{"Simulating", "Two"}, none, none}},
      {6, {{"", "Two"}, none, none}},
      {8, {none, none, none}},
  };
  ASSERT_EQ(states.size(), expected.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].step, expected[i].first) << i;
    EXPECT_EQ(states[i].fields, expected[i].second) << i;
  }
}

TEST_F(MsgAreaTest, LastStepsDropLeftLabelRightLabelLeftValueRightValue) {
  ShowStatusField(1, 'L', kLinesRect, "Alpha", "one", 0, 1);
  ShowStatusField(1, 'R', kLinesRect, "Beta", "two", 0, 1);
  ShowStatusField(1, 'C', kLinesRect, "", "mid", 0, 2);
  const auto states = ShrinkRow(16, 2000);
  std::vector<int> steps;
  for (const auto& s : states) steps.push_back(s.step);
  // 0 as set; 2 both labels lose their blank; 6..9 one part each.
  EXPECT_EQ(steps, (std::vector<int>{0, 2, 6, 7, 8, 9}));
  ASSERT_EQ(states.size(), 6u);
  EXPECT_EQ(states[1].fields[0].first, "Alpha");
  EXPECT_EQ(states[1].fields[2].first, "Beta");
  EXPECT_EQ(states[2].fields[0].first, "");
  EXPECT_EQ(states[2].fields[2].first, "Beta");
  EXPECT_EQ(states[3].fields[2].first, "");
  EXPECT_EQ(states[4].fields[0].second, "");
  EXPECT_EQ(states[4].fields[2].second, "two");
  EXPECT_EQ(states[5].fields[2].second, "");
  EXPECT_EQ(states[5].fields[1].second, "mid");  // the centre is never cut
}

TEST_F(MsgAreaTest, BannerRowsOnlyTrimValuesAndDropWholeParts) {
  // Banner row 5, two halves: no word cutting (steps 2 to 6 are for rows 8
  // and above), only the right label, left value, right value go.
  ShowStatusField(0, 'L', StatusRect{3, 19, 20, 19}, "Left words here", " v1 ", 0, 1);
  ShowStatusField(0, 'L', StatusRect{40, 19, 60, 19}, "Right words", "v2", 0, 1);
  const auto states = ShrinkRow(5, 2000);
  std::vector<int> steps;
  for (const auto& s : states) steps.push_back(s.step);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 7, 8, 9}));
  EXPECT_EQ(states[1].fields[0].first, "Left words here ");
  EXPECT_EQ(states[1].fields[0].second, "v1");
}

TEST_F(MsgAreaTest, PlacementCentresAndKeepsTheCentreClearOfTheSides) {
  const int cw = StatusCharWidth();
  ShowStatusField(2, 'L', kLinesRect, "L", "1", 0, 1);
  ShowStatusField(2, 'R', kLinesRect, "R", "2", 0, 1);
  ShowStatusField(2, 'C', kLinesRect, "", "centre", 0, 1);
  ASSERT_EQ(StatusFitRow(17, 1000), 0);
  EXPECT_EQ(StatusFittedField(17, 0).x, cw);  // one character from the left
  const StatusFieldView c = StatusFittedField(17, 1);
  const StatusFieldView r = StatusFittedField(17, 2);
  EXPECT_GT(c.x, cw);
  EXPECT_LT(c.x, 500);
  EXPECT_GT(r.x, c.x);
  EXPECT_LT(r.x, 1000 - cw);
}

}  // namespace message_area_test
}  // namespace
