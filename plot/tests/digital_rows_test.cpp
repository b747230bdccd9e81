// The rows of a plot's digital part: how many rows a plot band gives, the
// scroll codes and their limits, where a trace's rows lie and which row
// lies under a device y, the texts of states and bus values, and the
// drawing of one row: its name, the logic levels, connectors, hatched
// ramps and bus boxes with their values, checked on the pixels of the
// headless window and on the calls the engine makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "plot/model/digital_program.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/digital_drawing.h"
#include "plot/render/digital_row_drawing.h"
#include "plot/render/primitives.h"
#include "plot/tests/test_host.h"
#include "plot/texts/digital_value_text.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/digital_area_scroll.h"
#include "plot/window/window_layout.h"

namespace {
namespace digital_rows_test {

using plottest::PlotTestWindow;

constexpr unsigned kBlack = 0x000000;

// One event of a hand-made trace: a state, or a bus value with its planes.
struct Event {
  double time;
  std::int32_t state;
  std::uint32_t nonBinary = 0, xOrZ = 0, level = 0;
};

// A trace of the given kind (0 single bit, else a bus in that radix) with
// its events in blocks of 64, made as the evaluation makes them.
DigitalTrace* MakeTrace(const char* name, std::uint32_t kind, int width, const std::vector<Event>& events) {
  auto* t = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
  t->kind = kind;
  t->width = width;
  t->displayName = PlotStrDup(name);
  t->height = 1;
  DigitalEventBlock* last = nullptr;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i % kDigitalEventsPerBlock == 0) {
      auto* b = static_cast<DigitalEventBlock*>(std::calloc(1, sizeof(DigitalEventBlock)));
      b->prev = last;
      (last ? last->next : t->firstBlock) = b;
      last = b;
    }
    DigitalEvent& e = last->entries[i % kDigitalEventsPerBlock];
    e = DigitalEvent{events[i].time, events[i].state, events[i].nonBinary, events[i].xOrZ, events[i].level, 0};
  }
  t->eventCount = static_cast<std::int32_t>(events.size());
  return t;
}

// A window whose plot 0 has a digital part; the device's characters are
// 8 x 16 and its pixels square, so that the row geometry can be worked by
// hand.
class DigitalRowDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    PlotDevice& d = *window.data.device;
    d.charWidth = 8;
    d.charHeight = 16;
    d.xPixelsPerInch = d.yPixelsPerInch = 96;
    DigitalRowMetricsInit();
    // The display options' own choices, set to the records' defaults.
    window.data.dgtlNameLeftJustify = 1;
    window.data.hiliteErrorStates = 0;
    Plot& p = window.plot();
    p.digital = new DigitalArea(nullptr);
    p.digitalMode = kPlotBoth;
    // Rows between 250 and 74 (10 rows of 16 and one to spare); the x axis
    // runs from time 0 at device 100 to 100 at device 300: 2 units a time.
    area().rowAxis.deviceEnd = 250;
    area().rowAxis.deviceStart = 250 - 11 * 16;
    area().rows = 10;
    PlotAxis& x = *p.xAxis;
    x.worldStart = 0;
    x.worldEnd = 100;
    x.deviceStart = 100;
    x.deviceEnd = 300;
    x.logScale = 0;
  }
  DigitalArea& area() { return *window.plot().digital; }
  // count traces of one row each, named T0, T1, ...
  void AddTraces(int count) {
    for (int i = 0; i < count; ++i) Add(MakeTrace(("T" + std::to_string(i)).c_str(), 0, 1, {{0, 1}, {100, 1}}));
  }
  int Add(DigitalTrace* t) {
    DigitalArea& a = area();
    a.traces[a.traceCount] = t;
    ++a.traceCount;
    DigitalAreaRenumber(0);
    return a.traceCount - 1;
  }
  // Device y of the set pixels of column x between y from and to.
  std::vector<int> SetInColumn(int x, int from, int to) {
    std::vector<int> ys;
    for (int y = from; y <= to; ++y)
      if (window.DevicePixel(x, y) != kBlack) ys.push_back(y);
    return ys;
  }
  std::vector<int> SetInRow(int y, int from, int to) {
    std::vector<int> xs;
    for (int x = from; x <= to; ++x)
      if (window.DevicePixel(x, y) != kBlack) xs.push_back(x);
    return xs;
  }
  // Clears the window and draws the row of trace index at y 152 (levels:
  // high 148, band top 146, middle 144, band bottom 142, low 140; ramps and
  // hatch strokes 4 wide).
  void DrawRow(int index) {
    PlotClearWindow();
    DigitalTraceRowDraw(0, index, 152, 0);
  }
  PlotTestWindow window{400, 300, {0.0, 50.0, 100.0}};
};

// A plot band of 30 character rows of 16 units: (top - bottom - 8 - 2) / 16
// - 1 = 30 for top - bottom = 506.
TEST_F(DigitalRowDrawing, TheShareOfABandGivesWholeRowsAndAtLeastOne) {
  Plot plot{};
  plot.bottom = 94;
  plot.top = 600;
  const struct {
    int mode, percent, rows, lower;
  } cases[] = {
      {kPlotBoth, 33, 9, 591 - 10 * 16},   // (990 - 50) / 100
      {kPlotBoth, 1, 1, 591 - 2 * 16},     // (30 - 50) / 100 is below 1
      {kPlotBoth, 100, 29, 591 - 30 * 16},  // (3000 - 50) / 100
      {kPlotDigitalOnly, 33, 30, 94 + 8 + 1},
  };
  for (const auto& c : cases) {
    DigitalArea area(nullptr);
    area.percent = c.percent;
    plot.digitalMode = static_cast<std::int16_t>(c.mode);
    DigitalAreaLayout(area, plot, 16);
    EXPECT_EQ(area.rowsTotal, 30);
    EXPECT_EQ(area.rows, c.rows) << c.percent;
    EXPECT_EQ(area.rowAxis.deviceEnd, 600 - 8 - 1);
    EXPECT_EQ(area.rowAxis.deviceStart, c.lower) << c.percent;
    EXPECT_EQ(area.rowAxis.worldEnd, c.rows);
  }
  plot.top = plot.bottom + 20;  // no room for a row
  DigitalArea area(nullptr);
  DigitalAreaLayout(area, plot, 16);
  EXPECT_EQ(area.rowsTotal, 0);
}

// The digital part laid out in its plot with the current row height: the
// same band of 30 rows as above (rows 9, limits 591 and 431 for 33 %); the
// analog area of a plot with both starts at the lower limit, and a top row
// past the new end (30 traces - 9 rows shown = 21) is held to it.
TEST_F(DigitalRowDrawing, ThePartIsLaidOutInItsPlotAndKeepsItsTopRowWithinTheRows) {
  AddTraces(30);
  Plot& p = window.plot();
  p.bottom = 94;
  p.top = 600;
  p.analogTop = -1;
  area().rows = 3;
  DigitalAreaSetTop(area(), 25);
  DigitalPartLayout(0);
  EXPECT_EQ(area().rowsTotal, 30);
  EXPECT_EQ(area().rows, 9);
  EXPECT_EQ(area().rowAxis.deviceEnd, 591);
  EXPECT_EQ(area().rowAxis.deviceStart, 431);  // 591 - (9 + 1) x 16
  EXPECT_EQ(p.analogTop, 431);
  EXPECT_EQ(area().topRow, 21);
  EXPECT_EQ(area().firstTrace, 21);
  // Rows of 20 units: (506 - 10 - 2) / 20 - 1 = 23 rows in all, 33 % of
  // them (759 - 50) / 100 = 7; upper limit 600 - 10 - 1, lower 589 - 8 x 20.
  window.data.device->charHeight = 20;
  DigitalRowMetricsUpdate();
  DigitalPartLayout(0);
  EXPECT_EQ(area().rowsTotal, 23);
  EXPECT_EQ(area().rows, 7);
  EXPECT_EQ(area().rowAxis.deviceStart, 589 - 160);
  EXPECT_EQ(p.analogTop, 429);
  EXPECT_EQ(area().topRow, 21);  // still within 0 .. 30 - 7
  // A digital-only plot shows all 23 rows and has no analog area to move.
  p.digitalMode = kPlotDigitalOnly;
  p.analogTop = -1;
  DigitalPartLayout(0);
  EXPECT_EQ(area().rows, 23);
  EXPECT_EQ(area().rowAxis.deviceStart, 94 + 10 + 1);
  EXPECT_EQ(p.analogTop, -1);
  EXPECT_EQ(area().topRow, 7);   // 30 - 23
  // An analog plot keeps its digital records as they are.
  p.digitalMode = kPlotAnalog;
  p.top = 300;
  DigitalPartLayout(0);
  EXPECT_EQ(area().rows, 23);
  EXPECT_EQ(area().topRow, 7);
  window.data.device->charHeight = 16;
  DigitalRowMetricsUpdate();
}

// Thirty traces of one row, ten rows shown: the top row moves by the code
// and stays within 0 .. 30 - 10.
TEST_F(DigitalRowDrawing, ScrollCodesMoveTheTopRowWithinItsLimits) {
  AddTraces(30);
  const struct {
    int from, code, amount, top, answer;
  } cases[] = {
      {0, kDigitalPageDown, 1, 9, 1},   // a page of 10 rows moves 9
      {9, kDigitalPageUp, 1, 0, 1},
      {0, kDigitalPageUp, 1, 0, 0},     // already at the top
      {15, kDigitalPageDown, 1, 20, 1}, // 24 held at 30 - 10
      {0, kDigitalPageDown, 2, 18, 1},
      {0, kDigitalRowsDown, 3, 3, 1},
      {3, kDigitalRowsUp, 5, 0, 1},
      {20, kDigitalRowsDown, 1, 20, 0}, // already at the end
      {12, kDigitalTracesUp, 2, 10, 1},
      {12, kDigitalTracesUp, 20, 0, 1}, // not above trace 0
      {12, kDigitalTracesDown, 2, 14, 1},
      {12, kDigitalTracesDown, 50, 20, 1},  // the last trace, held to the end
      {12, kDigitalToFirst, 0, 0, 1},
      {0, kDigitalToEnd, 0, 20, 1},
      {0, kDigitalToRow, 7, 7, 1},
      {5, kDigitalToRow, 25, 20, 1},
      {5, kDigitalToRow, -3, 0, 1},
      {0, kDigitalToTrace, 12, 12, 1},
      {0, kDigitalShowRow, 15, 6, 1},   // below: 15 + 1 - 10
      {5, kDigitalShowRow, 3, 3, 1},    // above: it comes first
      {5, kDigitalShowRow, 8, 5, 0},    // shown already
      {0, kDigitalShowTrace, 25, 16, 1},
      {5, kDigitalShowTrace, 2, 2, 1},
      {5, kDigitalShowTrace, 7, 5, 0},
      {12, 42, 0, 0, 1},                // an unknown code: the first row
  };
  for (const auto& c : cases) {
    DigitalAreaSetTop(area(), c.from);
    EXPECT_EQ(DigitalAreaScroll(0, c.code, c.amount), c.answer) << c.code << " from " << c.from;
    EXPECT_EQ(area().topRow, c.top) << c.code << " from " << c.from;
    EXPECT_EQ(area().firstTrace, c.top) << c.code;
  }
  // One row shown: a page is one row.
  area().rows = 1;
  DigitalAreaSetTop(area(), 4);
  EXPECT_EQ(DigitalAreaScroll(0, kDigitalPageDown, 1), 1);
  EXPECT_EQ(area().topRow, 5);
  // A plot without a digital part.
  DigitalArea* kept = window.plot().digital;
  window.plot().digital = nullptr;
  EXPECT_EQ(DigitalAreaScroll(0, kDigitalPageDown, 1), -1);
  window.plot().digital = kept;
}

// A trace of three rows among traces of one: its rows scroll in and out
// one at a time.
TEST_F(DigitalRowDrawing, ATallTraceIsScrolledIntoViewByItsRows) {
  AddTraces(12);
  area().traces[11]->height = 3;  // rows 11..13
  area().totalRows = 14;
  EXPECT_EQ(DigitalAreaScroll(0, kDigitalShowTrace, 11), 1);
  EXPECT_EQ(area().topRow, 4);  // its last row 13 comes last: 13 + 1 - 10
  EXPECT_EQ(DigitalAreaScroll(0, kDigitalToEnd, 0), 0);
  area().rows = 2;
  EXPECT_EQ(DigitalAreaScroll(0, kDigitalToRow, 12), 1);
  EXPECT_EQ(area().firstTrace, 11);
  EXPECT_EQ(area().rowOffset, 1);
}

// Rows of 16 units below the upper limit 250: shown row r has its centre
// at 250 - 8 - 16 r and reaches down 15 units; rows down to 250 - 8 - 16 x
// 9 = 98 fit above the lower limit 74 (98 - 16 >= 74).
TEST_F(DigitalRowDrawing, RowsLieAtTheirDeviceYAndAreFoundThere) {
  AddTraces(12);
  area().traces[1]->height = 2;  // rows 1 and 2
  for (int i = 2; i < 12; ++i) area().traces[i]->row = i + 1;
  area().totalRows = 13;
  DigitalAreaSetTop(area(), 1);
  ASSERT_EQ(area().firstTrace, 1);
  int y = 0;
  EXPECT_EQ(DigitalRowY(area(), 0, 0, &y), -1);
  EXPECT_EQ(DigitalRowY(area(), 1, 0, &y), 0);
  EXPECT_EQ(y, 242);
  EXPECT_EQ(DigitalRowY(area(), 1, 1, &y), 0);
  EXPECT_EQ(y, 226);
  EXPECT_EQ(DigitalRowY(area(), 2, 0, &y), 0);
  EXPECT_EQ(y, 210);
  EXPECT_EQ(DigitalRowY(area(), 9, 0, &y), 0);  // row 10, shown row 9
  EXPECT_EQ(y, 98);
  EXPECT_EQ(DigitalRowY(area(), 10, 0, &y), 1);  // 82 - 16 lies below 74
  EXPECT_EQ(DigitalRowY(area(), 12, 0, &y), 1);  // past the last trace
  int upper = 0, lower = 0;
  EXPECT_EQ(DigitalTraceSpan(area(), 1, &upper, &lower), 0);
  EXPECT_EQ(upper, 242);
  EXPECT_EQ(lower, 226 - 15);
  EXPECT_EQ(DigitalTraceSpan(area(), 0, &upper, &lower), -1);
  EXPECT_EQ(DigitalTraceSpan(area(), 10, &upper, &lower), 1);
  const struct {
    int y, answer, trace, row;
  } hits[] = {
      {251, -1, 0, 0}, {250, 0, 1, 0}, {242, 0, 1, 0}, {227, 0, 1, 0}, {226, 0, 1, 1},
      {211, 0, 1, 1},  {210, 0, 2, 0}, {98, 0, 9, 0},  {74, 0, 10, 0}, {73, 1, 0, 0},
  };
  for (const auto& h : hits) {
    int trace = 0, row = 0;
    EXPECT_EQ(DigitalAreaRowAt(area(), h.y, &trace, &row), h.answer) << h.y;
    if (h.answer != 0) continue;
    EXPECT_EQ(trace, h.trace) << h.y;
    EXPECT_EQ(row, h.row) << h.y;
  }
  DigitalAreaRenumber(0);
  EXPECT_EQ(area().traces[2]->row, 2);
  EXPECT_EQ(area().totalRows, 12);
}

TEST(DigitalValueTexts, StatesHaveTheirLettersAndBusesTheirRadix) {
  const char* letters = "01XRFZ??";
  char text[kDigitalValueTextRoom];
  for (int s = 0; s < 8; ++s) {
    DigitalStateLetter(s, text);
    EXPECT_EQ(text, std::string(1, letters[s])) << s;
  }
  DigitalStateLetter(9, text);  // the error flag is not a letter
  EXPECT_STREQ(text, "1");
  const struct {
    int radix, width;
    std::uint32_t nonBinary, xOrZ, level;
    const char* text;
    int kind;
  } cases[] = {
      {1, 8, 0, 0, 0xAB, "AB", 0},
      {2, 8, 0, 0, 0xAB, "171", 0},
      {3, 8, 0, 0, 0xAB, "253", 0},       // 2 x 64 + 5 x 8 + 3
      {4, 4, 0, 0, 0x5, "0101", 0},
      {4, 6, 0, 0, 0x5, "000101", 0},
      {2, 3, 0, 0, 0xFF, "7", 0},         // bits above the width do not count
      {1, 32, 0, 0, 0xFFFFFFFF, "FFFFFFFF", 0},
      {2, 32, 0, 0, 0x80000000, "2147483648", 0},
      {1, 8, 0x10, 0x10, 0x00, "X", 2},   // one bit X
      {1, 8, 0x01, 0x00, 0x01, "X", 2},   // one bit R
      {1, 4, 0x0F, 0x0F, 0x0F, "Z", 5},   // every bit Z
      {1, 4, 0x0F, 0x0F, 0x07, "X", 2},   // three bits Z and one X
  };
  for (const auto& c : cases) {
    const DigitalEvent e{0, 0, c.nonBinary, c.xOrZ, c.level, 0};
    DigitalBusValueText(c.radix, c.width, e, text);
    EXPECT_STREQ(text, c.text) << c.radix << " " << c.level;
    EXPECT_EQ(DigitalBusKind(c.width, e), c.kind) << c.text;
  }
}

TEST_F(DigitalRowDrawing, TimesMapToTheNearestDeviceUnit) {
  PlotAxis& x = *window.plot().xAxis;
  int d = 0;
  EXPECT_EQ(DigitalXToDevice(0, 50, &d), 200);
  EXPECT_EQ(d, 200);
  EXPECT_EQ(DigitalXToDevice(0, 12.25, &d), 125);  // 124.5 rounds up
  EXPECT_EQ(DigitalXToDevice(0, -12.25, &d), 76);  // 75.5 rounds up too
  EXPECT_EQ(DigitalXToDevice(0, 1e300, &d), 1000000000);
  x.worldEnd = 0;  // equal ends: the start
  EXPECT_EQ(DigitalXToDevice(0, 70, &d), 100);
  // Logarithmic 1..1000 over 100..400: a decade is 100 units.
  x.logScale = 1;
  x.worldStart = 1;
  x.worldEnd = 1000;
  x.deviceEnd = 400;
  EXPECT_EQ(DigitalXToDevice(0, 10, &d), 200);
  EXPECT_EQ(DigitalXToDevice(0, 0, &d), -1000000000);  // no logarithm: far left
  x.worldStart = -1000;  // mirrored: -1000..-1
  x.worldEnd = -1;
  EXPECT_EQ(DigitalXToDevice(0, -10, &d), 300);
}

// Name column: max(name size 0, x axis start 100 / 8 - 4) = 8 characters
// after the lead character.
TEST_F(DigitalRowDrawing, NamesAreFittedToTheirColumnAndMarkedWhenScrolledOut) {
  AddTraces(12);
  std::free(area().traces[0]->displayName);
  area().traces[0]->displayName = PlotStrDup("CLOCK_SIGNAL");
  EXPECT_EQ(DigitalNameFit("CLOCK_SIGNAL", 8, 1), "CLOCK_SI");
  EXPECT_EQ(DigitalNameFit("CLOCK_SIGNAL", 8, 0), "K_SIGNAL");
  EXPECT_EQ(DigitalNameFit("A", 3, 1), "A  ");
  EXPECT_EQ(DigitalNameFit("A", 3, 0), "  A");
  EXPECT_EQ(DigitalNameFit(nullptr, 2, 1), "  ");
  plottest::RecordingCanvas& canvas = window.Record();
  const auto nameAt = [&](int index, int y) {
    canvas.Clear();
    DigitalTraceRowDraw(0, index, y, 0);
    return canvas.texts.empty() ? std::string("(none)") : canvas.texts[0].text;
  };
  EXPECT_EQ(nameAt(0, 242), " CLOCK_SI");
  window.data.dgtlNameLeftJustify = 0;
  EXPECT_EQ(nameAt(0, 242), " K_SIGNAL");
  EXPECT_EQ(nameAt(3, 194), "       T3");
  window.plot().xAxis->digitalNameSize = 10;  // wider than the axis start gives
  EXPECT_EQ(nameAt(3, 194), "         T3");
  window.plot().xAxis->digitalNameSize = 0;
  window.data.dgtlNameLeftJustify = 1;
  // Without scroll bars a "+" tells of traces above the first shown one and
  // below the last shown one (top row 1: traces 1..10 shown of 12).
  DigitalAreaSetTop(area(), 1);
  window.data.scrollBars = 9;
  EXPECT_EQ(nameAt(1, 242), "+T1      ");
  EXPECT_EQ(nameAt(5, 178), " T5      ");
  EXPECT_EQ(nameAt(10, 98), "+T10     ");
  window.data.scrollBars = 10;
  EXPECT_EQ(nameAt(1, 242), " T1      ");
  EXPECT_EQ(nameAt(10, 98), " T10     ");
  // The names of selected shown traces drawn again one character in.
  area().traces[2]->selected = 1;
  area().traces[11]->selected = 1;  // not shown
  canvas.Clear();
  DigitalTraceMarksRedraw(0);
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, "T2      ");
  EXPECT_EQ(canvas.texts[0].a, 8);
}

// The name of the area's current trace, when asked for, is drawn in colour
// 2, others in the foreground (the frame grey).
TEST_F(DigitalRowDrawing, TheCurrentTraceNameIsHighlighted) {
  AddTraces(2);
  area().currentTrace = 1;
  const auto nameColours = [&](int index, int highlight) {
    PlotClearWindow();
    DigitalTraceRowDraw(0, index, 242, highlight);
    std::set<unsigned> colours;
    for (int x = 8; x < 40; ++x)
      for (int y = 227; y <= 242; ++y)
        if (window.DevicePixel(x, y) != kBlack) colours.insert(window.DevicePixel(x, y));
    return colours;
  };
  const std::set<unsigned> plain = nameColours(0, 1);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(*plain.begin(), 0xAAAAAAu);
  EXPECT_EQ(nameColours(1, 0), plain);
  const std::set<unsigned> lit = nameColours(1, 1);
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_NE(*lit.begin(), 0xAAAAAAu);
}

// Over x 0..100 (device 100..300): 0 until 25, 1 until 50, X until 75,
// then Z.
TEST_F(DigitalRowDrawing, LevelsAndConnectorsLieWhereTheStatesPutThem) {
  const int t = Add(MakeTrace("S", 0, 1, {{0, kState0}, {25, kState1}, {50, kStateX}, {75, kStateZ}, {100, kStateZ}}));
  DrawRow(t);
  const struct {
    int x;
    std::vector<int> ys;
  } columns[] = {
      {125, {140}},                     // 0: low
      {150, {140, 141, 142, 143, 144, 145, 146, 147, 148}},  // 0 to 1: high to low
      {175, {148}},                     // 1: high
      {200, {142, 143, 144, 145, 146, 147, 148}},  // 1 to X: high to the band, across the band
      {225, {142, 146}},                // X: the band's edges
      {250, {142, 143, 144, 145, 146}}, // X to Z: across the band
      {275, {142, 144, 146}},           // Z: with the middle
      {299, {142, 144, 146}},
  };
  for (const auto& c : columns) EXPECT_EQ(SetInColumn(c.x, 130, 160), c.ys) << c.x;
  EXPECT_TRUE(SetInColumn(301, 130, 160).empty());
  // On an axis from time 100 at its left to 0 at its right the row is the
  // mirror image: 0 from 300 to 250, 1 to 200, X to 150, Z to 100.
  window.plot().xAxis->worldStart = 100;
  window.plot().xAxis->worldEnd = 0;
  DrawRow(t);
  for (const auto& c : columns) {
    if (c.x == 299) continue;
    EXPECT_EQ(SetInColumn(400 - c.x, 130, 160), c.ys) << 400 - c.x;
  }
}

TEST_F(DigitalRowDrawing, AHighTraceIsOneLineWithoutConnectors) {
  const int t = Add(MakeTrace("H", 0, 1, {{0, kState1}, {40, kState1}, {100, kState1}}));
  plottest::RecordingCanvas& canvas = window.Record();
  canvas.Clear();
  DigitalWaveformDraw(0, t, 152);
  ASSERT_EQ(canvas.lines.size(), 1u);
  const int wy = window.data.device->height - 148 - 1;
  EXPECT_EQ(canvas.lines[0].a, 100);
  EXPECT_EQ(canvas.lines[0].b, wy);
  EXPECT_EQ(canvas.lines[0].c, 300);
  EXPECT_EQ(canvas.lines[0].d, wy);
}

// An R over the whole axis, 200 wide with strokes of w = 4: room 196, the
// first stroke at 98 mod 40 = 18, moved to 38 (below 5 w), then every 40
// while 4 more fit in the room: 38, 78, 118, 158. A stroke rises from band
// bottom 142 to band top 146 over 4 units, so it crosses the middle 144 at
// its start + 2.
TEST_F(DigitalRowDrawing, WideRampsAreHatchedEveryTenSlopeWidths) {
  const int t = Add(MakeTrace("R", 0, 1, {{0, kStateR}, {100, kStateR}}));
  DrawRow(t);
  EXPECT_EQ(SetInRow(144, 100, 300), (std::vector<int>{140, 180, 220, 260}));
  // Band edges over the whole piece, no slant at the axis ends.
  EXPECT_EQ(SetInRow(146, 100, 300).size(), 201u);
  EXPECT_EQ(SetInColumn(100, 130, 160), (std::vector<int>{142, 146}));
  // A narrow F (1 unit = 2 device units, under 1.5 w) is one line falling
  // across its piece; a 30-unit one a parallelogram without strokes.
  const int f = Add(MakeTrace("F", 0, 1, {{0, kState1}, {10, kStateF}, {11, kState0}, {40, kStateF}, {60, kState0},
                                          {100, kState0}}));
  DrawRow(f);
  EXPECT_EQ(SetInRow(144, 110, 130), (std::vector<int>{121}));  // 146 at 120 to 142 at 122
  // The 20-unit F (device 180..220, under 11 w): its sides fall from band
  // top to band bottom over 4 units (crossing 144 at 182 and 218), no
  // strokes between them; after a 0 it starts with a line across the band
  // (at 180), before a 0 it ends without one.
  EXPECT_EQ(SetInRow(144, 176, 186), (std::vector<int>{180, 182}));
  EXPECT_TRUE(SetInRow(144, 183, 217).empty());
  EXPECT_EQ(SetInRow(144, 214, 224), (std::vector<int>{218}));
}

// Changes crowded into device columns 120 and 121 (times 10 .. 10.3): the
// pixels are those of drawing each connector in turn (later lines over
// earlier ones). Column 120: 0 to 1, 1 to 0, 0 to 1, all high to low in
// colour 1; then 1 from 120 to 121. Column 121: 1 to X, high to band top
// in colour 1, then across the band and the X band lines in colour 2.
TEST_F(DigitalRowDrawing, CrowdedChangesGiveThePixelsOfEachConnectorInTurn) {
  const int t = Add(MakeTrace("C", 0, 1, {{0, kState0}, {10, kState1}, {10.1, kState0}, {10.2, kState1}, {10.3, kStateX},
                                          {50, kState1}, {100, kState1}}));
  DrawRow(t);
  const unsigned one = window.DevicePixel(250, 148), x = window.DevicePixel(150, 146);
  ASSERT_NE(one, kBlack);
  ASSERT_NE(x, kBlack);
  ASSERT_NE(one, x);
  for (int y = 140; y <= 148; ++y) EXPECT_EQ(window.DevicePixel(120, y), one) << y;
  EXPECT_EQ(window.DevicePixel(121, 141), kBlack);
  for (int y = 142; y <= 146; ++y) EXPECT_EQ(window.DevicePixel(121, y), x) << y;
  for (int y = 147; y <= 148; ++y) EXPECT_EQ(window.DevicePixel(121, y), one) << y;
}

// 200 changes, one a time unit (0 at even times, 1 at odd ones), in four
// blocks; the axis shows times 150..170 over 100..300, 10 units a time:
// drawing starts at the change at 150 (in the third block).
TEST_F(DigitalRowDrawing, DrawingStartsAtTheLastChangeBeforeTheAxis) {
  std::vector<Event> events;
  for (int i = 0; i < 200; ++i) events.push_back({static_cast<double>(i), i % 2});
  const int t = Add(MakeTrace("M", 0, 1, events));
  window.plot().xAxis->worldStart = 150;
  window.plot().xAxis->worldEnd = 170;
  plottest::RecordingCanvas& canvas = window.Record();
  canvas.Clear();
  PlotClearWindow();
  DigitalWaveformDraw(0, t, 152);
  EXPECT_EQ(SetInColumn(105, 130, 160), (std::vector<int>{140}));
  EXPECT_EQ(SetInColumn(115, 130, 160), (std::vector<int>{148}));
  EXPECT_EQ(SetInColumn(110, 130, 160).size(), 9u);  // high to low
  EXPECT_EQ(SetInColumn(100, 130, 160), (std::vector<int>{140}));  // no connector at the axis start
  // Every waveform of the window, no names.
  canvas.Clear();
  DigitalDrawAllWaveforms();
  EXPECT_TRUE(canvas.texts.empty());
  EXPECT_FALSE(canvas.lines.empty());
}

// With error states highlighted an error-flagged 1 shows as the band in
// colour 0; otherwise as a plain 1.
TEST_F(DigitalRowDrawing, ErrorStatesShowOnlyWhenHighlighted) {
  const int t = Add(MakeTrace("E", 0, 1, {{0, kState1 | kStateErrorFlag}, {100, kState1 | kStateErrorFlag}}));
  DrawRow(t);
  EXPECT_EQ(SetInColumn(200, 130, 160), (std::vector<int>{148}));
  window.data.hiliteErrorStates = 1;
  DrawRow(t);
  EXPECT_EQ(SetInColumn(200, 130, 160), (std::vector<int>{142, 146}));
  EXPECT_EQ(window.DevicePixel(200, 142), 0xAAAAAAu);  // colour 0, the foreground
}

// While the data is limited the last state reaches only to the run's end
// (time 60, device 220).
TEST_F(DigitalRowDrawing, TheLastStateEndsWhereTheRunHasGot) {
  const int t = Add(MakeTrace("L", 0, 1, {{0, kState0}, {40, kState1}, {50, kState1}}));
  window.data.runEndX = 60;
  DrawRow(t);
  EXPECT_EQ(SetInColumn(260, 130, 160), (std::vector<int>{148}));  // not limited
  window.data.dataLimited = 1;
  DrawRow(t);
  EXPECT_EQ(SetInColumn(220, 130, 160), (std::vector<int>{148}));
  EXPECT_TRUE(SetInColumn(221, 130, 160).empty());
  window.data.runEndX = 500;  // beyond the axis: to its end
  DrawRow(t);
  EXPECT_EQ(SetInColumn(300, 130, 160), (std::vector<int>{148}));
  EXPECT_TRUE(SetInColumn(301, 130, 160).empty());
}

// A hexadecimal bus of 8 bits with boxes from top 151 to bottom 138
// (y - 1, y - 16 + 2), characters 8 wide: AB over 6 units (12 device
// units, 1.5 characters) has no room for its 2 digits ((2 + 1) x 8 > 12)
// and shows "*"; 12 over 3 units (6, under one character) shows nothing;
// two X values in a row are one box; 5A has room.
TEST_F(DigitalRowDrawing, BusBoxesShowTheirValueWhereItFits) {
  const auto value = [](double time, std::uint32_t v) { return Event{time, 0, 0, 0, v}; };
  const auto unknown = [](double time, std::uint32_t bits) { return Event{time, 0, bits, bits, 0}; };
  const int t = Add(MakeTrace("BUS", 1, 8,
                              {value(0, 0xAB), value(6, 0x12), unknown(9, 0x01), unknown(30, 0x80), value(50, 0x5A),
                               value(100, 0x5A)}));
  plottest::RecordingCanvas& canvas = window.Record();
  canvas.Clear();
  PlotClearWindow();
  DigitalWaveformDraw(0, t, 152);
  std::vector<std::string> texts;
  for (const auto& c : canvas.texts) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"*", "X", "5A"}));
  // The top and bottom lines away from the slants and the text.
  EXPECT_EQ(SetInColumn(290, 130, 160), (std::vector<int>{138, 151}));
  // Where two boxes meet (time 50, x 200) their slants meet in the middle
  // (144, halfway between 151 and 138 rounded down).
  EXPECT_EQ(SetInColumn(200, 130, 160), (std::vector<int>{144}));
  // The text "5A" lies centred in its box 200..300 (at 250).
  int textPixels = 0;
  for (int y = 139; y <= 150; ++y) {
    textPixels += static_cast<int>(SetInRow(y, 240, 260).size());
    EXPECT_TRUE(SetInRow(y, 210, 230).empty()) << y;
  }
  EXPECT_GT(textPixels, 0);
}

TEST_F(DigitalRowDrawing, AZeroWidthBusValueIsAVerticalLine) {
  const auto value = [](double time, std::uint32_t v) { return Event{time, 0, 0, 0, v}; };
  const int t = Add(MakeTrace("B", 2, 4, {value(0, 1), value(40, 2), value(40, 3), value(100, 3)}));
  PlotClearWindow();
  DigitalWaveformDraw(0, t, 152);
  std::vector<int> full;
  for (int y = 138; y <= 151; ++y) full.push_back(y);
  EXPECT_EQ(SetInColumn(180, 130, 160), full);
}

// A click in the first character column of the top shown row scrolls one
// row up, of the bottom one one row down (rows 250..74, row height 16).
TEST_F(DigitalRowDrawing, ClicksOnTheScrollMarkersMoveOneRow) {
  AddTraces(30);
  DigitalAreaSetTop(area(), 5);
  const struct {
    int x, y, answer, top;
  } clicks[] = {
      {4, 230, -1, 4},  // above 250 - 16 - 8
      {4, 80, 1, 5},    // below 74 + 16
      {4, 150, 0, 5},   // a middle row
      {20, 230, 0, 5},  // beyond the first column
      {4, 245, 0, 5},   // above 250 - 8
  };
  for (const auto& c : clicks) {
    EXPECT_EQ(DigitalScrollClick(0, c.x, c.y), c.answer) << c.y;
    EXPECT_EQ(area().topRow, c.top) << c.y;
  }
  area().totalRows = 10;  // everything shown
  EXPECT_EQ(DigitalScrollClick(0, 4, 80), 0);
}

TEST_F(DigitalRowDrawing, RowsAreDrawnAgainFromATraceOrFromTheEnd) {
  AddTraces(30);
  plottest::RecordingCanvas& canvas = window.Record();
  DigitalAreaSetTop(area(), 5);
  canvas.Clear();
  EXPECT_EQ(DigitalRedrawFrom(0, 12), 0);
  EXPECT_EQ(canvas.texts.size(), 3u);  // traces 12, 13, 14 of 5..14
  // Rows scrolled past the end (traces went) move back to it: 25 to 20.
  DigitalAreaSetTop(area(), 25);
  DigitalRedrawFrom(0, 26);
  EXPECT_EQ(area().topRow, 20);
  EXPECT_EQ(DigitalAreaScrollTo(0, 20), 0);
  EXPECT_EQ(DigitalAreaScrollTo(0, 3), 1);
  EXPECT_EQ(area().topRow, 3);
}

// Laying one plot out again lays its digital part out first: the band of
// 30 rows of the test above (9 rows shown at 33 %, limits 591 and 431)
// replaces the rows set up by hand (250 down to 74), and the analog area
// starts at the new lower limit.
TEST_F(DigitalRowDrawing, RelayingOnePlotOutLaysItsDigitalPartOutAgain) {
  AddTraces(30);
  Plot& p = window.plot();
  p.bottom = 94;
  p.top = 600;
  p.analogTop = -1;
  PlotRelayoutOne(0);
  EXPECT_EQ(area().rows, 9);
  EXPECT_EQ(area().rowAxis.deviceEnd, 591);
  EXPECT_EQ(area().rowAxis.deviceStart, 431);
  EXPECT_EQ(p.analogTop, 431);
}

}  // namespace digital_rows_test
}  // namespace
