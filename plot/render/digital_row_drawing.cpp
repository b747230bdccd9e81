// Drawing one digital trace's row: the name and the waveform.
#include "plot/render/digital_row_drawing.h"

#include <algorithm>
#include <cstring>

#include "plot/model/digital_program.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/digital_drawing.h"
#include "plot/render/primitives.h"
#include "plot/texts/digital_value_text.h"

namespace {

constexpr int kScrollBarsNever = 9;

// Walks a trace's events block by block.
class EventWalk {
 public:
  explicit EventWalk(const DigitalTrace& t) : block_(t.firstBlock), left_(t.eventCount) {}
  bool Done() const { return left_ <= 0 || !block_; }
  const DigitalEvent& Get() const { return block_->entries[index_]; }
  // The event after this one, or null.
  const DigitalEvent* Peek() const {
    if (left_ <= 1) return nullptr;
    if (index_ + 1 < kDigitalEventsPerBlock) return &block_->entries[index_ + 1];
    return block_->next ? &block_->next->entries[0] : nullptr;
  }
  void Next() {
    --left_;
    if (++index_ == kDigitalEventsPerBlock) {
      block_ = block_->next;
      index_ = 0;
    }
  }
  // Moves to the last event at or before time (whole blocks at a time),
  // or stays on the first event when every event comes later.
  void SkipTo(double time) {
    while (left_ > kDigitalEventsPerBlock - index_ && block_->next && block_->next->entries[0].time <= time) {
      left_ -= kDigitalEventsPerBlock - index_;
      block_ = block_->next;
      index_ = 0;
    }
    while (const DigitalEvent* next = Peek()) {
      if (next->time > time) break;
      Next();
    }
  }

 private:
  const DigitalEventBlock* block_;
  int index_ = 0;
  int left_;
};

// What one row's waveform is drawn against: the x axis's device ends, the
// end of the last piece, and the colour in use.
struct RowFrame {
  int plotIndex;
  int axisStart, axisEnd;
  int lastEnd;
  double startTime;
  int color = -2;
  void Color(int c) {
    if (c != color) PlotSetColor(c);
    color = c;
  }
};

RowFrame RowFrameFor(int plotIndex, const Plot& p) {
  const PlotWindowData& w = *CurrentPlotData();
  RowFrame f{plotIndex, p.xAxis->deviceStart, p.xAxis->deviceEnd, p.xAxis->deviceEnd,
             std::min(p.xAxis->worldStart, p.xAxis->worldEnd)};
  // While the data file is still being written, the last state reaches
  // only as far as the data that was read.
  if (w.dataLimited && w.runEndX > 0) {
    int runEnd = 0;
    DigitalXToDevice(plotIndex, w.runEndX, &runEnd);
    f.lastEnd = std::min(runEnd, f.axisEnd);
  }
  return f;
}

int DeviceX(const RowFrame& f, double time) {
  int x = 0;
  return DigitalXToDevice(f.plotIndex, time, &x);
}

// --- single-bit traces -------------------------------------------------------

struct Levels {
  int high, low, bandTop, bandBottom, middle, slope;
};

Levels LevelsAt(int y) {
  const PlotDevice& d = CurrentDevice();
  const int half = DigitalHalfRow();
  Levels v;
  v.high = y + (half - d.charHeight) / 2;
  v.low = v.high - half;
  v.bandTop = v.high - half / 4;
  v.bandBottom = v.low + half / 4;
  v.middle = v.high - half / 2;
  v.slope = v.bandTop - v.bandBottom;
  // On a device with tall pixels the ramps would look steep.
  if (d.xPixelsPerInch > 0 && d.yPixelsPerInch / d.xPixelsPerInch < 0.8) v.slope *= 2;
  v.slope = std::max(v.slope, 1);
  return v;
}

bool IsLevel(int s) { return s == kState0 || s == kState1; }

// Whether a state ends at the band at a change between a and b (the other
// of the pair): X, Z and the flagged states always, R only after 1 or
// before 0, F only after 0 or before 1.
bool BandState(int state, int other, bool stateFirst) {
  if (state == kStateR) return stateFirst ? other == kState0 : other == kState1;
  if (state == kStateF) return stateFirst ? other == kState1 : other == kState0;
  return !IsLevel(state);
}

// The connector at a change from state a to state b at x.
void DrawConnector(RowFrame& f, const Levels& v, int a, int b, int x) {
  if (IsLevel(a) && IsLevel(b)) {
    f.Color(DigitalStateColor(b));
    PlotLine(x, v.high, x, v.low);
    return;
  }
  const int states[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    const int s = states[k];
    f.Color(DigitalStateColor(s));
    if (s == kState1)
      PlotLine(x, v.high, x, v.bandTop);
    else if (s == kState0)
      PlotLine(x, v.bandBottom, x, v.low);
    else if (BandState(s, states[1 - k], k == 0))
      PlotLine(x, v.bandTop, x, v.bandBottom);
  }
}

// An R or F piece from x1 to x2: a ramp between the band's edges, hatched
// when it is wide. startSlant / endSlant: whether the piece's ends are its
// own (not the start of the drawing or an end cut by the axis).
void DrawRamp(const Levels& v, bool rising, int x1, int x2, bool startSlant, bool endSlant) {
  const int w = v.slope, width = x2 - x1;
  const int from = rising ? v.bandBottom : v.bandTop, to = rising ? v.bandTop : v.bandBottom;
  if (2 * width <= 3 * w) {
    PlotLine(x1, from, x2, to);
    return;
  }
  // A parallelogram: its far edge starts w in, its near edge ends w early.
  PlotLine(startSlant ? x1 + w : x1, to, x2, to);
  PlotLine(x1, from, endSlant ? x2 - w : x2, from);
  if (startSlant) PlotLine(x1, from, x1 + w, to);
  if (endSlant) PlotLine(x2 - w, from, x2, to);
  if (width <= 11 * w) return;
  // Strokes every 10 w, placed from the middle of the room so that the
  // pattern sits evenly in the piece, none closer than 5 w to its start.
  const int room = width - w, spacing = 10 * w;
  int offset = (room / 2) % spacing;
  if (offset < 5 * w) offset += 5 * w;
  for (; offset + w <= room; offset += spacing) PlotLine(x1 + offset, from, x1 + offset + w, to);
}

void DrawLevelPiece(const Levels& v, int state, int x1, int x2, bool startSlant, bool endSlant) {
  switch (state) {
    case kState0: PlotLine(x1, v.low, x2, v.low); break;
    case kState1: PlotLine(x1, v.high, x2, v.high); break;
    case kStateR:
    case kStateF: DrawRamp(v, state == kStateR, x1, x2, startSlant, endSlant); break;
    default:
      PlotLine(x1, v.bandTop, x2, v.bandTop);
      PlotLine(x1, v.bandBottom, x2, v.bandBottom);
      if (state == kStateZ) PlotLine(x1, v.middle, x2, v.middle);
      break;
  }
}

void DrawSignal(RowFrame& f, const DigitalTrace& t, int y) {
  const Levels v = LevelsAt(y);
  const int mask = CurrentPlotData()->hiliteErrorStates ? 15 : 7;
  EventWalk walk(t);
  if (walk.Done()) return;
  walk.SkipTo(f.startTime);
  int previous = -1;
  int x1 = std::max(DeviceX(f, walk.Get().time), f.axisStart);
  for (bool first = true; !walk.Done() && x1 < f.axisEnd; first = false) {
    const int state = walk.Get().state & mask;
    // A run of one state is one piece (the end-of-data entry repeats the
    // last state; masking can make neighbours equal).
    while (walk.Peek() && (walk.Peek()->state & mask) == state) walk.Next();
    const DigitalEvent* next = walk.Peek();
    const int nextX = next ? DeviceX(f, next->time) : f.lastEnd;
    const int x2 = std::min(nextX, next ? f.axisEnd : f.lastEnd);
    if (previous >= 0 && state != previous) DrawConnector(f, v, previous, state, x1);
    if (x2 > x1) {
      f.Color(DigitalStateColor(state));
      DrawLevelPiece(v, state, x1, x2, !first && x1 > f.axisStart, x2 < f.axisEnd);
    }
    previous = state;
    walk.Next();
    x1 = std::max(nextX, f.axisStart);
  }
}

// --- buses -------------------------------------------------------------------

void DrawBusPiece(RowFrame& f, const DigitalTrace& t, const DigitalEvent& e, int kind, int x1, int x2, int y) {
  const PlotDevice& d = CurrentDevice();
  const int top = y - 1, bottom = y - d.charHeight + 2, middle = (top + bottom) / 2;
  const int color = DigitalStateColor(kind);
  f.Color(color);
  const int width = x2 - x1;
  if (width == 0) {
    PlotLine(x1, top, x1, bottom);
    return;
  }
  const int s = std::min(width / 2, d.charWidth / 2);
  const bool open = x1 > f.axisStart, close = x2 < f.axisEnd;
  if (open) {
    PlotLine(x1, middle, x1 + s, top);
    PlotLine(x1, middle, x1 + s, bottom);
  }
  PlotLine(open ? x1 + s : x1, top, close ? x2 - s : x2, top);
  PlotLine(open ? x1 + s : x1, bottom, close ? x2 - s : x2, bottom);
  if (close) {
    PlotLine(x2 - s, top, x2, middle);
    PlotLine(x2 - s, bottom, x2, middle);
  }
  // The value when the piece has room for it, "*" when its digits do not
  // fit.
  if (2 * width < 3 * d.charWidth) return;
  char text[kDigitalValueTextRoom];
  DigitalBusValueText(static_cast<int>(t.kind), t.width, e, text);
  if ((static_cast<int>(std::strlen(text)) + 1) * d.charWidth > width) std::strcpy(text, "*");
  PlotText(text, (x1 + x2) / 2, middle, 3, 3, color == 0 ? 7 : color);
}

void DrawBus(RowFrame& f, const DigitalTrace& t, int y) {
  EventWalk walk(t);
  if (walk.Done()) return;
  walk.SkipTo(f.startTime);
  int x1 = std::max(DeviceX(f, walk.Get().time), f.axisStart);
  while (!walk.Done() && x1 <= f.axisEnd) {
    const DigitalEvent& e = walk.Get();
    const int kind = DigitalBusKind(t.width, e);
    // A run of X values or of Z values is one piece.
    walk.Next();
    while (kind != kState0 && !walk.Done() && DigitalBusKind(t.width, walk.Get()) == kind) walk.Next();
    const bool last = walk.Done();
    const int nextX = last ? f.lastEnd : DeviceX(f, walk.Get().time);
    const int x2 = std::min(nextX, last ? f.lastEnd : f.axisEnd);
    if (x2 >= x1 && x1 < f.axisEnd) DrawBusPiece(f, t, e, kind, x1, x2, y);
    if (last || nextX >= f.axisEnd) break;
    x1 = std::max(nextX, f.axisStart);
  }
}

const DigitalArea* AreaOf(int plotIndex, const Plot** plot = nullptr) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot* p = w && plotIndex >= 0 && plotIndex < kMaxPlots ? w->plots[plotIndex] : nullptr;
  if (plot) *plot = p;
  return p && p->xAxis ? p->digital : nullptr;
}

// Characters of the name column of a plot.
int NameColumnWidth(const Plot& p) {
  const int cw = std::max(CurrentDevice().charWidth, 1);
  return std::max<int>({p.xAxis->digitalNameSize, p.xAxis->deviceStart / cw - 4, 0});
}

}  // namespace

std::string DigitalNameFit(const char* name, int width, int leftJustify) {
  const std::string n = name ? name : "";
  const std::size_t room = static_cast<std::size_t>(std::max(width, 0));
  if (n.size() >= room) return leftJustify ? n.substr(0, room) : n.substr(n.size() - room);
  const std::string blanks(room - n.size(), ' ');
  return leftJustify ? n + blanks : blanks + n;
}

void DigitalWaveformDraw(int plotIndex, int traceIndex, int y) {
  const Plot* p = nullptr;
  const DigitalArea* area = AreaOf(plotIndex, &p);
  if (!area || traceIndex < 0 || traceIndex >= area->traceCount || !area->traces[traceIndex]) return;
  const DigitalTrace& t = *area->traces[traceIndex];
  RowFrame f = RowFrameFor(plotIndex, *p);
  if (t.kind == 0)
    DrawSignal(f, t, y);
  else
    DrawBus(f, t, y);
  PlotSetColor(0);
}

void DigitalTraceRowDraw(int plotIndex, int traceIndex, int y, int highlight) {
  const Plot* p = nullptr;
  const DigitalArea* area = AreaOf(plotIndex, &p);
  if (!area || traceIndex < 0 || traceIndex >= area->traceCount || !area->traces[traceIndex]) return;
  const PlotWindowData& w = *CurrentPlotData();
  // The "+" markers tell of rows scrolled out above or below while there
  // are no scroll bars to show it.
  char lead = ' ';
  int below = 0;
  if (w.scrollBars == kScrollBarsNever &&
      ((traceIndex == area->firstTrace && area->firstTrace > 0) ||
       (traceIndex + 1 < area->traceCount && DigitalTraceY(*area, traceIndex + 1, &below) == 1)))
    lead = '+';
  const std::string text =
      lead + DigitalNameFit(area->traces[traceIndex]->displayName, NameColumnWidth(*p), w.dgtlNameLeftJustify);
  PlotText(text.c_str(), 0, y, 0, 0, highlight == 1 && traceIndex == area->currentTrace ? 2 : 7);
  DigitalWaveformDraw(plotIndex, traceIndex, y);
}

void DigitalDrawAllWaveforms() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  PlotSetColor(0);
  for (int i = 0; i < w->plotCount; ++i) {
    const DigitalArea* area = AreaOf(i);
    if (!area || w->plots[i]->digitalMode == kPlotAnalog) continue;
    int y = 0;
    for (int t = std::max(area->firstTrace, 0); t < area->traceCount && DigitalTraceY(*area, t, &y) == 0; ++t)
      DigitalWaveformDraw(i, t, y);
  }
}

void DigitalTraceNameDraw(int plotIndex, int traceIndex, int on, int color) {
  const Plot* p = nullptr;
  const DigitalArea* area = AreaOf(plotIndex, &p);
  int y = 0;
  if (!area || traceIndex < 0 || traceIndex >= area->traceCount || !area->traces[traceIndex] ||
      DigitalTraceY(*area, traceIndex, &y) != 0)
    return;
  const std::string text = DigitalNameFit(area->traces[traceIndex]->displayName, NameColumnWidth(*p),
                                          CurrentPlotData()->dgtlNameLeftJustify);
  PlotText(text.c_str(), CurrentDevice().charWidth, y, 0, 0, on == 1 ? color : 7);
}

void DigitalTraceMarksRedraw(int plotIndex) {
  const DigitalArea* area = AreaOf(plotIndex);
  if (!area) return;
  const int first = std::max(area->firstTrace, 0);
  for (int i = first; i < area->traceCount && i < first + area->rows; ++i)
    if (area->traces[i] && area->traces[i]->selected) DigitalTraceNameDraw(plotIndex, i, 1, 2);
}
