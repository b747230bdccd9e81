// Drawing the digital rows of a stimulus plot and keeping their records.
#include "tivak/view/digital_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/digital_row_drawing.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/digital_area_scroll.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/rubber_band.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/stim_document.h"

namespace {

// "Digital stimulus %s trying to incr/decr X/Z value at time %s. Changing
// transition to assignment."
constexpr unsigned kTextIncrToAssign = 8192;

// Plot colours by state 0 1 X R F Z, then the repeated values' entry.
constexpr int kRowColors[7] = {1, 1, 2, 4, 4, 3, 0};

// The characters of a name the name column holds at most.
constexpr int kNameFieldRoom = 130;

Plot* PlotOf(int plot) {
  PlotWindowData* w = CurrentPlotData();
  return w && plot >= 0 && plot < kMaxPlots ? w->plots[plot] : nullptr;
}

// A result that is not null also proves that the plot and its x axis exist; the drawing functions
// below dereference both on the strength of this check.
DigitalArea* AreaOf(int plot) {
  Plot* p = PlotOf(plot);
  return p && p->xAxis ? p->digital : nullptr;
}

stimWindowState* StateOfWindow() { return stimWindowState::ofRecords(CurrentPlotData()); }

// The row's entry in the window state's table, or null.
stimRowEntry* EntryOf(int plot, int row) {
  // The pointer returned leads into the state's vector, so it must not be kept across anything
  // that adds or removes rows.
  stimWindowState* state = StateOfWindow();
  if (!state || row < 0) return nullptr;
  std::vector<stimRowEntry>& rows = state->plot(plot).digital;
  return row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(row)] : nullptr;
}

stimDigital* DigitalOf(const stimRowEntry* entry) {
  return entry ? dynamic_cast<stimDigital*>(entry->stimulus) : nullptr;
}

bool RepeatedValuesOneColor() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->repeatedValuesAllOneColor.m_value != 0 : true;
}

// The device x of a time on the plot's x axis (held to +-1e9, so that
// the window's origin can be added).
int DeviceX(int plot, double t) {
  int x = 0;
  DigitalXToDevice(plot, t, &x);
  return x;
}

// Bit 0 stands for the whole value here, which is enough for one-bit signals; buses use the full
// busValue instead. A value without bits reads as X.
int StateOfBit(const busValue& v) { return v.width() > 0 ? v.get(0) : BIT_X; }

// Lines of a row, shown only over the x axis: the canvas is clipped to
// the axis's device columns for as long as it lives (the waveform of a
// stimulus runs on before the axis's start and after its end).
class AxisClip {
 public:
  explicit AxisClip(int plot) : level_(CurrentCanvas()) {
    PlotCanvas* canvas = CurrentCanvas();
    const Plot* p = PlotOf(plot);
    dc_ = canvas ? canvas->hdc : nullptr;
    // saved_ stays 0 when there is no canvas, no plot or SaveDC fails; nothing is clipped then and
    // the destructor restores nothing. The plot's x axis is not tested, so callers check it first.
    saved_ = dc_ && p ? SaveDC(dc_) : 0;
    if (!saved_) return;
    const PlotDevice& d = CurrentDevice();
    // The axis positions are relative to the plot device, so its origin is added. GDI leaves out
    // the right edge of a clip rectangle, hence the + 1 that keeps the column at deviceEnd.
    IntersectClipRect(dc_, p->xAxis->deviceStart + d.originX, d.originY, p->xAxis->deviceEnd + d.originX + 1,
                      d.originY + d.height);
  }
  ~AxisClip() {
    if (saved_) RestoreDC(dc_, saved_);
  }
  // A copy would restore the same saved DC state a second time.
  AxisClip(const AxisClip&) = delete;
  AxisClip& operator=(const AxisClip&) = delete;

 private:
  PlotCanvas::AutoLevel level_;
  HDC dc_ = nullptr;
  int saved_ = 0;
};

// The walk over a stimulus's events from the left end of the axis: the
// segment from the last event to the one just reached, and whether the
// event that began it was one a repeat gives again.
class EventWalk {
 public:
  // Construction leaves a placeholder segment: the state found by seek sits in nextState and
  // value, and the first Step moves it into state and previous. Callers must therefore Step before
  // they draw.
  EventWalk(int plot, stimDigital& stimulus, double xmin, double xmax)
      : plot_(plot), stimulus_(stimulus), xmin_(xmin), xmax_(xmax) {
    s.start = s.end = xmin;
    s.state = s.nextState = BIT_X;
    s.x0 = s.x1 = DeviceX(plot, xmin);
    value = busValue(stimulus.width());
    previous = busValue(stimulus.width());
    previous.fill(BIT_X);
    value.fill(BIT_X);
    code = stimulus.seek(xmin);
    Shift();
  }
  // The evaluator's next event, taken into the segment.
  void Step() {
    code = stimulus_.treeStep();
    Shift();
    if (code == EV_INCR_TO_ASSIGN) ReportIncrToAssign();
  }
  // Loops test this before each Step, so the segment that reaches or crosses xmax is still drawn
  // by the pass that produced it. sameTime stops the walk when rounding leaves the end just short
  // of xmax.
  bool Done() const { return code == EV_END || s.end >= xmax_ || sameTime(s.end, xmax_); }

  stimSegment s;
  int code = EV_OK;
  int beganCode = EV_OK;  // the code of the event that began the segment
  busValue previous;      // the value of the segment
  busValue value;         // the value at its end

 private:
  // The order matters: the old value, code, end time, next state and x1 are each handed on before
  // the new event overwrites them. beganCode thus lags one event behind code. A segment that began
  // before the axis is marked leftClipped, so its starting edge is not drawn.
  void Shift() {
    double t = 0;
    previous.assign(value);
    stimulus_.treeState(&t, &value, nullptr);
    beganCode = lastCode_;
    lastCode_ = code;
    s.start = s.end;
    s.end = t;
    s.state = s.nextState;
    s.nextState = StateOfBit(value);
    s.x0 = s.x1;
    s.x1 = DeviceX(plot_, s.end);
    s.leftClipped = s.start < xmin_;
    s.rightClipped = s.end > xmax_;
  }
  void ReportIncrToAssign() const {
    const std::string format = GetErrorText(kTextIncrToAssign);
    char text[600];
    std::snprintf(text, sizeof text, format.c_str(), stimulus_.nameText(), EngToText(s.end, 's', 13));
    Host().MessageBoxWarning(text, nullptr);
  }

  int plot_;
  stimDigital& stimulus_;
  double xmin_, xmax_;
  int lastCode_ = EV_OK;
};

// The plot and its x axis must exist. Ordinates grow upwards and y is the top of the line, so with
// y 100 and a character height of 16 the bar runs at m = 92.
stimLineGeometry LineGeometry(int plot, int y, int mode) {
  const Plot* p = PlotOf(plot);
  const PlotDevice& d = CurrentDevice();
  stimLineGeometry g;
  g.plot = plot;
  g.xmin = p->xAxis->worldStart;
  g.xmax = p->xAxis->worldEnd;
  g.H = d.charHeight;
  g.cw = d.charWidth;
  g.y = y;
  g.m = y - g.H / 2;
  g.mode = mode;
  return g;
}

// The lines a row takes.
int RowLineCount(const stimRowEntry& entry) {
  // A clock keeps one line whatever its flags say, and a tree of height 0 still takes one, so a
  // row never vanishes from the layout.
  const stimDigital* s = DigitalOf(&entry);
  if (!s || !(entry.flags & kStimRowShowRepeats) || s->kind == kStimClock) return 1;
  return std::max(s->tree.height, 1);
}

// The name column's text: a blank, then the name fitted to width
// characters.
std::string NameField(const char* name, const Plot& p) {
  const int cw = std::max(CurrentDevice().charWidth, 1);
  // The column takes the characters left of the axis less 4, but at least the axis's own name
  // size. With deviceStart 160, characters 8 wide and a name size of 8 this gives 20 - 4 = 16;
  // with deviceStart 40 it gives 8.
  int width = std::max<int>(p.xAxis->deviceStart / cw - 4, p.xAxis->digitalNameSize);
  width = std::clamp(width, 0, kNameFieldRoom);
  return " " + DigitalNameFit(name, width, CurrentPlotData()->dgtlNameLeftJustify);
}

// A null text counts as different, so a newly made record receives its names.
bool SameText(const char* a, const std::string& b) { return a && b == a; }

}  // namespace

int rowStateColor(int stateOrClass) {
  return stateOrClass >= 0 && stateOrClass <= kRowColorRepeated ? kRowColors[stateOrClass] : kRowColors[BIT_X];
}

void drawSignalLevel(const stimSignalGeometry& g, const stimSegment& seg, bool highlight) {
  PlotSetColor(rowStateColor(highlight ? kRowColorRepeated : seg.state));
  const int x0 = seg.x0, x1 = seg.x1;
  switch (seg.state) {
    case BIT_0: PlotLine(x0, g.L0, x1, g.L0); break;
    case BIT_1: PlotLine(x0, g.L1, x1, g.L1); break;
    // Z is drawn as the two lines of X plus a middle line.
    case BIT_Z: PlotLine(x0, g.M, x1, g.M); [[fallthrough]];
    case BIT_X:
      PlotLine(x0, g.Q1, x1, g.Q1);
      PlotLine(x0, g.Q0, x1, g.Q0);
      break;
    case BIT_R:
    case BIT_F: {
      const bool rising = seg.state == BIT_R;
      const int p = rising ? g.Q0 : g.Q1, q = rising ? g.Q1 : g.Q0;
      const int width = std::abs(x1 - x0);
      // Too narrow for a slanted box: with s 6, a segment up to 9 units wide becomes a single
      // diagonal.
      if (static_cast<int>(1.5 * g.s) >= width) {
        PlotLine(x0, p, x1, q);
        break;
      }
      // A wide R or F is an outline with slanted ends, p being the level it leaves and q the one
      // it goes to. A clipped end gets no slant; its lines run straight to the end of the segment.
      if (!seg.leftClipped) {
        PlotLine(x0, p, x0 + g.s, q);
        PlotLine(x0 + g.s, q, x1, q);
      } else {
        PlotLine(x0, q, x1, q);
      }
      if (!seg.rightClipped) {
        PlotLine(x1, q, x1 - g.s, p);
        PlotLine(x1 - g.s, p, x0, p);
      } else {
        PlotLine(x1, p, x0, p);
      }
      const int u = width - g.s;
      // The slashes inside the box repeat every d units, placed evenly about its middle. With s 6,
      // d 60 and width 206, u is 200 and o is 100 % 60 = 40, giving slashes at 40, 100 and 160. A
      // d of 0 would divide by zero and never end the loop.
      if (u > g.d && g.d > 0) {
        int o = (u / 2) % g.d;
        if (o < g.d / 2) o += g.d / 2;
        for (int x = x0 + o; x + g.s < x1; x += g.d) PlotLine(x, p, x + g.s, q);
      }
      break;
    }
    default: break;
  }
}

void drawSignalEdge(const stimSignalGeometry& g, const stimSegment& seg, bool highlight) {
  const int a = seg.state, n = seg.nextState;
  if (a == n) return;
  const bool upper = a == BIT_1 || n == BIT_1;
  const bool lower = a == BIT_0 || n == BIT_0;
  // c picks the colour of the middle piece between Q1 and Q0. The first chain judges the state
  // entered, the second the state left, which wins where both apply: X to Z is drawn as X. A pair
  // that no rule names, such as R to F, keeps -1 and gets no middle piece.
  int c = -1;
  if ((n == BIT_0 && a == BIT_1) || (n == BIT_1 && a == BIT_0))
    c = 1;
  else if (n == BIT_X)
    c = BIT_X;
  else if (n == BIT_R && a == BIT_0)
    c = BIT_R;
  else if (n == BIT_F && a == BIT_1)
    c = BIT_F;
  else if (n == BIT_Z)
    c = BIT_Z;
  if (a == BIT_X)
    c = BIT_X;
  else if (a == BIT_R && n == BIT_1)
    c = BIT_R;
  else if (a == BIT_F && n == BIT_0)
    c = BIT_F;
  else if (a == BIT_Z)
    c = BIT_Z;
  const int x = seg.x1;
  const int plain = rowStateColor(highlight ? kRowColorRepeated : BIT_1);
  if (c == 1) {
    PlotSetColor(plain);
    PlotLine(x, g.L1, x, g.L0);
    return;
  }
  // The stubs reach from the 0 or 1 level to just short of the middle piece, so the two colours do
  // not overlap. From 0 to X, the part from L0 to Q0 - 1 is plain and the rest has the colour of
  // X.
  if (upper || lower) {
    PlotSetColor(plain);
    if (upper) PlotLine(x, g.L1, x, g.Q1 + 1);
    if (lower) PlotLine(x, g.Q0 - 1, x, g.L0);
  }
  if (c >= 0) {
    PlotSetColor(rowStateColor(highlight ? kRowColorRepeated : c));
    PlotLine(x, g.Q1, x, g.Q0);
  }
}

void drawDigitalSignal(int plot, stimDigital& stimulus, int y) {
  const Plot* p = PlotOf(plot);
  if (!p || !p->xAxis) return;
  const PlotDevice& d = CurrentDevice();
  const int H = d.charHeight, H2 = DigitalHalfRow();
  stimSignalGeometry g;
  g.xmin = p->xAxis->worldStart;
  g.xmax = p->xAxis->worldEnd;
  // The waveform, H2 high, is centred in a text line H high. With H 16 and H2 12, b is y - 2, so
  // L1 is y - 2, L0 is y - 14, Q1 is y - 5, Q0 is y - 11 and the slant s is 6.
  const int b = y + (H2 - H) / 2;
  g.L1 = b;
  g.L0 = b - H2;
  g.M = b - H2 / 2;
  g.Q1 = b - H2 / 4;
  g.Q0 = g.L0 + H2 / 4;
  g.s = g.Q1 - g.Q0;
  // Where the device is finer across than down, the slant is doubled to keep its look.
  if (d.xPixelsPerInch > 0 && d.yPixelsPerInch / d.xPixelsPerInch < 0.8) g.s *= 2;
  g.d = 10 * g.s;
  const bool highlightOn = RepeatedValuesOneColor() && stimulus.kind != kStimClock;

  EventWalk walk(plot, stimulus, g.xmin, g.xmax);
  bool hl = highlightOn && walk.code == EV_REPEATED;
  int sameCount = 0;
  while (!walk.Done()) {
    walk.Step();
    // A segment that falls within one column is skipped together with its edge. For a clock, the
    // third such segment in a row fills the whole visible axis and ends the walk; any wider
    // segment starts the count again.
    if (walk.s.x1 == walk.s.x0) {
      ++sameCount;
      if (stimulus.kind != kStimClock || sameCount <= 2) continue;
      // More changes than columns: the clock shows as a solid band.
      PlotSetColor(rowStateColor(1));
      const int from = DeviceX(plot, g.xmin), to = DeviceX(plot, g.xmax);
      for (int x = from; x <= to; ++x) PlotLine(x, g.L1, x, g.L0);
      break;
    }
    // The level belongs to the event that began the segment and the edge to the one that ends it,
    // so hl must be updated between the two calls. An edge beyond the right end of the axis is
    // left out.
    drawSignalLevel(g, walk.s, hl);
    hl = highlightOn && walk.code == EV_REPEATED;
    if (!walk.s.rightClipped) drawSignalEdge(g, walk.s, hl);
    sameCount = 0;
  }
  PlotSetColor(0);
}

void drawBusSegment(const stimBusGeometry& g, const stimSegment& seg, const busValue& value, bool highlight) {
  const int valueClass = value.classify();
  // Class 7 lies outside the colour table and would be coloured as X, so it is mapped to the
  // colour of a plain 1.
  const int c = highlight ? kRowColorRepeated : valueClass == 7 ? 1 : valueClass;
  const int k = rowStateColor(c);
  PlotSetColor(k);
  const int x0 = seg.x0, x1 = seg.x1, w = x1 - x0;
  if (w == 0) {
    PlotLine(x0, g.T, x0, g.B);
    return;
  }
  // Each unclipped end tapers over half a character. With cw 8, a width of 20 gives tapers of 4
  // and straight lines between them; a width of 2 gives e equal to f, a bare diamond; a width of 1
  // gives half 0, and upright lines close the ends.
  const int half = std::min(w, g.cw) / 2;
  const int e = seg.leftClipped ? x0 : x0 + half;
  const int f = seg.rightClipped ? x1 : x1 - half;
  if (w >= (3 * g.cw) / 2) {
    std::string text;
    switch (valueClass) {
      case 0: text = "0"; break;
      case 2: text = "X"; break;
      case 3: text = "R"; break;
      case 4: text = "F"; break;
      case 5: text = "Z"; break;
      default:
        if (valueClass == 6 && g.radix == RADIX_DEC) {
          text = "X";
          break;
        }
        std::vector<char> buffer(static_cast<std::size_t>(value.width()) + 10);
        value.format(buffer.data(), buffer.size(), g.radix);
        text = buffer.data();
        // The text needs one character of room beyond its own length: four digits 8 wide need 40
        // units, and anything narrower shows the asterisk.
        if ((static_cast<int>(text.size()) + 1) * g.cw > w) text = "*";
        break;
    }
    const int length = static_cast<int>(text.size());
    PlotText(text.c_str(), x0 + w / 2 - length * g.cw / 2, g.y, 0, 0, k == 0 ? 7 : k);
    // The text was given its own colour, 7 where k is 0, so k is set again for the outline.
    PlotSetColor(k);
  }
  if (!seg.leftClipped) {
    if (e == x0) {
      PlotLine(x0, g.T, x0, g.B);
    } else {
      PlotLine(x0, g.Mb, e, g.T);
      PlotLine(x0, g.Mb, e, g.B);
    }
  }
  if (e != f) {
    PlotLine(e, g.T, f, g.T);
    PlotLine(e, g.B, f, g.B);
  }
  if (seg.rightClipped) return;
  if (f != x1) {
    PlotLine(f, g.T, x1, g.Mb);
    PlotLine(f, g.B, x1, g.Mb);
  } else {
    PlotLine(f, g.T, f, g.B);
  }
}

void drawBus(int plot, stimDigital& stimulus, int y, int radix) {
  const Plot* p = PlotOf(plot);
  if (!p || !p->xAxis) return;
  const PlotDevice& d = CurrentDevice();
  stimBusGeometry g;
  g.xmin = p->xAxis->worldStart;
  g.xmax = p->xAxis->worldEnd;
  g.T = y - 1;
  g.B = y - d.charHeight + 2;
  g.Mb = g.T + (g.B - g.T) / 2;
  g.cw = d.charWidth;
  g.y = y;
  g.radix = radix;
  const bool highlightOn = RepeatedValuesOneColor();

  EventWalk walk(plot, stimulus, g.xmin, g.xmax);
  while (!walk.Done()) {
    walk.Step();
    // The segment shows previous, the value held up to the event just reached; value already
    // belongs to the next segment. beganCode matches previous in the same way.
    if (walk.s.x1 != walk.s.x0)
      drawBusSegment(g, walk.s, walk.previous, highlightOn && walk.beganCode == EV_REPEATED);
  }
  PlotSetColor(0);
}

void drawRepeatBracket(const stimLineGeometry& line, const stimRepeat& repeat) {
  double start = 0, end = 0;
  const double length = repeat.duration(0);
  if (stimOptionSyntacticRepeats()) {
    start = repeat.absTime();
    end = repeat.absEndTime();
  } else {
    const stimTransition* first = repeat.firstTransition();
    start = first ? first->absTime() : repeat.absTime();
    // Zero is tested before infinity, so an endless repeat whose body takes no time ends at once.
    // Otherwise a start of 1 us, a body of 2 us and a count of 3 end at 7 us.
    if (length == 0 || repeat.count == 0)
      end = repeat.absTime();
    else if (length == INFINITE_TIME || repeat.count < 0)
      end = INFINITE_TIME;
    else
      end = start + length * repeat.count;
  }
  if (end < line.xmin || start > line.xmax) return;
  // This must come before start is held to the axis, or a first pass that began off the left edge
  // would seem to last longer. The upper bound max(start, end) keeps the clamp valid when end lies
  // before start.
  double firstEnd = start + length;
  start = std::max(start, line.xmin);
  end = std::min(end, line.xmax);
  firstEnd = std::clamp(firstEnd, start, std::max(start, end));

  const PlotWindowData* w = CurrentPlotData();
  const Plot* p = PlotOf(line.plot);
  // Nothing is left of the first pass when it ended at or before the left edge. Mode 1 uses the
  // row colours, mode 0 sets colour -1, and any other mode keeps the current colour.
  if (firstEnd > line.xmin) {
    if (line.mode == 1)
      PlotSetColor(rowStateColor(1));
    else if (line.mode == 0)
      PlotSetColor(-1);
    const int xs = DeviceX(line.plot, start), xf = DeviceX(line.plot, firstEnd);
    PlotLine(xs, line.m, xf, line.m);
    char text[32];
    std::snprintf(text, sizeof text, "%ld", repeat.count < 0 ? -1L : static_cast<long>(repeat.count));
    const int length = static_cast<int>(std::strlen(text));
    // The count is centred on the visible first pass, then held inside the axis. From 100 to 180,
    // two characters 8 wide start at (280 - 16) / 2 = 132. The right limit is applied last and
    // wins on a very narrow axis.
    int x = (xs + xf - length * line.cw) / 2;
    if (x <= p->xAxis->deviceStart) x = p->xAxis->deviceStart + 1;
    if (x >= p->xAxis->deviceEnd - length * line.cw - 1) x = p->xAxis->deviceEnd - length * line.cw - 1;
    PlotText(text, x, line.y, 0, 0, line.mode == 1 ? 7 : w->currentColor);
  }
  if (line.xmax > firstEnd) {
    if (line.mode == 1)
      PlotSetColor(rowStateColor(kRowColorRepeated));
    else if (line.mode == 0)
      PlotSetColor(-1);
    PlotLine(DeviceX(line.plot, firstEnd), line.m, DeviceX(line.plot, end), line.m);
  }
  if (line.mode == 1) PlotSetColor(0);
}

void drawRepeatBracketAt(int plot, stimDigital& stimulus, int row, const stimRepeat& repeat, int mode) {
  const DigitalArea* area = AreaOf(plot);
  if (!area) return;
  const int k = stimulus.tree.height - repeat.nestingDepth();
  int y = 0;
  if (k < 0 || DigitalRowY(*area, row, k, &y) != 0) return;
  AxisClip clip(plot);
  drawRepeatBracket(LineGeometry(plot, y, mode), repeat);
}

void drawDigitalRow(int plot, int row, int y, int selected) {
  stimWindowState* state = StateOfWindow();
  if (!state || !state->drawing) return;
  stimRowEntry* entry = EntryOf(plot, row);
  stimDigital* stimulus = DigitalOf(entry);
  if (!stimulus) return;
  // This comes before the record is read, since it may create or clear it and replaces names that
  // have changed.
  syncDigitalTrace(*stimulus, plot, row);
  DigitalArea* area = AreaOf(plot);
  if (!area || row >= area->traceCount || !area->traces[row]) return;
  const Plot& p = *PlotOf(plot);
  const DigitalTrace& record = *area->traces[row];

  int y0 = 0;
  if (DigitalRowY(*area, row, 0, &y0) == 0) {
    const std::string label = NameField(record.displayName, p);
    // The name stands left of the axis, so it must be drawn before AxisClip limits output to the
    // axis's columns.
    PlotText(label.c_str(), 0, y0, 0, 0, selected == 1 && row == area->currentTrace ? 2 : 7);
    AxisClip clip(plot);
    // A radix other than 0 draws even a one-bit stimulus as a bus, in binary. A wider stimulus
    // without a radix is given binary, and the entry keeps that choice for later draws.
    if (entry->radix != 0) {
      if (stimulus->width() == 1) entry->radix = RADIX_BIN;
      drawBus(plot, *stimulus, y, entry->radix);
    } else if (stimulus->width() > 1) {
      entry->radix = RADIX_BIN;
      drawBus(plot, *stimulus, y, entry->radix);
    } else {
      drawDigitalSignal(plot, *stimulus, y);
    }
  }

  // The bars of the repeats, one line for every level of nesting, the
  // outermost loops lowest; a line of the row that is not shown is passed.
  const int L = stimulus->tree.height;
  if (!(entry->flags & kStimRowShowRepeats) || L <= 1) return;
  AxisClip clip(plot);
  for (int n = L - 1; n >= 1; --n) {
    const int k = L - n;
    int yk = 0;
    // The height comes from layoutDigitalRows. A record that has not been laid out since it was
    // made has height 1, so no bars are drawn for it yet.
    if (k >= record.height || DigitalRowY(*area, row, k, &yk) != 0) continue;
    const stimLineGeometry line = LineGeometry(plot, yk, 1);
    stimulus->tree.resetRepeatCursors();
    while (const stimRepeat* r = stimulus->tree.nextRepeatAtDepth(n)) drawRepeatBracket(line, *r);
  }
}

void syncDigitalTrace(stimDigital& stimulus, int plot, int row) {
  DigitalArea* area = AreaOf(plot);
  // The limit is the number of slots, not of traces, so a record can be prepared before traceCount
  // includes its row.
  if (!area || row < 0 || row >= area->traceSlots) return;
  const int width = stimulus.width();
  DigitalTrace*& record = area->traces[row];
  // Kind 0 marks a one-bit signal and any other kind a bus, so a stimulus whose width crossed that
  // border cannot keep its old record.
  if (record && ((record->kind == 0 && width > 1) || (record->kind != 0 && width == 1))) DigitalTraceClear(record);
  if (!record) {
    record = static_cast<DigitalTrace*>(PlotAlloc(sizeof(DigitalTrace)));
    if (!record) return;
    record->height = 1;
  }
  const stimRowEntry* entry = EntryOf(plot, row);
  const int radix = entry && entry->radix != 0 ? entry->radix : RADIX_BIN;
  record->kind = width == 1 ? 0u : static_cast<std::uint32_t>(radix);
  record->width = width;
  // The record owns its copies of the name: the old one is freed and a new one made when the text
  // differs, so an ordinary redraw allocates nothing here.
  if (!SameText(record->definition, stimulus.name)) {
    std::free(record->definition);
    record->definition = PlotStrDup(stimulus.nameText());
  }
  if (!SameText(record->displayName, stimulus.name)) {
    std::free(record->displayName);
    record->displayName = PlotStrDup(stimulus.nameText());
  }
}

int layoutDigitalRows(int plot) {
  DigitalArea* area = AreaOf(plot);
  if (!area) return 0;
  int sum = 0;
  // Each record starts where the one before it ends: heights 1, 3 and 1 give rows 0, 1 and 4 and a
  // total of 5. A slot that stays empty takes no lines, yet the returned count includes it.
  for (int i = 0; i < area->traceCount; ++i) {
    const stimRowEntry* entry = EntryOf(plot, i);
    if (stimDigital* s = DigitalOf(entry); s && !area->traces[i]) syncDigitalTrace(*s, plot, i);
    DigitalTrace* record = area->traces[i];
    if (!record) continue;
    const int lines = entry ? RowLineCount(*entry) : 1;
    record->row = sum;
    record->height = lines;
    sum += lines;
  }
  area->totalRows = sum;
  return area->traceCount;
}

void redrawDigitalRow(int plot, int row, bool erase) {
  const DigitalArea* area = AreaOf(plot);
  int upper = 0, lower = 0;
  if (!area || DigitalTraceSpan(*area, row, &upper, &lower) != 0) return;
  const Plot& p = *PlotOf(plot);
  RubberBand* band = p.window ? p.window->rubberBand : nullptr;
  const bool overlay = band && band->shown;
  // The band is drawn once before the row changes and once after. The early return above comes
  // before the first call, which keeps the two paired.
  if (overlay) band->Draw();
  if (erase) {
    // A line hangs from its ordinate down: the band runs from the first
    // shown line's ordinate to the last one's bottom.
    PlotEraseRect(lower, p.xAxis->deviceStart + 1, p.xAxis->deviceEnd - 1, upper);
    // The name column is erased separately, so the column at deviceStart, between the two
    // rectangles, is left untouched.
    PlotEraseRect(lower, p.left, p.xAxis->deviceStart - 1, upper);
  }
  drawDigitalRow(plot, row, upper, area->traces[row]->selected);
  if (overlay) band->Draw();
}

int StimDigitalAreaScroll(int plot, int mode, int value) { return DigitalAreaScrollAndRedraw(plot, mode, value); }

int StimDigitalEntryVisible(const DigitalArea& area, int entry, int* y) { return DigitalTraceY(area, entry, y); }

int StimDigitalEntryBounds(const DigitalArea& area, int entry, int* top, int* bottom) {
  return DigitalTraceSpan(area, entry, top, bottom);
}

void StimDigitalEntryRefresh(stimBase* stimulus, int plot, int entry) {
  // A null or analog stimulus fails the cast and leaves the slot as it is.
  if (auto* digital = dynamic_cast<stimDigital*>(stimulus)) syncDigitalTrace(*digital, plot, entry);
}

void StimDigitalEntryDestroy(DigitalTrace** slot) { DigitalTraceDelete(slot); }
