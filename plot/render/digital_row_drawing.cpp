// Drawing one digital trace's row: the name and the waveform.
#include "plot/render/digital_row_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "plot/model/digital_program.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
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
// end of the last piece.
struct RowFrame {
  int plotIndex;
  int axisStart, axisEnd;
  int lastEnd;
  double startTime;
  // A linear axis maps here as DigitalXToDevice does, without looking the
  // axis up for every event.
  bool linear;
  double worldStart, deviceSpan, worldSpan;
  // An axis whose times fall from left to right: the row is worked out
  // with times growing to the right and drawn mirrored.
  bool mirrored;
};

// The lines of one row. A row with many more changes than device columns
// would ask the canvas for several lines in every column, most of them
// over the same pixels; so the horizontal and vertical lines inside the
// row's band are collected in a small raster of colours (the last line
// over a pixel sets it, as drawing would) and drawn as the fewest lines
// that give the same pixels. Slanted lines and texts first draw what was
// collected, so that everything keeps its order. In invert mode, where a
// pixel drawn twice comes back, every line is drawn as it comes. With
// mirror, x is mirrored between xMin and xMax.
class RowPen {
 public:
  RowPen(int xMin, int xMax, int yMin, int yMax, bool mirror)
      : xMin_(xMin), yMin_(yMin), width_(xMax - xMin + 1), height_(yMax - yMin + 1), mirror_(mirror) {
    const PlotCanvas* canvas = CurrentCanvas();
    collect_ = canvas && canvas->drawMode != 2 && width_ > 0 && height_ > 0;
    if (!collect_) return;
    Cells().assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kEmpty);
    cells_ = Cells().data();
  }
  ~RowPen() { Flush(); }
  RowPen(const RowPen&) = delete;
  RowPen& operator=(const RowPen&) = delete;

  void Color(int c) { color_ = c; }
  void Line(int x1, int y1, int x2, int y2) {
    if (mirror_) {
      x1 = Mirror(x1);
      x2 = Mirror(x2);
    }
    // The same line again changes no pixel (several changes in one column
    // often give the same connector).
    const int line[5] = {x1, y1, x2, y2, color_};
    if (std::equal(line, line + 5, last_)) return;
    std::copy(line, line + 5, last_);
    if (!collect_ || (x1 != x2 && y1 != y2) || !Inside(x1, y1) || !Inside(x2, y2)) {
      Flush();
      Select(color_);
      PlotLine(x1, y1, x2, y2);
      return;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int x = x1; x <= x2; ++x) {
      std::int16_t* column = &Cell(x, y1);
      for (int y = y1; y <= y2; ++y) *column++ = static_cast<std::int16_t>(color_);
    }
    touchedFrom_ = std::min(touchedFrom_, x1);
    touchedTo_ = std::max(touchedTo_, x2);
  }
  void Text(const char* text, int x, int y, int vertical, int horizontal, int color) {
    Flush();
    last_[4] = kNone;  // the text may cover the last line
    PlotText(text, mirror_ ? Mirror(x) : x, y, vertical, horizontal, color);
  }
  // Draws what was collected: runs along the rows first, then what is left
  // as runs down the columns.
  void Flush() {
    if (touchedFrom_ > touchedTo_) return;
    for (int y = yMin_; y < yMin_ + height_; ++y) {
      for (int x = touchedFrom_; x <= touchedTo_;) {
        const int c = Cell(x, y);
        int end = x;
        while (end < touchedTo_ && Cell(end + 1, y) == c) ++end;
        if (c != kEmpty && end > x) {
          Draw(c, x, y, end, y);
          for (int k = x; k <= end; ++k) Cell(k, y) = kEmpty;
        }
        x = end + 1;
      }
    }
    for (int x = touchedFrom_; x <= touchedTo_; ++x) {
      for (int y = yMin_; y < yMin_ + height_;) {
        const int c = Cell(x, y);
        int end = y;
        while (end + 1 < yMin_ + height_ && Cell(x, end + 1) == c) ++end;
        if (c != kEmpty) {
          Draw(c, x, y, x, end);
          for (int k = y; k <= end; ++k) Cell(x, k) = kEmpty;
        }
        y = end + 1;
      }
    }
    touchedFrom_ = kNone;
    touchedTo_ = -kNone;
  }

 private:
  static constexpr std::int16_t kEmpty = -32768;
  static constexpr int kNone = 2147483647;
  // One raster for every row: the rows are drawn one at a time.
  static std::vector<std::int16_t>& Cells() {
    static std::vector<std::int16_t> cells;
    return cells;
  }
  int Mirror(int x) const { return 2 * xMin_ + width_ - 1 - x; }
  bool Inside(int x, int y) const { return x >= xMin_ && x < xMin_ + width_ && y >= yMin_ && y < yMin_ + height_; }
  // By columns: connectors, the most frequent lines, are vertical.
  std::int16_t& Cell(int x, int y) { return cells_[(x - xMin_) * height_ + (y - yMin_)]; }
  void Select(int c) {
    if (c != selected_) PlotSetColor(c);
    selected_ = c;
  }
  void Draw(int c, int x1, int y1, int x2, int y2) {
    Select(c);
    PlotLine(x1, y1, x2, y2);
  }

  int xMin_, yMin_, width_, height_;
  bool mirror_;
  bool collect_ = false;
  std::int16_t* cells_ = nullptr;
  int touchedFrom_ = kNone, touchedTo_ = -kNone;
  int color_ = 0, selected_ = -2;
  int last_[5] = {0, 0, 0, 0, kNone};
};

RowFrame RowFrameFor(int plotIndex, const Plot& p) {
  const PlotWindowData& w = *CurrentPlotData();
  const PlotAxis& a = *p.xAxis;
  RowFrame f{plotIndex,
             a.deviceStart,
             a.deviceEnd,
             a.deviceEnd,
             std::min(a.worldStart, a.worldEnd),
             a.logScale != 1 && a.worldStart != a.worldEnd,
             a.worldStart,
             static_cast<double>(a.deviceEnd - a.deviceStart),
             a.worldEnd - a.worldStart,
             a.worldStart > a.worldEnd};
  // While the data file is still being written, the last state reaches
  // only as far as the data that was read.
  if (w.dataLimited && w.runEndX > 0) {
    int runEnd = 0;
    DigitalXToDevice(plotIndex, w.runEndX, &runEnd);
    if (f.mirrored) runEnd = f.axisStart + f.axisEnd - runEnd;
    f.lastEnd = std::min(runEnd, f.axisEnd);
  }
  return f;
}

// Device x of a time, mirrored on an axis whose times fall to the right.
int DeviceX(const RowFrame& f, double time) {
  int x = 0;
  if (!f.linear) {
    DigitalXToDevice(f.plotIndex, time, &x);
  } else {
    const double d = std::floor(f.axisStart + (time - f.worldStart) * f.deviceSpan / f.worldSpan + 0.5);
    x = static_cast<int>(std::isnan(d) ? -1e9 : std::clamp(d, -1e9, 1e9));
  }
  return f.mirrored ? f.axisStart + f.axisEnd - x : x;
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
void DrawConnector(RowPen& pen, const Levels& v, int a, int b, int x) {
  if (IsLevel(a) && IsLevel(b)) {
    pen.Color(DigitalStateColor(b));
    pen.Line(x, v.high, x, v.low);
    return;
  }
  const int states[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    const int s = states[k];
    pen.Color(DigitalStateColor(s));
    if (s == kState1)
      pen.Line(x, v.high, x, v.bandTop);
    else if (s == kState0)
      pen.Line(x, v.bandBottom, x, v.low);
    else if (BandState(s, states[1 - k], k == 0))
      pen.Line(x, v.bandTop, x, v.bandBottom);
  }
}

// An R or F piece from x1 to x2: a ramp between the band's edges, hatched
// when it is wide. startSlant / endSlant: whether the piece's ends are its
// own (not the start of the drawing or an end cut by the axis).
void DrawRamp(RowPen& pen, const Levels& v, bool rising, int x1, int x2, bool startSlant, bool endSlant) {
  const int w = v.slope, width = x2 - x1;
  const int from = rising ? v.bandBottom : v.bandTop, to = rising ? v.bandTop : v.bandBottom;
  if (2 * width <= 3 * w) {
    pen.Line(x1, from, x2, to);
    return;
  }
  // A parallelogram: its far edge starts w in, its near edge ends w early.
  pen.Line(startSlant ? x1 + w : x1, to, x2, to);
  pen.Line(x1, from, endSlant ? x2 - w : x2, from);
  if (startSlant) pen.Line(x1, from, x1 + w, to);
  if (endSlant) pen.Line(x2 - w, from, x2, to);
  if (width <= 11 * w) return;
  // Strokes every 10 w, placed from the middle of the room so that the
  // pattern sits evenly in the piece, none closer than 5 w to its start.
  const int room = width - w, spacing = 10 * w;
  int offset = (room / 2) % spacing;
  if (offset < 5 * w) offset += 5 * w;
  for (; offset + w <= room; offset += spacing) pen.Line(x1 + offset, from, x1 + offset + w, to);
}

void DrawLevelPiece(RowPen& pen, const Levels& v, int state, int x1, int x2, bool startSlant, bool endSlant) {
  switch (state) {
    case kState0: pen.Line(x1, v.low, x2, v.low); break;
    case kState1: pen.Line(x1, v.high, x2, v.high); break;
    case kStateR:
    case kStateF: DrawRamp(pen, v, state == kStateR, x1, x2, startSlant, endSlant); break;
    default:
      pen.Line(x1, v.bandTop, x2, v.bandTop);
      pen.Line(x1, v.bandBottom, x2, v.bandBottom);
      if (state == kStateZ) pen.Line(x1, v.middle, x2, v.middle);
      break;
  }
}

void DrawSignal(const RowFrame& f, const DigitalTrace& t, int y) {
  const Levels v = LevelsAt(y);
  RowPen pen(f.axisStart, f.axisEnd, v.low, v.high, f.mirrored);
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
    if (previous >= 0 && state != previous) DrawConnector(pen, v, previous, state, x1);
    if (x2 > x1) {
      pen.Color(DigitalStateColor(state));
      DrawLevelPiece(pen, v, state, x1, x2, !first && x1 > f.axisStart, x2 < f.axisEnd);
    }
    previous = state;
    walk.Next();
    x1 = std::max(nextX, f.axisStart);
  }
}

// --- buses -------------------------------------------------------------------

void DrawBusPiece(RowPen& pen, const RowFrame& f, const DigitalTrace& t, const DigitalEvent& e, int kind, int x1,
                  int x2, int y) {
  const PlotDevice& d = CurrentDevice();
  const int top = y - 1, bottom = y - d.charHeight + 2, middle = (top + bottom) / 2;
  const int color = DigitalStateColor(kind);
  pen.Color(color);
  const int width = x2 - x1;
  if (width == 0) {
    pen.Line(x1, top, x1, bottom);
    return;
  }
  const int s = std::min(width / 2, d.charWidth / 2);
  const bool open = x1 > f.axisStart, close = x2 < f.axisEnd;
  if (open) {
    pen.Line(x1, middle, x1 + s, top);
    pen.Line(x1, middle, x1 + s, bottom);
  }
  pen.Line(open ? x1 + s : x1, top, close ? x2 - s : x2, top);
  pen.Line(open ? x1 + s : x1, bottom, close ? x2 - s : x2, bottom);
  if (close) {
    pen.Line(x2 - s, top, x2, middle);
    pen.Line(x2 - s, bottom, x2, middle);
  }
  // The value when the piece has room for it, "*" when its digits do not
  // fit.
  if (2 * width < 3 * d.charWidth) return;
  char text[kDigitalValueTextRoom];
  DigitalBusValueText(static_cast<int>(t.kind), t.width, e, text);
  if ((static_cast<int>(std::strlen(text)) + 1) * d.charWidth > width) std::strcpy(text, "*");
  pen.Text(text, (x1 + x2) / 2, middle, 3, 3, color == 0 ? 7 : color);
}

void DrawBus(const RowFrame& f, const DigitalTrace& t, int y) {
  const int top = y - 1, bottom = y - CurrentDevice().charHeight + 2;
  RowPen pen(f.axisStart, f.axisEnd, std::min(top, bottom), std::max(top, bottom), f.mirrored);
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
    if (x2 >= x1 && x1 < f.axisEnd) DrawBusPiece(pen, f, t, e, kind, x1, x2, y);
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
  const RowFrame f = RowFrameFor(plotIndex, *p);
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
