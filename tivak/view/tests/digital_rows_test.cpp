// The digital rows of a stimulus plot drawn on a recording canvas, against
// call lists worked by hand from the drawing steps.
//
// The fixture's time axis maps t to device x 100 + 2 t (0 .. 100 over 100 ..
// 300), a time before or after the axis to its end. A row's first line
// lies at device y 252 (the rows' upper limit 260 less half a line), each
// further line 16 lower. With lines 16 high (half a line H2 = 8) a signal
// row at y 252 has its levels at b = 252 + (8 - 16) / 2 = 248 (L1) and
// b - 8 = 240 (L0), the middle at 244, the band's edges at Q1 = 248 - 2 =
// 246 and Q0 = 240 + 2 = 242, slopes s = 4 wide and hatching d = 40 apart.
// A bus row at y 252 runs from T = 251 to B = 252 - 16 + 2 = 238 with its
// middle at 251 + (238 - 251) / 2 = 245. Colours: 0 and 1 states and bus
// values in 1, X in 2, R and F in 4, Z in 3, repeated values in 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/model/digital_trace.h"
#include "plot/render/digital_drawing.h"
#include "plot/render/draw_hooks.h"
#include "plot/window/digital_area_layout.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/tests/stim_rows_fixture.h"

namespace digital_rows_test {

using stimrows::addTransition;
using stimrows::Line;
using stimrows::StimRows;
using stimrows::Text;

using Lines = std::vector<Line>;

// 0 at 0, 1 at 20, X at 40, 0 at 60 (each 20 after the one before).
void fourChanges(stimDigital& s) {
  addTransition(s.tree, 20, "1");
  addTransition(s.tree, 20, "X");
  addTransition(s.tree, 20, "0");
}

TEST_F(StimRows, AOneBitRowDrawsItsNameLevelsAndEdges) {
  stimDigital s("S", kStimStim, 1);
  fourChanges(s);
  const int row = addRow(s);
  data.dgtlNameLeftJustify = 0;
  canvas->Clear();
  drawDigitalRow(0, row, 252, 1);
  const Lines expected = {
      {100, 240, 140, 240, 1},  // 0 from 0 to 20
      {140, 248, 140, 240, 1},  // the 0-1 edge
      {140, 248, 180, 248, 1},  // 1 from 20 to 40
      {180, 248, 180, 247, 1},  // 1 to X: from L1 to Q1 + 1 in the edge colour
      {180, 246, 180, 242, 2},  // and the band's edge in X's
      {180, 246, 220, 246, 2},  // X: both quarters
      {180, 242, 220, 242, 2},
      {220, 241, 220, 240, 1},  // X to 0: from Q0 - 1 to L0
      {220, 246, 220, 242, 2},
      {220, 240, 300, 240, 1},  // 0 to the end of time, cut at the axis: no edge
  };
  EXPECT_EQ(canvas->lines, expected);
  // The name: a blank and the name right-aligned in 100 / 8 - 4 = 8
  // places, at the window's left edge, its bottom 16 - 1 below the row's
  // ordinate, in colour 2 as the current row of a selectable label.
  ASSERT_EQ(canvas->texts.size(), 1u);
  EXPECT_EQ(canvas->texts[0], (Text{"        S", 0, 237, 2}));
  // Left-justified, and not selected: the foreground.
  data.dgtlNameLeftJustify = 1;
  canvas->Clear();
  drawDigitalRow(0, row, 252, 0);
  ASSERT_FALSE(canvas->texts.empty());
  EXPECT_EQ(canvas->texts[0], (Text{" S       ", 0, 237, 0}));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(StimRows, AFourBitBusDrawsBoxesWithValuesStarsAndNoBevelWhereCut) {
  stimDigital bus("B", kStimBus, 4);
  addTransition(bus.tree, 30, "1010");
  addTransition(bus.tree, 20, "XXXX");
  addTransition(bus.tree, 7, "0011");
  addTransition(bus.tree, 7, "1111");
  // The axis from 10 to 110: device x 100 + 2 (t - 10); the first value
  // began at 0, before the axis.
  plot().xAxis->worldStart = 10;
  plot().xAxis->worldEnd = 110;
  const int row = addRow(bus, 1);
  canvas->Clear();
  drawDigitalRow(0, row, 252, 0);
  const Lines expected = {
      // 0000 from 0 (cut at 100) to 30 (140): no left end; e = 100, f =
      // 140 - min(40, 8) / 2 = 136.
      {100, 251, 136, 251, 1}, {100, 238, 136, 238, 1}, {136, 251, 140, 245, 1}, {136, 238, 140, 245, 1},
      // 1010 from 140 to 180: bevels both ends.
      {140, 245, 144, 251, 1}, {140, 245, 144, 238, 1}, {144, 251, 176, 251, 1}, {144, 238, 176, 238, 1},
      {176, 251, 180, 245, 1}, {176, 238, 180, 245, 1},
      // XXXX from 180 to 194, in X's colour.
      {180, 245, 184, 251, 2}, {180, 245, 184, 238, 2}, {184, 251, 190, 251, 2}, {184, 238, 190, 238, 2},
      {190, 251, 194, 245, 2}, {190, 238, 194, 245, 2},
      // 0011 from 194 to 208.
      {194, 245, 198, 251, 1}, {194, 245, 198, 238, 1}, {198, 251, 204, 251, 1}, {198, 238, 204, 238, 1},
      {204, 251, 208, 245, 1}, {204, 238, 208, 245, 1},
      // 1111 from 208 to the end (cut at 300): no right end.
      {208, 245, 212, 251, 1}, {208, 245, 212, 238, 1}, {212, 251, 300, 251, 1}, {212, 238, 300, 238, 1},
  };
  EXPECT_EQ(canvas->lines, expected);
  // Texts centred at x0 + w / 2 - length * 8 / 2; 3 in hex needs (1 + 1) *
  // 8 = 16 places but has 14: "*".
  const std::vector<Text> texts = {
      {" B       ", 0, 237, 0}, {"0", 116, 237, 1}, {"A", 156, 237, 1},
      {"X", 183, 237, 2},       {"*", 197, 237, 1}, {"F", 250, 237, 1},
  };
  data.dgtlNameLeftJustify = 1;
  canvas->Clear();
  drawDigitalRow(0, row, 252, 0);
  EXPECT_EQ(canvas->texts, texts);
}

TEST_F(StimRows, LevelsOfEveryStateAndTheirBands) {
  stimSignalGeometry g;
  g.L1 = 248;
  g.L0 = 240;
  g.M = 244;
  g.Q1 = 246;
  g.Q0 = 242;
  g.s = 4;
  g.d = 40;
  struct Case {
    const char* what;
    int state, x0, x1;
    bool leftCut, rightCut, highlight;
    Lines lines;
  };
  const Case cases[] = {
      {"0", BIT_0, 100, 150, false, false, false, {{100, 240, 150, 240, 1}}},
      {"1 repeated", BIT_1, 100, 150, false, false, true, {{100, 248, 150, 248, 0}}},
      {"X", BIT_X, 100, 150, false, false, false, {{100, 246, 150, 246, 2}, {100, 242, 150, 242, 2}}},
      {"Z", BIT_Z, 100, 150, false, false, false,
       {{100, 246, 150, 246, 3}, {100, 242, 150, 242, 3}, {100, 244, 150, 244, 3}}},
      // 100 wide: slanted ends s = 4 wide; u = 96 > 40: the hatching starts
      // at (96 / 2) mod 40 = 8, below 20 so 28, then every 40 while x + 4 <
      // 200.
      {"R", BIT_R, 100, 200, false, false, false,
       {{100, 242, 104, 246, 4},
        {104, 246, 200, 246, 4},
        {200, 246, 196, 242, 4},
        {196, 242, 100, 242, 4},
        {128, 242, 132, 246, 4},
        {168, 242, 172, 246, 4}}},
      // Cut at both ends: no slants; u = 46: hatching from 23.
      {"R cut", BIT_R, 100, 150, true, true, false,
       {{100, 246, 150, 246, 4}, {150, 242, 100, 242, 4}, {123, 242, 127, 246, 4}}},
      // 1.5 s = 6 is not below the width 6: one slanted line, from Q1 down.
      {"F narrow", BIT_F, 100, 106, false, false, false, {{100, 246, 106, 242, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stimSegment seg;
    seg.state = c.state;
    seg.x0 = c.x0;
    seg.x1 = c.x1;
    seg.leftClipped = c.leftCut;
    seg.rightClipped = c.rightCut;
    canvas->Clear();
    drawSignalLevel(g, seg, c.highlight);
    EXPECT_EQ(canvas->lines, c.lines);
  }
}

TEST_F(StimRows, EdgesBetweenStates) {
  stimSignalGeometry g;
  g.L1 = 248;
  g.L0 = 240;
  g.Q1 = 246;
  g.Q0 = 242;
  struct Case {
    int from, to;
    Lines lines;
  };
  const Case cases[] = {
      {BIT_1, BIT_0, {{150, 248, 150, 240, 1}}},
      {BIT_R, BIT_1, {{150, 248, 150, 247, 1}, {150, 246, 150, 242, 4}}},
      {BIT_0, BIT_Z, {{150, 241, 150, 240, 1}, {150, 246, 150, 242, 3}}},
      {BIT_X, BIT_Z, {{150, 246, 150, 242, 2}}},  // the earlier state decides
      {BIT_F, BIT_1, {{150, 248, 150, 247, 1}}},  // F into 1 meets no band
      {BIT_X, BIT_X, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    stimSegment seg;
    seg.state = c.from;
    seg.nextState = c.to;
    seg.x1 = 150;
    canvas->Clear();
    drawSignalEdge(g, seg, false);
    EXPECT_EQ(canvas->lines, c.lines);
  }
}

TEST_F(StimRows, AClockWithAThirdChangeInOneColumnIsASolidBand) {
  // 10 cycles per time unit: a change every 0.05, 40 to a device column.
  stimDigital clock("C", kStimClock, 1);
  const char* params[] = {"10", "0.5", "0", "0"};
  for (int i = 0; i < 4; ++i) clock.setParam(i, params[i]);
  addRow(clock);
  canvas->Clear();
  drawDigitalSignal(0, clock, 252);
  Lines band;
  for (int x = 100; x <= 300; ++x) band.push_back({x, 248, x, 240, 1});
  EXPECT_EQ(canvas->lines, band);
}

// 0 at 0, then twice: 1 after 10, 0 after 10 more.
stimRepeat* twice(stimDigital& s, double count) {
  auto* loop = new stimRepeat(1, count);
  addTransition(*loop, 10, "1");
  addTransition(*loop, 10, "0");
  s.tree.insert(loop, nullptr);
  return loop;
}

TEST_F(StimRows, RepeatBarsAndTheValuesARepeatGivesAgain) {
  stimDigital s("S", kStimStim, 1);
  twice(s, 2);
  ASSERT_EQ(s.tree.height, 2);
  const int row = addRow(s, 0, kStimRowShowRepeats);
  ASSERT_EQ(area().traces[row]->height, 2);
  canvas->Clear();
  drawDigitalRow(0, row, 252, 0);
  // Changes at 10, 20 and, repeated, 30 and 40: what begins at a repeated
  // change (and the edges into it) in colour 0.
  const Lines waveform = {
      {100, 240, 120, 240, 1}, {120, 248, 120, 240, 1}, {120, 248, 140, 248, 1}, {140, 248, 140, 240, 1},
      {140, 240, 160, 240, 1}, {160, 248, 160, 240, 0}, {160, 248, 180, 248, 0}, {180, 248, 180, 240, 0},
      {180, 240, 300, 240, 0},
  };
  // The loop's line is the row's second (y 236, its middle 228): from its
  // first change at 10 (120) to the end of its first pass at 30 (160) in
  // colour 1, on to 10 + 2 * 20 = 50 (200) in the repeated colour; its
  // count at (120 + 160 - 8) / 2 = 136.
  Lines expected = waveform;
  expected.push_back({120, 228, 160, 228, 1});
  expected.push_back({160, 228, 200, 228, 0});
  EXPECT_EQ(canvas->lines, expected);
  ASSERT_EQ(canvas->texts.size(), 2u);
  EXPECT_EQ(canvas->texts[1], (Text{"2", 136, 221, 0}));

  // With repeatedValuesAllOneColor off every piece takes its state's
  // colour.
  options.repeatedValuesAllOneColor.m_value = 0;
  canvas->Clear();
  drawDigitalSignal(0, s, 252);
  Lines plain = waveform;
  for (Line& l : plain) l.color = 1;
  EXPECT_EQ(canvas->lines, plain);
}

TEST_F(StimRows, AForeverLoopsBracketRunsToTheAxisEndAndCountsMinusOne) {
  stimDigital s("S", kStimStim, 1);
  stimRepeat* loop = twice(s, -1);
  const int row = addRow(s, 0, kStimRowShowRepeats);
  canvas->Clear();
  drawRepeatBracketAt(0, s, row, *loop, 1);
  EXPECT_EQ(canvas->lines, (Lines{{120, 228, 160, 228, 1}, {160, 228, 300, 228, 0}}));
  // "-1" is two characters: (120 + 160 - 16) / 2.
  ASSERT_EQ(canvas->texts.size(), 1u);
  EXPECT_EQ(canvas->texts[0], (Text{"-1", 132, 221, 0}));
  // Mode 0 erases: both lines in the background colour (-1).
  canvas->Clear();
  drawRepeatBracketAt(0, s, row, *loop, 0);
  ASSERT_EQ(canvas->lines.size(), 2u);
  EXPECT_EQ(canvas->lines[0].color, -1);
  EXPECT_EQ(canvas->lines[1].color, -1);
}

TEST_F(StimRows, AClocksLoopDrawsNoBarOverTheNextRow) {
  // A clock's row has one line even with its repeat bit; the bracket of
  // its endless loop would fall on the next row's line (middle 228).
  stimDigital clock("C", kStimClock, 1);
  const char* params[] = {"0.1", "0.5", "0", "0"};
  for (int i = 0; i < 4; ++i) clock.setParam(i, params[i]);
  stimDigital next("N", kStimStim, 1);
  const int row = addRow(clock, 0, kStimRowShowRepeats);
  addRow(next);
  canvas->Clear();
  drawDigitalRow(0, row, 252, 0);
  ASSERT_GT(clock.tree.height, 1);
  ASSERT_FALSE(canvas->lines.empty());
  for (const Line& l : canvas->lines) EXPECT_GE(l.y2, 237) << l;
}

TEST_F(StimRows, SyntacticRepeatsSpanTheLoopAsWritten) {
  // As written the loop runs from its own start (0, after the first
  // assignment) to 0 + 2 * 20 = 40, its first pass to 20.
  options.syntacticRepeats.m_value = 1;
  stimDigital s("S", kStimStim, 1);
  stimRepeat* loop = twice(s, 2);
  const int row = addRow(s, 0, kStimRowShowRepeats);
  canvas->Clear();
  drawRepeatBracketAt(0, s, row, *loop, 1);
  EXPECT_EQ(canvas->lines, (Lines{{100, 228, 140, 228, 1}, {140, 228, 180, 228, 0}}));
  ASSERT_EQ(canvas->texts.size(), 1u);
  EXPECT_EQ(canvas->texts[0].x, (100 + 140 - 8) / 2);
}

TEST_F(StimRows, TheRowsScrollToARowHeldToTheRowsThereAre) {
  stimDigital a("A", kStimStim, 1), b("B", kStimStim, 1), c("C", kStimStim, 1);
  addRow(a);
  addRow(b);
  addRow(c);
  area().rows = 2;
  EXPECT_EQ(StimDigitalAreaScroll(0, kDigitalToRow, 5), 1);  // held to 3 - 2
  EXPECT_EQ(area().topRow, 1);
  EXPECT_EQ(StimDigitalAreaScroll(0, kDigitalToRow, 1), 0);
  int y = 0;
  EXPECT_EQ(StimDigitalEntryVisible(area(), 0, &y), -1);
  EXPECT_EQ(StimDigitalEntryVisible(area(), 1, &y), 0);
  EXPECT_EQ(y, 252);
}

TEST_F(StimRows, TheRadixOfAnEntryChoosesSignalOrBus) {
  stimDigital bus("B", kStimBus, 4);
  addTransition(bus.tree, 50, "1010");
  stimDigital bit("S", kStimStim, 1);
  addTransition(bit.tree, 50, "1");
  const int busRow = addRow(bus, 0);
  const int bitRow = addRow(bit, kRadixHex);
  canvas->Clear();
  drawDigitalRow(0, busRow, 252, 0);
  // Without a radix a bus is written in binary, and keeps it.
  EXPECT_EQ(state->plot(0).digital[0].radix, kRadixBin);
  EXPECT_EQ(area().traces[busRow]->kind, static_cast<std::uint32_t>(kRadixBin));
  bool binary = false;
  for (const Text& t : canvas->texts) binary = binary || t.text == "1010";
  EXPECT_TRUE(binary);
  // A one-bit stimulus with a radix is a one-bit bus ("0", then "1"),
  // written in binary from then on; its record stays a one-bit one.
  canvas->Clear();
  drawDigitalRow(0, bitRow, 236, 0);
  EXPECT_EQ(state->plot(0).digital[1].radix, kRadixBin);
  EXPECT_EQ(area().traces[bitRow]->kind, 0u);
  std::vector<std::string> values;
  for (std::size_t i = 1; i < canvas->texts.size(); ++i) values.push_back(canvas->texts[i].text);
  EXPECT_EQ(values, (std::vector<std::string>{"0", "1"}));
}

TEST_F(StimRows, RowRecordsFollowTheirStimuliAndTheirLines) {
  stimDigital withLoop("LOOPED", kStimStim, 1);
  twice(withLoop, 2);
  stimDigital clock("CLK", kStimClock, 1);
  const char* params[] = {"1", "0.5", "0", "0"};
  for (int i = 0; i < 4; ++i) clock.setParam(i, params[i]);
  stimDigital bus("B", kStimBus, 4);
  addRow(withLoop, 0, kStimRowShowRepeats);
  addRow(clock, 0, kStimRowShowRepeats);  // a clock's loop takes no line
  addRow(bus);
  EXPECT_EQ(layoutDigitalRows(0), 3);
  const int rows[3][2] = {{0, 2}, {2, 1}, {3, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(area().traces[i]->row, rows[i][0]) << i;
    EXPECT_EQ(area().traces[i]->height, rows[i][1]) << i;
  }
  EXPECT_EQ(area().totalRows, 4);
  // The record: names, kind and width from the stimulus; a width that no
  // longer fits the kind empties it first.
  DigitalTrace& record = *area().traces[2];
  EXPECT_STREQ(record.definition, "B");
  EXPECT_STREQ(record.displayName, "B");
  EXPECT_EQ(record.kind, static_cast<std::uint32_t>(kRadixBin));
  EXPECT_EQ(record.width, 4);
  bus.setWidth(1);
  bus.name = "B1";
  syncDigitalTrace(bus, 0, 2);
  EXPECT_EQ(area().traces[2]->kind, 0u);
  EXPECT_EQ(area().traces[2]->width, 1);
  EXPECT_STREQ(area().traces[2]->displayName, "B1");
  EXPECT_EQ(area().traces[2]->row, 3);  // its place stays
}

TEST_F(StimRows, OneRowIsRedrawnOverItsErasedBand) {
  stimDigital a("A", kStimStim, 1);
  stimDigital b("B", kStimStim, 1);
  addRow(a);
  const int row = addRow(b);
  canvas->Clear();
  redrawDigitalRow(0, row, true);
  // Row 1 hangs from y 236 to 236 - 16 + 1 = 221: its waveform strip (one
  // unit inside the axis) and its name column.
  const Lines fills = {{101, 221, 299, 236, 0}, {plot().left, 221, 99, 236, 0}};
  EXPECT_EQ(canvas->fills, fills);
  // Then the row itself at 236: 0 from 0 on, the name.
  EXPECT_EQ(canvas->lines, (Lines{{100, 224, 300, 224, 1}}));
  ASSERT_EQ(canvas->texts.size(), 1u);
  EXPECT_EQ(canvas->texts[0].bottom, 221);
  // A row scrolled out of view is not drawn.
  area().topRow = 2;
  canvas->Clear();
  redrawDigitalRow(0, 0, true);
  EXPECT_TRUE(canvas->fills.empty());
  EXPECT_TRUE(canvas->lines.empty());
}

TEST_F(StimRows, TheEnginesDigitalPartDrawsTheRowsThroughTheRowRoutine) {
  stimDigital a("A", kStimStim, 1);
  stimDigital b("B", kStimStim, 1);
  addRow(a);
  addRow(b);
  data.dgtlNameLeftJustify = 1;
  PlotSetDrawHooks(nullptr, drawDigitalRow);
  canvas->Clear();
  DigitalPartDraw(0);
  PlotSetDrawHooks(nullptr, nullptr);
  std::vector<std::string> names;
  for (const Text& t : canvas->texts) names.push_back(t.text);
  // Row 0 is the current row: drawn in colour 2 by the routine.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], " A       ");
  EXPECT_EQ(names[1], " B       ");
  EXPECT_EQ(canvas->texts[0].color, 2);
  // Off: nothing while the window's drawing is switched off.
  state->drawing = false;
  canvas->Clear();
  drawDigitalRow(0, 0, 252, 1);
  EXPECT_TRUE(canvas->lines.empty());
  EXPECT_TRUE(canvas->texts.empty());
}

TEST_F(StimRows, AnIncrementOfAnUnknownValueIsReportedAndDrawingGoesOn) {
  stimDigital s("S", kStimStim, 1);
  addTransition(s.tree, 10, "X");
  addTransition(s.tree, 10, "1", EK_INCR);
  addRow(s);
  canvas->Clear();
  drawDigitalSignal(0, s, 252);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], std::string("|Digital stimulus S trying to incr/decr X/Z value at time ") +
                               EngToText(20, 's', 13) + ". Changing transition to assignment.");
  EXPECT_FALSE(canvas->lines.empty());
  EXPECT_EQ(canvas->lines.back().x2, 300);
}

}  // namespace digital_rows_test
