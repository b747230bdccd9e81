// Cursors on digital traces, over hand-built event lists: finding the event
// in force at an x, stepping over transitions (events at one time, runs of
// X on a bus, the ends of the axis), moving along the digital plot's axis,
// and the plot window's side: switching on, the transition commands, the
// value column, Ctrl+Up/Down with scrolling, attaching by name.
// The x axes are fixed at world 0..100 over device 100..500, so that
// device(x) = 100 + 4 x (reversed: 100 + 4 (100 - x)); every expected value
// below is worked from that map and the event lists by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plot/commands/command_file.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/digital_cursor_steps.h"
#include "plot/model/digital_program.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/render/axis_drawing.h"
#include "plot/tests/test_host.h"
#include "plot/render/primitives.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/digital_area_scroll.h"
#include "plot/window/digital_cursors.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"

namespace {
namespace digital_cursors_test {

using plottest::PlotTestWindow;

// An event: time and value; for a bus the value is its number, or kX / kZ.
constexpr int kX = -1;
constexpr int kZ = -2;
struct Ev {
  double time;
  int value;
};

// A trace (kind 0 single bit, else a bus of that radix and width) holding
// events, in blocks of 64, allocated as the area frees them.
DigitalTrace* MakeTrace(unsigned kind, int width, const std::vector<Ev>& events) {
  auto* t = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
  t->kind = kind;
  t->width = width;
  t->height = 1;
  t->eventCount = static_cast<std::int32_t>(events.size());
  DigitalEventBlock* last = nullptr;
  for (std::size_t k = 0; k < events.size(); ++k) {
    if (k % kDigitalEventsPerBlock == 0) {
      auto* b = static_cast<DigitalEventBlock*>(std::calloc(1, sizeof(DigitalEventBlock)));
      b->prev = last;
      if (last) last->next = b;
      else t->firstBlock = b;
      last = b;
    }
    DigitalEvent& e = last->entries[k % kDigitalEventsPerBlock];
    e.time = events[k].time;
    const std::uint32_t all = width >= 32 ? 0xffffffffu : (1u << width) - 1u;
    if (kind == 0) {
      e.state = events[k].value;
    } else if (events[k].value == kX) {
      e.nonBinary = e.xOrZ = all;
    } else if (events[k].value == kZ) {
      e.nonBinary = e.xOrZ = e.level = all;
    } else {
      e.level = static_cast<std::uint32_t>(events[k].value);
    }
  }
  t->positionBlock = t->firstBlock;
  return t;
}

struct TraceHolder {
  explicit TraceHolder(DigitalTrace* t) : trace(t) {}
  ~TraceHolder() { DigitalTraceFree(trace); }
  DigitalTrace* trace;
};

void FixAxis(PlotAxis& a, double ws, double we, int ds = 100, int de = 500) {
  a.worldStart = ws;
  a.worldEnd = we;
  a.deviceStart = ds;
  a.deviceEnd = de;
  a.rangeMode = kRangeManual;
}

// The place (event number) and outside flag after locating x from event from.
TEST(DigitalTraceLocating, EventsInForceAtAnX) {
  // Event numbers: 0 @0, 1 @2, 2 @5, 3 @5, 4 @5 (the closing event).
  TraceHolder end(MakeTrace(0, 1, {{0, 0}, {2, 1}, {5, 0}, {5, 1}, {5, 1}}));
  // 130 events one unit apart: event n at time n, in three blocks.
  std::vector<Ev> many;
  for (int n = 0; n < 130; ++n) many.push_back({static_cast<double>(n), n % 2});
  TraceHolder blocks(MakeTrace(0, 1, many));
  struct Case {
    DigitalTrace* trace;
    int from;
    double x;
    int event, outside;
  } cases[] = {
      {end.trace, 0, -1, 0, 1},   // before the first event
      {end.trace, 0, 0, 0, 0},
      {end.trace, 0, 3, 1, 0},    // between 2 and 5
      {end.trace, 0, 5, 3, 0},    // three events at 5 ending the trace: the second of them
      {end.trace, 4, 5, 4, 0},    // already on the closing event: it stays
      {end.trace, 0, 6, 4, 1},    // past the last event
      {end.trace, 3, 1, 0, 0},    // backwards
      {end.trace, 3, -0.5, 0, 1},  // backwards past the first event
      {blocks.trace, 0, 100.5, 100, 0},  // forwards over two block ends
      {blocks.trace, 129, 63, 63, 0},    // backwards over two block starts
      {blocks.trace, 129, 64, 64, 0},
  };
  for (const Case& c : cases) {
    std::int32_t place[4] = {0, c.from / 64, c.from % 64, c.from};
    EXPECT_EQ(DigitalPlaceLocate(c.x, *c.trace, place), c.outside) << "x " << c.x << " from " << c.from;
    EXPECT_EQ(place[kPlaceEvent], c.event) << "x " << c.x << " from " << c.from;
    EXPECT_EQ(place[kPlaceBlock], c.event / 64);
    EXPECT_EQ(place[kPlaceIndex], c.event % 64);
    EXPECT_EQ(place[kPlaceOutside], c.outside);
  }
  // The trace's own place moves the same way and the block it names is the
  // one holding the event.
  blocks.trace->position[3] = 5;
  blocks.trace->position[2] = 5;
  EXPECT_EQ(DigitalTraceLocate(70.25, blocks.trace), 0);
  EXPECT_EQ(blocks.trace->position[3], 70);
  EXPECT_EQ(blocks.trace->positionBlock, blocks.trace->firstBlock->next);
  EXPECT_EQ(blocks.trace->positionBlock->entries[blocks.trace->position[2]].time, 70);
}

TEST(DigitalTraceLocating, ValueTextsOfPlaces) {
  TraceHolder bit(MakeTrace(0, 1, {{0, 0}, {1, 5}, {2, 3 | kStateErrorFlag}, {3, 3}}));
  TraceHolder hex(MakeTrace(1, 8, {{0, 0xA5}, {1, kX}, {2, kZ}, {3, 3}}));
  TraceHolder dec(MakeTrace(2, 8, {{0, 200}, {1, 200}}));
  TraceHolder oct(MakeTrace(3, 6, {{0, 061}, {1, 061}}));
  TraceHolder bin(MakeTrace(4, 5, {{0, 5}, {1, 5}}));
  struct Case {
    DigitalTrace* trace;
    double x;
    const char* text;
  } cases[] = {
      {bit.trace, 0, "0"},   {bit.trace, 1, "Z"},    {bit.trace, 2, "R"},  // error flag not shown here
      {bit.trace, -1, ""},   {bit.trace, 4, ""},     {hex.trace, 0, "A5"}, {hex.trace, 1, "X"},
      {hex.trace, 2, "Z"},   {dec.trace, 0, "200"},  {oct.trace, 0, "61"}, {bin.trace, 0.5, "00101"},
  };
  for (const Case& c : cases) {
    std::int32_t place[4] = {};
    DigitalPlaceLocate(c.x, *c.trace, place);
    char text[kDigitalValueTextRoom];
    DigitalPlaceText(*c.trace, place, text, sizeof text);
    EXPECT_STREQ(text, c.text) << "x " << c.x;
  }
}

// Steps on a single-bit trace and on a bus over the axis 0..100 (device
// 100 + 4 x), or the reversed axis 100..0 (device 100 + 4 (100 - x)).
TEST(DigitalTraceStepping, TransitionsGroupsRunsOfXAndTheAxisEnds) {
  // 0 @0, 1 @10, 2 and 3 @20 (one time), 4 @40, 5 @90, 6 @120, 7 @120 (closing).
  TraceHolder bit(MakeTrace(0, 1, {{0, 0}, {10, 1}, {20, 0}, {20, 1}, {40, 0}, {90, 1}, {120, 0}, {120, 0}}));
  // 3 @0, X @10, X @20, 5 @30, X @40, 12 @50, 12 @60 (closing).
  TraceHolder bus(MakeTrace(2, 4, {{0, 3}, {10, kX}, {20, kX}, {30, 5}, {40, kX}, {50, 12}, {60, 12}}));
  // 1 @15, 0 @30, 0 @150 (closing).
  TraceHolder late(MakeTrace(0, 1, {{15, 1}, {30, 0}, {150, 0}}));
  PlotAxis rising(nullptr), falling(nullptr), zoomed(nullptr);
  FixAxis(rising, 0, 100);
  FixAxis(falling, 100, 0);
  FixAxis(zoomed, 50, 100);  // device 100 + 8 (x - 50)
  struct Case {
    const char* what;
    DigitalTrace* trace;
    const PlotAxis* axis;
    double cursorX;
    int direction, count;
    int moved;
    double x;
    int deviceX, event;
  } cases[] = {
      {"next from the first event", bit.trace, &rising, 0, 1, 1, 1, 10, 140, 1},
      {"two events at one time are one step", bit.trace, &rising, 10, 1, 1, 1, 20, 180, 3},
      {"on from that time", bit.trace, &rising, 20, 1, 1, 1, 40, 260, 4},
      {"two steps at once", bit.trace, &rising, 0, 1, 2, 1, 20, 180, 3},
      {"a transition right of the axis stays out of reach", bit.trace, &rising, 90, 1, 1, 0, 0, 0, 0},
      {"three steps stop before the axis end", bit.trace, &rising, 10, 1, 3, 1, 90, 460, 5},
      {"previous between two events goes to the earlier one", bit.trace, &rising, 30, -1, 1, 1, 20, 180, 3},
      {"previous from a time of two events", bit.trace, &rising, 20, -1, 1, 1, 10, 140, 1},
      {"no previous before the first event", bit.trace, &rising, 0, -1, 1, 0, 0, 0, 0},
      {"an earlier event left of the axis start", bit.trace, &zoomed, 60, -1, 1, 0, 0, 0, 0},
      {"on a zoomed axis", bit.trace, &zoomed, 45, 1, 1, 1, 90, 420, 5},
      {"a cursor before the first event reaches it first", late.trace, &rising, 5, 1, 1, 1, 15, 160, 0},
      {"and then the next one", late.trace, &rising, 5, 1, 2, 1, 30, 220, 1},
      {"larger x on a falling axis", bit.trace, &falling, 40, 1, 1, 1, 90, 140, 5},
      {"past the axis end on a falling axis", bit.trace, &falling, 90, 1, 1, 0, 0, 0, 0},
      {"bus: from a value onto the first X", bus.trace, &rising, 0, 1, 1, 1, 10, 140, 1},
      {"bus: from that X over the second X to 5", bus.trace, &rising, 10, 1, 1, 1, 30, 220, 3},
      {"bus: from 5 back over the Xs to 3", bus.trace, &rising, 30, -1, 1, 1, 0, 100, 0},
      {"bus: back from inside a run of X", bus.trace, &rising, 25, -1, 1, 1, 0, 100, 0},
      {"bus: from X at 40 to 12", bus.trace, &rising, 40, 1, 1, 1, 50, 300, 5},
      {"bus: from 12 back over the X at 40 to 5", bus.trace, &rising, 50, -1, 1, 1, 30, 220, 3},
  };
  for (const Case& c : cases) {
    std::int32_t place[4] = {};
    DigitalPlaceLocate(c.cursorX, *c.trace, place);
    const std::int32_t before[4] = {place[0], place[1], place[2], place[3]};
    double x = -7;
    std::int32_t dx = -7;
    EXPECT_EQ(DigitalTraceStep(*c.trace, *c.axis, c.direction, c.count, c.cursorX, place, &x, &dx), c.moved)
        << c.what;
    if (!c.moved) {
      EXPECT_EQ(x, -7) << c.what;
      EXPECT_EQ(dx, -7) << c.what;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(place[k], before[k]) << c.what;
      continue;
    }
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(dx, c.deviceX) << c.what;
    EXPECT_EQ(place[kPlaceEvent], c.event) << c.what;
    EXPECT_EQ(place[kPlaceOutside], 0) << c.what;
  }
}

// A window whose plot 0 is digital-only over Time 0..100 (device
// 100..500), rows of 16 units below an upper limit of 300: trace i (with
// top row 0) has its row centre at 292 - 16 i.
class DigitalCursors : public ::testing::Test {
 protected:
  void SetUp() override {
    Plot& p = w.plot();
    p.digitalMode = kPlotDigitalOnly;
    p.digital = new DigitalArea(nullptr);
    FixAxis(*p.xAxis, 0, 100);
    w.data.device->charWidth = 8;
    w.data.device->charHeight = 16;
    DigitalRowMetricsInit();  // rows of 16 units
    DigitalArea& a = *p.digital;
    a.rowAxis.deviceEnd = 300;
    a.rowAxis.deviceStart = 60;
    a.rows = 15;
  }
  void TearDown() override {
    if (win().cursorMode) win().CursorCommand(2, 0);
  }
  void Add(DigitalTrace* t) {
    DigitalArea& a = *w.plot().digital;
    t->row = a.traceCount;
    a.traces[a.traceCount++] = t;
    a.totalRows = a.traceCount;
  }
  // The plot takes both kinds: V(1) rising from 1 to 3 over x 0..100 (y axis
  // 0..4 on device 20..50) and one bit, 1 from 0 and 0 from 60.
  void AddAnalogAndDigitalTrace() {
    Plot& p = w.plot();
    p.digitalMode = 2;
    w.AddTrace("V(1)", {1, 3});
    FixAxis(*p.xAxis, 0, 100);
    FixAxis(*p.yAxes[0], 0, 4, 20, 50);
    Add(MakeTrace(0, 1, {{0, 1}, {60, 0}, {150, 0}}));
  }
  PlotWindow& win() { return *w.plot().window; }
  CursorRecord& c(int k) { return w.cursors.cursors[k]; }
  CursorReadoutEntry& entry() { return *g_cursorReadout->SelectEntry(&win()); }
  // Texts drawn at window x (a value cell lies at device x 8 x (8 + 2) = 80:
  // the name column is max(0, 100 / 8 - 4) = 8 characters wide).
  std::vector<std::string> TextsAt(int x) {
    std::vector<std::string> out;
    for (const auto& call : w.Record().texts)
      if (call.a == x) out.push_back(call.text);
    return out;
  }
  PlotTestWindow w{640, 480, {0.0, 100.0}};
};

TEST_F(DigitalCursors, SwitchingOnStepsAndTheValueColumn) {
  Add(MakeTrace(0, 1, {{0, 0}, {10, 1}, {20, 0}, {150, 0}}));
  Add(MakeTrace(2, 8, {{0, 7}, {10, 42}, {30, kZ}, {150, kZ}}));
  Add(MakeTrace(0, 1, {{15, 1}, {150, 1}}));  // starts after the axis start
  plottest::RecordingCanvas& canvas = w.Record();
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(c(k).digitalOn, 1u);
    EXPECT_EQ(c(k).analogOn, 0u);
    EXPECT_EQ(c(k).digitalTrace, 0);
    EXPECT_EQ(c(k).digitalPlot, 0);
    EXPECT_EQ(c(k).deviceX, 100);
    EXPECT_EQ(c(k).x, 0);
    EXPECT_EQ(c(k).digitalY, 292);
  }
  EXPECT_EQ(entry().lineMode[0], 1);  // x and digital value
  EXPECT_EQ(entry().valueText[0], "0");
  // Cells at x 0: "0", 7 (one digit), blank (before the first event at 15).
  EXPECT_EQ(TextsAt(80), (std::vector<std::string>{"0", "7", " "}));

  canvas.Clear();
  EXPECT_EQ(win().CursorStepTransition(1), 1);
  EXPECT_EQ(c(0).x, 10);
  EXPECT_EQ(c(0).deviceX, 140);
  EXPECT_EQ(entry().valueText[0], "1");
  // At 10 the bus holds 42: two digits show "*"; the third trace is still
  // before its first event. Cells drawn on the erasing pass at the old x,
  // then at the new one.
  const std::vector<std::string> texts = TextsAt(80);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), (std::vector<std::string>{"1", "*", " "}));

  EXPECT_EQ(win().CursorStepTransition(1), 1);
  EXPECT_EQ(c(0).x, 20);
  // The next event (150) lies right of the axis: the cursor stays.
  EXPECT_EQ(win().CursorStepTransition(1), 0);
  EXPECT_EQ(c(0).x, 20);
  EXPECT_EQ(c(0).deviceX, 180);
  // The mouse puts cursor 1 between two events; previous goes to 10 first.
  win().CursorToMouse(160, 200, 0, 0);
  EXPECT_EQ(c(0).x, 15);
  const std::string path = w.dir.host("log.cmd");
  auto* log = new TextOutFile(path.c_str(), "t");
  g_playback.commandLog = log;
  EXPECT_EQ(win().CursorStepTransition(-1), 1);
  EXPECT_EQ(win().CursorStepTransition(1), 1);
  g_playback.commandLog = nullptr;
  delete log;
  EXPECT_EQ(c(0).x, 20);
  std::ifstream in(path);
  std::stringstream logged;
  logged << in.rdbuf();
  // After the file's title comment line.
  EXPECT_EQ(logged.str(), "*t\nTools Cursor_Previous\nTools Cursor_Next\n");
  win().CursorStepTransition(-1);
  EXPECT_EQ(c(0).x, 10);

  // Switching off erases the cells and writes none.
  canvas.Clear();
  win().CursorCommand(0, 0);
  EXPECT_TRUE(TextsAt(80).empty());
  EXPECT_GE(canvas.fills.size(), 3u);
}

// The value cells' colours, read back from the window's pixels: a single
// bit in its state's trace colour (0 and 1 colour 1, X 2, Z 3, R and F 4),
// a bus in colour 1 for a number, 2 for X, 3 for Z. With the screen's
// default colours: 1 BRIGHTGREEN (85,255,85), 2 BRIGHTRED (255,85,85),
// 3 BRIGHTBLUE (85,0,255), 4 BRIGHTYELLOW (255,255,85). Each cell is read
// over its character box: window x from the text's x on for one
// character width, the character height up from its bottom line (the
// row above it is the digital area's top line for the first trace).
TEST_F(DigitalCursors, ValueCellsAreDrawnInTheColoursOfTheirValues) {
  const unsigned green = plottest::Rgb(85, 255, 85), red = plottest::Rgb(255, 85, 85),
                 blue = plottest::Rgb(85, 0, 255), yellow = plottest::Rgb(255, 255, 85);
  Add(MakeTrace(0, 1, {{0, 0}, {150, 0}}));
  Add(MakeTrace(0, 1, {{0, 2}, {150, 2}}));
  Add(MakeTrace(0, 1, {{0, 5}, {150, 5}}));
  Add(MakeTrace(0, 1, {{0, 4}, {150, 4}}));
  Add(MakeTrace(2, 8, {{0, 7}, {150, 7}}));
  Add(MakeTrace(2, 8, {{0, kX}, {150, kX}}));
  Add(MakeTrace(2, 8, {{0, kZ}, {150, kZ}}));
  const std::vector<unsigned> expected = {green, red, blue, yellow, green, red, blue};
  plottest::RecordingCanvas& canvas = w.Record();
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  std::vector<plottest::RecordingCanvas::Call> cells;
  for (const auto& call : canvas.texts)
    if (call.a == 80) cells.push_back(call);
  ASSERT_EQ(cells.size(), expected.size());
  const PlotDevice& d = *w.data.device;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::set<unsigned> colours;
    for (int y = cells[i].b - d.charHeight + 1; y <= cells[i].b; ++y)
      for (int x = cells[i].a; x < cells[i].a + d.charWidth; ++x)
        if (w.WindowPixel(x, y) != 0) colours.insert(w.WindowPixel(x, y));
    EXPECT_EQ(colours, std::set<unsigned>{expected[i]}) << "trace " << i << " \"" << cells[i].text << "\"";
  }
}

// Events that share a time (a glitch of no width at 20) are one
// transition for the cursor commands both ways: the cursor's place is
// located again at its x before each step, so a step of one event into
// such a time would leave Previous there for good.
TEST_F(DigitalCursors, NextAndPreviousPassEventsThatShareATime) {
  Add(MakeTrace(0, 1, {{0, 0}, {10, 1}, {20, 0}, {20, 1}, {40, 0}, {150, 0}}));
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).x, 0);
  for (double x : {10.0, 20.0, 40.0}) {
    EXPECT_EQ(win().CursorStepTransition(1), 1) << x;
    EXPECT_EQ(c(0).x, x);
  }
  for (double x : {20.0, 10.0, 0.0}) {
    EXPECT_EQ(win().CursorStepTransition(-1), 1) << x;
    EXPECT_EQ(c(0).x, x);
  }
  EXPECT_EQ(win().CursorStepTransition(-1), 0);  // nothing before the first event
  EXPECT_EQ(c(0).x, 0);
}

TEST_F(DigitalCursors, MovingAlongTheAxisAndItsEnds) {
  Add(MakeTrace(0, 1, {{0, 0}, {150, 0}}));
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  std::int32_t dx = 0;
  double x = 0;
  // A step past the axis end is held there; from the end it does not move.
  EXPECT_EQ(CursorSetDeviceX(490, 1, 20, 0, &dx, &x), 1);
  EXPECT_EQ(dx, 500);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(CursorSetDeviceX(500, 1, 20, 0, &dx, &x), 0);
  EXPECT_EQ(CursorSetDeviceX(300, -1, 5, 0, &dx, &x), 1);
  EXPECT_EQ(dx, 295);
  // An axis from 10 at its left end down to 0 at its right: towards larger
  // x with step 0 is its start, where x is 10.
  FixAxis(*w.plot().xAxis, 10, 0);
  EXPECT_EQ(CursorSetDeviceX(300, 1, 0, 0, &dx, &x), 1);
  EXPECT_EQ(dx, 100);
  EXPECT_EQ(x, 10);
  // Attaching on such an axis keeps the cursor at its device x: 300 is
  // x = 10 - 10 (300 - 100) / 400 = 5.
  c(0).deviceX = 300;
  DigitalCursorAttach(0, 0);
  EXPECT_EQ(c(0).deviceX, 300);
  EXPECT_EQ(c(0).x, 5);
}

TEST_F(DigitalCursors, CtrlDownScrollsToTheNextTraceAndANameAttaches) {
  for (int i = 0; i < 4; ++i) Add(MakeTrace(0, 1, {{0, i % 2}, {150, i % 2}}));
  // Two rows shown: centres 292 and 276; 260 - 16 lies below 252.
  w.plot().digital->rowAxis.deviceStart = 252;
  w.plot().digital->rows = 2;
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  EXPECT_EQ(win().CursorKeyDown(VK_DOWN, 0, 1, 0), 1);
  EXPECT_EQ(c(0).digitalTrace, 1);
  EXPECT_EQ(c(0).digitalY, 276);
  EXPECT_EQ(w.plot().digital->topRow, 0);
  // Trace 2 is hidden: the rows move down by one, trace 2 takes the lower
  // row and cursor 2, left on trace 0, has no row any more.
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  EXPECT_EQ(c(0).digitalTrace, 2);
  EXPECT_EQ(w.plot().digital->topRow, 1);
  EXPECT_EQ(c(0).digitalY, 276);
  EXPECT_EQ(c(1).digitalY, -1);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);  // no trace after the last
  EXPECT_EQ(c(0).digitalTrace, 3);
  EXPECT_EQ(w.plot().digital->topRow, 2);
  win().CursorKeyDown(VK_UP, 1, 1, 0);  // Shift: cursor 2, already on trace 0
  EXPECT_EQ(c(1).digitalTrace, 0);
  EXPECT_EQ(win().activeCursor, 0);  // Up and Down leave the active cursor

  // A press on the name of the trace in the upper row (trace 2 at 292)
  // attaches cursor 2 to it; left of half a character is no name.
  int trace = -1, plot = -1;
  EXPECT_EQ(win().CursorAttachDigital(2, 292, -1, &trace, &plot), 0);
  win().CursorToMouse(20, 290, 1, 1);
  EXPECT_EQ(c(1).digitalTrace, 2);
  EXPECT_EQ(c(1).digitalY, 292);
  EXPECT_EQ(entry().valueText[1], "0");
}

// A cursor one unit beyond the x axis end (device 501) has its line drawn
// over the rows as over the rest of the plot; when the rows scroll for the
// other cursor, the line comes back over the rows drawn again.
TEST_F(DigitalCursors, ACursorJustBeyondTheAxisEndKeepsItsLineOverScrolledRows) {
  for (int i = 0; i < 4; ++i) Add(MakeTrace(0, 1, {{0, i % 2}, {150, i % 2}}));
  w.plot().digital->rowAxis.deviceStart = 252;
  w.plot().digital->rows = 2;
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  auto column = [&] {
    std::vector<unsigned> pixels;
    for (int y = 254; y <= 298; ++y) pixels.push_back(w.DevicePixel(501, y));
    return pixels;
  };
  const std::vector<unsigned> unmarked = column();
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  // Cursor 2 placed at x 100.25: device 100 + 4 x 100.25 = 501.
  win().CursorLinesToggle();
  c(1).active = 1;
  c(1).x = 100.25;
  c(1).deviceX = 501;
  win().CursorLinesToggle();
  const std::vector<unsigned> marked = column();
  ASSERT_NE(marked, unmarked);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);  // trace 2 is hidden: the rows scroll
  ASSERT_EQ(w.plot().digital->topRow, 1);
  EXPECT_EQ(column(), marked);
  // Off, the line leaves nothing behind.
  win().CursorLinesToggle();
  EXPECT_EQ(column(), unmarked);
  win().CursorLinesToggle();
}

// Scrolling the rows to a cursor's next trace erases the digital part (on
// a plot with both parts, the rows on top, down to the plot's bottom): the
// frame, x axis, tick labels and grid dots under the erase come back as
// the axis drawing puts them, in their own colours although the cursors
// draw in invert mode meanwhile.
class DigitalCursorScroll : public DigitalCursors, public ::testing::WithParamInterface<int> {};

TEST_P(DigitalCursorScroll, ScrollingToTheNextTraceDrawsTheAxesAgain) {
  const int mode = GetParam();
  Plot& p = w.plot();
  if (mode == 2) {
    p.digitalMode = 2;
    w.AddTrace("V(1)", {1, 3});
    FixAxis(*p.xAxis, 0, 100);
    FixAxis(*p.yAxes[0], 0, 4, 40, 240);  // the analog area under the rows
  }
  for (int i = 0; i < 4; ++i) Add(MakeTrace(0, 1, {{0, i % 2}, {150, i % 2}}));
  p.digital->rowAxis.deviceStart = 252;
  p.digital->rowAxis.deviceEnd = 300;
  p.digital->rows = 2;
  p.xAxis->divisions = 4;
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  plottest::RecordingCanvas& canvas = w.Record();
  // What the axis drawing puts on the window.
  canvas.Clear();
  int placed = 0;
  DrawXAxis(1, 0, &placed, mode);
  for (int j = 0; j < p.yAxisCount; ++j) DrawYAxis(1, 0, j, &placed, mode);
  const auto axisTexts = canvas.texts;
  const auto axisLines = canvas.lines;
  const auto axisPoints = canvas.points;
  ASSERT_FALSE(axisTexts.empty());   // the tick labels
  ASSERT_FALSE(axisPoints.empty());  // the grid dots
  auto contains = [](const std::vector<plottest::RecordingCanvas::Call>& all,
                     const plottest::RecordingCanvas::Call& one) {
    for (const auto& c : all)
      if (c.a == one.a && c.b == one.b && c.c == one.c && c.d == one.d && c.text == one.text) return true;
    return false;
  };
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  // The x axis line as a full drawing leaves it (the cursors stand at
  // device x 100, left of the probe).
  PlotDraw(1, 0, mode);
  const int lineY = mode == 1 ? 252 : 40;
  auto axisRow = [&] {
    std::vector<unsigned> row;
    for (int x = 110; x < 490; ++x) row.push_back(w.DevicePixel(x, lineY));
    return row;
  };
  const std::vector<unsigned> rowBefore = axisRow();
  canvas.Clear();
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);  // trace 2 is hidden: the rows scroll
  ASSERT_EQ(w.plot().digital->topRow, 1);
  EXPECT_EQ(axisRow(), rowBefore);
  ASSERT_FALSE(canvas.fills.empty());  // the digital part was erased
  // Only what the erase covered need come back (window coordinates).
  auto erased = [&](const plottest::RecordingCanvas::Call& one) {
    for (const auto& f : canvas.fills)
      if (one.a >= f.a && one.a <= f.c && one.b >= f.b && one.b <= f.d) return true;
    return false;
  };
  int covered = 0;
  for (const auto* all : {&axisTexts, &axisLines, &axisPoints})
    for (const auto& one : *all) covered += erased(one) ? 1 : 0;
  ASSERT_GT(covered, 0);
  for (const auto& t : axisTexts)
    if (erased(t)) EXPECT_TRUE(contains(canvas.texts, t)) << "text \"" << t.text << "\" at " << t.a;
  for (const auto& l : axisLines)
    if (erased(l)) EXPECT_TRUE(contains(canvas.lines, l)) << "line " << l.a << "," << l.b;
  for (const auto& d : axisPoints)
    if (erased(d)) EXPECT_TRUE(contains(canvas.points, d)) << "dot " << d.a << "," << d.b;
}


// The window after that scroll looks as a whole drawing of the plot in
// the same state draws it: the rows come back in their own colours
// although the cursor keys draw the cursor lines in invert mode meanwhile,
// and on a plot with both parts the analog area under the rows keeps its
// traces (the erase takes the rows' band alone).
TEST_P(DigitalCursorScroll, TheWindowLooksAsAWholeDrawingDrawsIt) {
  const int mode = GetParam();
  Plot& p = w.plot();
  if (mode == 2) {
    p.digitalMode = 2;
    w.AddTrace("V(1)", {1, 3});
    FixAxis(*p.xAxis, 0, 100);
    FixAxis(*p.yAxes[0], 0, 4, 40, 240);
  }
  for (int i = 0; i < 4; ++i) Add(MakeTrace(0, 1, {{0, i % 2}, {150, i % 2}}));
  p.digital->rowAxis.deviceStart = 252;
  p.digital->rowAxis.deviceEnd = 300;
  p.digital->rows = 2;
  w.Record();
  PlotClearWindow();
  PlotDraw(1, 0, mode);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);  // trace 2 is hidden: the rows scroll
  ASSERT_EQ(w.plot().digital->topRow, 1);
  ASSERT_EQ(c(0).deviceX, 100);
  ASSERT_EQ(c(1).deviceX, 100);
  // Every device point but the column of the cursors' lines, which the
  // cursor keys and a whole drawing draw in different ways.
  const int width = w.data.device->width, height = w.data.device->height;
  auto picture = [&] {
    std::vector<unsigned> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (x != 100) pixels.push_back(w.DevicePixel(x, y));
    return pixels;
  };
  const std::vector<unsigned> scrolled = picture();
  PlotClearWindow();
  PlotDraw(1, 0, mode);
  const std::vector<unsigned> whole = picture();
  ASSERT_EQ(scrolled.size(), whole.size());
  int differing = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) differing += scrolled[i] != whole[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
  // The rows' band holds the waveforms, not the background alone.
  std::set<unsigned> rowColours;
  for (int y = 252; y <= 300; ++y) rowColours.insert(w.DevicePixel(300, y));
  EXPECT_GT(rowColours.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DigitalOnlyAndBoth, DigitalCursorScroll, ::testing::Values(1, 2));

TEST_F(DigitalCursors, APlotWithAnalogAndDigitalTracesTakesBoth) {
  AddAnalogAndDigitalTrace();
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  EXPECT_EQ(c(0).analogOn, 1u);
  EXPECT_EQ(c(0).digitalOn, 1u);
  EXPECT_EQ(entry().lineMode[0], 2);  // x, y and digital value
  EXPECT_EQ(entry().valueText[0], "1");
  // The next transition moves the analog side along: y = 1 + 2 x / 100 at
  // x = 60 is 2.2.
  EXPECT_EQ(win().CursorStepTransition(1), 1);
  EXPECT_EQ(c(0).x, 60);
  EXPECT_NEAR(c(0).y, 2.2, 1e-9);
  EXPECT_EQ(entry().valueText[0], "0");
}

// A cursor attached to an analog trace of a plot with a digital part goes
// to that part's first visible trace and stands on the event in force at
// its x: aimed at device 420 it reads x = (420 - 100) / 4 = 80, where the
// event at 60 (number 1) is in force.
TEST_F(DigitalCursors, AttachingToAnAnalogTracePlacesTheDigitalSideAtTheCursor) {
  AddAnalogAndDigitalTrace();
  CursorRecord& r = c(0);
  r.analogPlot = 0;
  r.digitalPlot = -1;
  for (std::int32_t& word : r.eventIterator) word = 0;
  w.cursors.lastDeviceX = 420;
  CursorAttachTrace(0, 0, kAttachAtX);
  EXPECT_EQ(r.digitalPlot, 0);
  EXPECT_EQ(r.digitalTrace, 0);
  EXPECT_NEAR(r.x, 80, 1e-9);
  EXPECT_EQ(r.eventIterator[kPlaceEvent], 1);
  EXPECT_EQ(r.eventIterator[kPlaceOutside], 0);
}

// A plot with digital traces whose analog trace has no point to show: the
// message says so, and the cursors stay on the digital trace alone.
TEST_F(DigitalCursors, WithoutAValidAnalogTraceTheDigitalTraceKeepsTheCursors) {
  Plot& p = w.plot();
  p.digitalMode = 2;
  w.AddTrace("V(1)", {1e31, 1e31});
  FixAxis(*p.xAxis, 0, 100);
  Add(MakeTrace(0, 1, {{0, 1}, {150, 1}}));
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_FALSE(w.host.boxes.empty());
  EXPECT_EQ(w.host.boxes.back(), "Kestrava|There is no valid trace to exam.");
  EXPECT_EQ(c(0).analogOn, 0u);
  EXPECT_EQ(c(0).digitalOn, 1u);
  EXPECT_EQ(entry().lineMode[0], 1);
  EXPECT_EQ(w.data.cursorsOn, 1);
}

// A digital-only plot 0 and an analog plot 1 on another x axis that is
// also Time: the cursors start on plot 0's digital trace and take plot 1's
// analog trace, y = 1 + 2 x / 100 (axes alike: device 100 + 4 x).
TEST_F(DigitalCursors, ADigitalOnlyPlotLendsItsCursorsAnAnalogTraceOfTheSameXVariable) {
  Add(MakeTrace(0, 1, {{0, 1}, {60, 0}, {150, 0}}));
  auto* axis = new PlotAxis(nullptr);
  Plot* second = PlotCreate(axis, plottest::MakeTrace("TIME", {0, 100}), kPlotAnalog, 1, 0, "", 0);
  ASSERT_NE(second, nullptr);
  w.data.plots[1] = second;
  w.data.plotCount = 2;
  second->yAxes[0]->traces[0] = plottest::MakeTrace("V(2)", {1, 3});
  second->yAxes[0]->traceCount = 1;
  FixAxis(*axis, 0, 100);
  FixAxis(*second->yAxes[0], 0, 4, 320, 400);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(c(k).digitalPlot, 0);
    EXPECT_EQ(c(k).analogPlot, 1);
    EXPECT_EQ(c(k).analogOn, 1u);
    EXPECT_EQ(c(k).digitalTrace, 0);
    EXPECT_EQ(c(k).x, 0);
    EXPECT_EQ(c(k).y, 1);
  }
  EXPECT_EQ(entry().lineMode[0], 2);
  EXPECT_EQ(entry().valueText[0], "1");
  EXPECT_EQ(win().CursorStepTransition(1), 1);
  EXPECT_EQ(c(0).x, 60);
  EXPECT_EQ(c(0).deviceX, 340);
  EXPECT_NEAR(c(0).y, 2.2, 1e-9);
  EXPECT_EQ(entry().valueText[0], "0");
}

// Scrolling the rows draws the whole plot again with the cursor marks, so
// cursor 1's dotted line over the analog area (y axis 20..50: points on at
// 20, 22, ...) is still there afterwards; marks drawn once more over a
// redrawn digital part alone would take it off the analog area.
TEST_F(DigitalCursors, ScrollingTheRowsKeepsTheCursorLineOverTheAnalogArea) {
  AddAnalogAndDigitalTrace();
  for (int i = 0; i < 20; ++i) Add(MakeTrace(0, 1, {{0, i % 2}, {150, i % 2}}));
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  const int x = 300, y = 30;
  const unsigned before = w.DevicePixel(x, y), beforeNext = w.DevicePixel(x, y + 1);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorToMouse(x, 0, 0, 0);
  ASSERT_EQ(c(0).deviceX, x);
  const unsigned marked = w.DevicePixel(x, y);
  ASSERT_NE(marked, before);
  ASSERT_EQ(w.DevicePixel(x, y + 1), beforeNext);
  ASSERT_EQ(DigitalAreaScrollTo(0, 3), 1);
  EXPECT_EQ(w.plot().digital->topRow, 3);
  EXPECT_EQ(w.DevicePixel(x, y), marked);
  EXPECT_EQ(w.DevicePixel(x, y + 1), beforeNext);
}

// The trace stepping of a cursor with the digital flag works on the digital
// traces: step 2 puts the cursor on the given digital trace (digitalOn set),
// a step of -1 goes back one; no row needs scrolling here, so 0.
TEST_F(DigitalCursors, NextTraceWithTheDigitalFlagStepsOverTheDigitalTraces) {
  AddAnalogAndDigitalTrace();
  Add(MakeTrace(0, 1, {{0, 0}, {40, 1}, {150, 1}}));
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  ASSERT_EQ(c(0).digitalTrace, 0);
  EXPECT_EQ(CursorNextTrace(0, 2, 1, 1), 0);
  EXPECT_EQ(c(0).digitalTrace, 1);
  EXPECT_EQ(c(0).digitalOn, 1u);
  EXPECT_EQ(c(0).analogTrace, 0);  // the analog side stays
  EXPECT_EQ(CursorNextTrace(0, -1, 0, 1), 0);
  EXPECT_EQ(c(0).digitalTrace, 0);
  // Past the last digital trace the cursor stays.
  EXPECT_EQ(CursorNextTrace(0, 2, 1, 1), 0);
  EXPECT_EQ(CursorNextTrace(0, 1, 0, 1), 0);
  EXPECT_EQ(c(0).digitalTrace, 1);
}

// On a plot with both parts the rows lie on top and the erase for a scroll
// to the cursor's next trace reaches down to the plot's bottom, over the
// analog area: its trace and the labels there come back with the rows. V(1) runs from y 1 to 3
// over x 0..100, on device y 40 + 200 y / 4 = 90 .. 190 between device x
// 100 and 500; the cursors stand at device x 100, left of the probe.
TEST_F(DigitalCursors, ScrollingToTheNextTraceKeepsTheAnalogTraces) {
  Plot& p = w.plot();
  p.digitalMode = 2;
  w.AddTrace("V(1)", {1, 3});
  FixAxis(*p.xAxis, 0, 100);
  FixAxis(*p.yAxes[0], 0, 4, 40, 240);
  for (int i = 0; i < 4; ++i) Add(MakeTrace(0, 1, {{0, i % 2}, {150, i % 2}}));
  p.digital->rowAxis.deviceStart = 252;
  p.digital->rowAxis.deviceEnd = 300;
  p.digital->rows = 2;
  PlotClearWindow();
  PlotDraw(0, 0, 2);
  ASSERT_EQ(win().CursorCommand(1, 0), 1);
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);
  ASSERT_EQ(w.plot().digital->topRow, 0);
  auto traceBand = [&] {
    std::vector<unsigned> band;
    for (int x = 140; x <= 460; x += 20)
      for (int y = 90 + (x - 100) / 4 - 3; y <= 90 + (x - 100) / 4 + 3; ++y) band.push_back(w.DevicePixel(x, y));
    return band;
  };
  const std::vector<unsigned> before = traceBand();
  int background = 0;
  for (unsigned pixel : before) background += pixel == w.DevicePixel(300, 230) ? 1 : 0;
  ASSERT_LT(background, static_cast<int>(before.size()));  // the trace is drawn there
  // A text label at (50, 3), device (300, 190) in the analog area, lies
  // under the erase as well.
  ASSERT_NE(LabelAddText(50, 3, 0, 0, "NOTE", 1), nullptr);
  plottest::RecordingCanvas& canvas = w.Record();
  canvas.Clear();
  win().CursorKeyDown(VK_DOWN, 0, 1, 0);  // trace 2 is hidden: the rows scroll
  ASSERT_EQ(w.plot().digital->topRow, 1);
  EXPECT_EQ(traceBand(), before);
  int noted = 0;
  for (const auto& call : canvas.texts) noted += call.text == "NOTE" ? 1 : 0;
  EXPECT_EQ(noted, 1);
}

}  // namespace digital_cursors_test
}  // namespace
