// The scroll bars, corner squares and size handles of one plot slot.
#include "plot/window/plot_scroll_bars.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/window/digital_area_scroll.h"
#include "plot/window/pan.h"
#include "plot/window/plot_window.h"
#include "plot/window/rubber_band.h"
#include "plot/window/size_handles.h"

namespace {

constexpr char kCornerClass[] = "grayRect";
// Two values of the window's scrollBars setting. With other values, bars appear only where an axis
// or the digital rows have room to move.
constexpr int kSettingAlways = 8;
constexpr int kSettingNever = 9;
constexpr int kStripWidth = 4;  // the black handles and the in-plot strips
// How far one arrow click or one page click pans, in percent of the visible range. The digital bar
// moves by rows and does not use these.
constexpr double kLinePercent = 10;
constexpr double kPagePercent = 90;

// One-shot switch: the next RegisterCornerClass clears it and reports failure, even if the class
// is already registered, so that Make returns null once.
bool g_failNextRegistration = false;

// Default handling is enough, since the class brush paints the squares.
LRESULT CornerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }

// The corner squares' class, registered on first use.
bool RegisterCornerClass() {
  WNDCLASS wc{};
  if (g_failNextRegistration) {
    g_failNextRegistration = false;
    return false;
  }
  // The class is shared by the corner squares of every plot slot, and registering the same name
  // twice would fail, so an existing class counts as success.
  if (GetClassInfo(nullptr, kCornerClass, &wc)) return true;
  wc.lpfnWndProc = CornerProc;
  wc.lpszClassName = kCornerClass;
  wc.hCursor = LoadSystemCursor(IDC_ARROW);
  // A class brush may be a system colour index plus one. The added one is needed because
  // COLOR_SCROLLBAR is 0, which alone would mean no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_SCROLLBAR + 1));
  return RegisterClass(&wc) != 0;
}

// A metric read once and kept for the program.
int KeptMetric(int index) {
  // Both metrics are read on the first call, whichever is asked for, and later changes to the
  // system settings are not picked up.
  static const int horizontal = GetSystemMetrics(SM_CXHSCROLL);
  static const int vertical = GetSystemMetrics(SM_CXVSCROLL);
  return index == SM_CXHSCROLL ? horizontal : vertical;
}

// True when a manual range leaves out part of the full range at either end. The user's ends may be
// in reverse order: with a full range of 0 to 100, 80 to 20 has room, while -10 to 110 has none.
bool RoomToMove(const PlotAxis& a) {
  return a.rangeMode == kRangeManual &&
         (std::min(a.userMin, a.userMax) > a.fullMin || a.fullMax > std::max(a.userMin, a.userMax));
}

bool HasYAxes(const Plot& p) { return p.digitalMode != kPlotDigitalOnly && p.yAxisCount > 0; }
bool HasDigitalTraces(const Plot& p) { return p.digital && p.digital->traceCount > 0; }

// Ignores a control that could not be created. Sizes are raised to at least 1, a hidden control
// keeps its old position, and SW_SHOWNA shows the control without activating it, so the keyboard
// focus stays where it was.
void Place(HWND control, int x, int y, int width, int height, bool show, bool enable = true) {
  if (!control) return;
  if (show) {
    MoveWindow(control, x, y, std::max(width, 1), std::max(height, 1), FALSE);
    EnableWindow(control, enable ? TRUE : FALSE);
  }
  ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

// A full-range end of a logarithmic MANUAL axis that cannot be mapped: a
// zero or wrong-signed end becomes 1e-10 times the other.
void LogSafeFullRange(const PlotAxis& a, double* low, double* high) {
  *low = a.fullMin;
  *high = a.fullMax;
  if (!a.logScale || a.rangeMode != kRangeManual) return;
  // Ends of the same sign can be mapped as they are. Otherwise 0 to 100 becomes 1e-8 to 100, and
  // -100 to 0 becomes -100 to -1e-8; if both ends are 0 they stay 0.
  if (*low * *high > 0) return;
  if (*high > 0)
    *low = 1e-10 * *high;
  else if (*low < 0)
    *high = 1e-10 * *low;
}

}  // namespace

void PlotScrollBarsFailNextRegistration() { g_failNextRegistration = true; }

PlotScrollBars* PlotScrollBars::Make(PlotWindow* owner, int plotSlot, HBRUSH ownerBrush) {
  // The scroll-bar controls' class comes with the standard controls.
  InitStandardControls();
  // Checked before any control exists, so a failure leaves nothing to clean up and the caller gets
  // null.
  if (!RegisterCornerClass()) return nullptr;
  return new PlotScrollBars(owner, plotSlot, ownerBrush);
}

PlotScrollBars::PlotScrollBars(PlotWindow* owner, int plotSlot, HBRUSH ownerBrush)
    : plotIndex(plotSlot), owner_(owner) {
  // Both sizes must be set before the first MakeBar, which reads them.
  hBarHeight = KeptMetric(SM_CXHSCROLL);
  vBarWidth = KeptMetric(SM_CXVSCROLL);
  // Each slot has its own block of ids, so the offsets must stay below kScrollIdsPerPlot. OnScroll
  // gets the bar back by taking the id modulo that number.
  const int base = plotSlot * kScrollIdsPerPlot;
  xBar = MakeBar(base + kScrollXBar, false);
  yBar = MakeBar(base + kScrollYBar, true);
  digitalBar = MakeBar(base + kScrollDigitalBar, true);
  corner1 = MakeCorner(base + kScrollCorner1);
  corner2 = MakeCorner(base + kScrollCorner2);
  auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  nameHandle = new SizeHandle(owner, base + kScrollNameHandles, kHandleColumn, black);
  rowHandle = new SizeHandle(owner, base + kScrollRowHandles, kHandleRow, black);
  // The strips inside the plot use the same ids as the black handles, so an id names the kind of
  // handle but not which of the two it is.
  nameHandleInPlot = new SizeHandle(owner, base + kScrollNameHandles, kHandleColumn, ownerBrush);
  rowHandleInPlot = new SizeHandle(owner, base + kScrollRowHandles, kHandleRow, ownerBrush);
}

PlotScrollBars::~PlotScrollBars() { Destroy(); }

// The bar is created without WS_VISIBLE, so it stays hidden until Layout places it. A failed
// creation returns null, which Place and UpdateThumbs skip.
HWND PlotScrollBars::MakeBar(int id, bool vertical) {
  HWND bar = CreateWindow("scrollbar", "", WS_CHILD | (vertical ? SBS_VERT : SBS_HORZ), 0, 0, vertical ? vBarWidth : 1,
                          vertical ? 1 : hBarHeight, owner_->hwnd,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  // The range is fixed. Positions are fractions of the travel scaled to kScrollRange, so it need
  // not change with the data.
  if (bar) SetScrollRange(bar, SB_CTL, 0, kScrollRange, FALSE);
  return bar;
}

HWND PlotScrollBars::MakeCorner(int id) {
  return CreateWindow(kCornerClass, "", WS_CHILD, 0, 0, 1, 1, owner_->hwnd,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void PlotScrollBars::Destroy() {
  for (HWND* control : {&xBar, &yBar, &digitalBar, &corner1, &corner2}) {
    // Destroying the owner window destroys its child windows too, so a handle may already be dead
    // here. Clearing the members makes a second call, such as the one from the destructor, do
    // nothing.
    if (*control && IsWindow(*control)) DestroyWindow(*control);
    *control = nullptr;
  }
  for (SizeHandle** handle : {&nameHandle, &rowHandle, &nameHandleInPlot, &rowHandleInPlot}) {
    delete *handle;
    *handle = nullptr;
  }
}

// Sets xState as well as returning it: 0 hidden, 1 shown and usable, 2 shown but disabled. Layout
// only reads the stored state, so this has to run again when the range or the setting has changed.
int PlotScrollBars::XBarNeeded() {
  const PlotWindowData* w = owner_->windowData;
  const Plot* p = w && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  xState = 0;
  if (!p || !p->xAxis) return 0;
  groupLeader = p->startsGroup;
  if (w->scrollBars == kSettingNever) return 0;
  // Only the group's leader gets a bar, because the plots below share its x axis. The "always"
  // setting shows a disabled bar when there is nothing to scroll.
  if (p->startsGroup && RoomToMove(*p->xAxis))
    xState = 1;
  else if (w->scrollBars == kSettingAlways && p->startsGroup)
    xState = 2;
  return xState;
}

bool PlotScrollBars::YNeeded(int plot) const {
  const Plot* p = owner_->windowData->plots[plot];
  if (!p || !HasYAxes(*p)) return false;
  // HasYAxes has ensured at least one axis, so the clamp's upper limit cannot fall below 0, and a
  // stale currentYAxis still picks an existing axis.
  const PlotAxis* a = p->yAxes[std::clamp<int>(p->currentYAxis, 0, p->yAxisCount - 1)];
  return a && RoomToMove(*a);
}

bool PlotScrollBars::DigitalNeeded(int plot) const {
  const Plot* p = owner_->windowData->plots[plot];
  // There is something to scroll when fewer rows are visible than exist, for example 8 of 20.
  return p && HasDigitalTraces(*p) && p->digital->rows < p->digital->totalRows;
}

int PlotScrollBars::VerticalBarsNeeded() {
  const PlotWindowData* w = owner_->windowData;
  const Plot* p = w && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  // Reset before the early returns, so that a removed plot or the "never" setting cannot leave old
  // states behind for Layout and VBarWidth.
  yState = digitalState = 0;
  if (!p || w->scrollBars == kSettingNever) return 0;
  const bool yNeeded = YNeeded(plotIndex), digitalNeeded = DigitalNeeded(plotIndex);
  bool show = yNeeded || digitalNeeded || w->scrollBars == kSettingAlways;
  // The plots of a group keep the same width.
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  // One plot of the group that needs a bar is enough. This plot's own need is already in show, so
  // it is skipped here.
  for (int i = first; i <= last && !show; ++i) show = i != plotIndex && (YNeeded(i) || DigitalNeeded(i));
  if (!show) return 0;
  // A plot that shows bars only for its group's sake gets state 2. If its neighbour can scroll and
  // it cannot, its y bar is visible but disabled.
  yState = HasYAxes(*p) ? (yNeeded ? 1 : 2) : 0;
  digitalState = HasDigitalTraces(*p) ? (digitalNeeded ? 1 : 2) : 0;
  return 1;
}

int PlotScrollBars::XBarHeight() const { return xState ? hBarHeight : 0; }

// Disabled bars take up room too: any state other than 0 reserves the full width.
int PlotScrollBars::VBarWidth() const { return yState || digitalState ? vBarWidth : 0; }

// Describes a bar as a view from start to end that travels between low and high. The digital bar
// counts in rows, the others in device units; an absent plot, area or axis returns the default
// geometry.
ScrollBarGeometry PlotScrollBars::ScrollGeometry(int bar) const {
  ScrollBarGeometry g;
  const PlotWindowData* w = owner_->windowData;
  const Plot* p = w->plots[plotIndex];
  if (!p) return g;
  if (bar == kScrollDigitalBar) {
    if (!p->digital) return g;
    const DigitalArea& area = *p->digital;
    g.start = area.topRow;
    // Ends are inclusive. With topRow 5, 8 visible rows and 20 in total, the view is 5 to 12, its
    // length 7 and the limits 0 to 19, so the top row can travel from 0 to 12.
    g.end = area.topRow + area.rows - 1;
    g.view = area.rows - 1;
    g.line = 1;
    g.low = 0;
    g.high = area.totalRows - 1;
    return g;
  }
  const PlotAxis* a = nullptr;
  if (bar == kScrollXBar)
    a = p->xAxis;
  else if (HasYAxes(*p))
    a = p->yAxes[std::clamp<int>(p->currentYAxis, 0, p->yAxisCount - 1)];
  else if (p->digital)
    a = &p->digital->rowAxis;
  if (!a) return g;
  double fullLow, fullHigh;
  // Has to come before the mapping, since a logarithmic axis cannot map a zero or wrong-signed
  // end.
  LogSafeFullRange(*a, &fullLow, &fullHigh);
  double start = a->deviceStart, end = a->deviceEnd;
  // The full range is mapped at the present scale, so it may reach far outside the plot. With a
  // linear axis showing 20 to 40 of 0 to 100 on device 100 to 500, low is -300 and high is 1700.
  double low = AxisWorldToDevice(*a, fullLow, 0), high = AxisWorldToDevice(*a, fullHigh, 0);
  if (bar != kScrollXBar) {
    // The bar's top is the plot's top.
    const double flip = w->device->height + 1;
    // Mirroring also swaps the ends: with height 400, device 50 to 350 becomes 51 to 351, measured
    // from the top.
    start = flip - a->deviceEnd;
    end = flip - a->deviceStart;
    low = flip - low;
    high = flip - high;
  }
  if (low > high) std::swap(low, high);
  g.start = start;
  g.end = end;
  g.view = end - start;
  g.line = g.view / 10;
  // Widened to hold the view, because a user range may extend beyond the full range. Without this
  // the fraction could leave 0 to 1.
  g.low = std::min(low, start);
  g.high = std::max(high, end);
  return g;
}

// The share of its travel that the view's start has covered. For a view of 400 starting at 100
// within -300 to 1700, the travel is 1600 and the result 0.25; a view that fills its limits gives
// 0.
double PlotScrollBars::CurrentFraction(const ScrollBarGeometry& g) const {
  const double room = g.high - g.view - g.low;
  return room > 0 ? (g.start - g.low) / room : 0;
}

int PlotScrollBars::CurrentPosition(const ScrollBarGeometry& g) const {
  return static_cast<int>(CurrentFraction(g) * kScrollRange + 0.5);
}

void PlotScrollBars::UpdateThumbs() {
  const struct {
    int bar, state;
    HWND control;
  } bars[] = {{kScrollXBar, xState, xBar}, {kScrollYBar, yState, yBar}, {kScrollDigitalBar, digitalState, digitalBar}};
  for (const auto& b : bars) {
    // Disabled and hidden bars have no thumb position worth updating.
    if (b.state != 1 || !b.control) continue;
    const ScrollBarGeometry g = ScrollGeometry(b.bar);
    if (g.low == 0 && g.high == 0) continue;
    SetScrollPos(b.control, SB_CTL, CurrentPosition(g), TRUE);
  }
}

// Places the controls from the states that XBarNeeded and VerticalBarsNeeded stored; it does not
// work them out again. It may be called for a slot whose plot is gone.
void PlotScrollBars::Layout() {
  const PlotWindowData* w = owner_->windowData;
  const Plot* p = w && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  if (!p || !p->xAxis) {
    // A slot without a plot still owns its controls, so they are hidden and not destroyed.
    for (HWND control : {xBar, yBar, digitalBar, corner1, corner2}) Place(control, 0, 0, 0, 0, false);
    for (SizeHandle* h : {nameHandle, rowHandle, nameHandleInPlot, rowHandleInPlot}) h->Place(0, 0, 0, 0, false);
    return;
  }
  const PlotDevice& d = *w->device;
  const int ch = d.charHeight;
  // Plot coordinates grow upwards and child window positions downwards: with height 400, device y
  // 350 is window row 49.
  auto windowY = [&d](int deviceY) { return d.height - deviceY - 1; };
  const bool vertical = yState || digitalState;
  const bool digital = HasDigitalTraces(*p);
  const int plotTop = windowY(p->top);
  const int plotBottom = windowY(p->bottom);
  // The slot: the plot with the x-axis label rows of a group leader; the
  // last plot takes the rest of the window.
  int slotBottom = plotBottom + (p->startsGroup ? 2 * ch : 0);
  if (plotIndex == w->plotCount - 1) slotBottom = std::max(slotBottom, d.height - 1);
  const int barsRight = p->right + 1 + w->rightMarginChars * d.charWidth;
  const int xStart = p->xAxis->deviceStart;

  // The horizontal bar below the slot, the first corner square left of it
  // and, with digital traces, the black name-column handle between them.
  const int hTop = plotBottom + (p->startsGroup ? 2 * ch : 0) + 1;
  const bool hShown = xState != 0;
  // The first corner gives up this width to the handle. With xStart 80 and digital traces, the
  // corner covers 0 to 75, the handle 76 to 79, and the bar starts at 80.
  const int handleWidth = hShown && digital ? kStripWidth : 0;
  Place(xBar, xStart, hTop, barsRight - xStart + (vertical ? 1 : 0), hBarHeight, hShown, xState == 1);
  Place(corner1, 0, hTop, xStart - handleWidth, hBarHeight, hShown);
  nameHandle->Place(xStart - handleWidth, hTop, kStripWidth, hBarHeight, hShown && digital);
  // Depends on the digital traces and not on xState, so the strip is there even when the
  // horizontal bar is hidden.
  nameHandleInPlot->Place(xStart - kStripWidth, plotTop, kStripWidth, plotBottom - plotTop + 1,
                          digital && p->digitalMode != kPlotAnalog);

  // The vertical bars right of the plot area, beside their parts.
  const int border = p->digitalMode == kPlotBoth && p->digital ? windowY(p->digital->rowAxis.deviceStart) : plotTop;
  const bool both = yState && digitalState;
  // Each bar gives up half a strip at the border so the black row handle fits between them. With
  // the border at row 200, the digital bar ends at 197, the handle covers 198 to 201 and the y bar
  // starts at 202.
  const int gap = both ? kStripWidth / 2 : 0;
  const int analogTop = p->digitalMode == kPlotDigitalOnly ? plotBottom : (p->digitalMode == kPlotBoth ? border : plotTop);
  Place(yBar, p->right + 1, analogTop + gap, vBarWidth, plotBottom - analogTop - gap + 1, yState != 0, yState == 1);
  const int digitalBottom = p->digitalMode == kPlotDigitalOnly ? plotBottom : border;
  Place(digitalBar, p->right + 1, plotTop, vBarWidth, digitalBottom - plotTop - gap, digitalState != 0,
        digitalState == 1);
  rowHandle->Place(p->right + 1, border - kStripWidth / 2, vBarWidth, kStripWidth, both);
  rowHandleInPlot->Place(p->left, border - kStripWidth / 2, p->right - p->left + 1, kStripWidth,
                         p->digitalMode == kPlotBoth && digital);
  // The second corner square below the vertical bars.
  const int cornerBottom = hShown ? hTop + hBarHeight : slotBottom + 1;
  // With a horizontal bar the square reaches down to that bar's lower edge and fills the place
  // where the two bars meet. It is hidden when no height is left.
  Place(corner2, p->right + 1, plotBottom + 1, vBarWidth, cornerBottom - plotBottom - 1,
        vertical && cornerBottom > plotBottom + 1);
  UpdateThumbs();
}

// The black handles are collapsed only where their bars are in use; the strips inside the plot
// always are. RestoreHandles then goes through all four without repeating these checks.
void PlotScrollBars::CollapseHandles() {
  if (xState) nameHandle->Collapse();
  if (yState && digitalState) rowHandle->Collapse();
  nameHandleInPlot->Collapse();
  rowHandleInPlot->Collapse();
}

void PlotScrollBars::RestoreHandles() {
  for (SizeHandle* h : {nameHandle, rowHandle, nameHandleInPlot, rowHandleInPlot}) h->Restore();
}

void PlotScrollBars::OnScroll(int code, int position, int controlId) {
  const PlotWindowData* w = owner_->windowData;
  // A message can arrive for a slot whose plot has been removed, so the slot is checked before it
  // is used.
  if (!w || w->plotCount <= 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return;
  // Dragging the thumb moves nothing until it is released, which arrives as SB_THUMBPOSITION. The
  // upper bound also drops SB_ENDSCROLL, which follows the other codes.
  if (code == SB_THUMBTRACK || code < SB_LINEUP || code > SB_BOTTOM) return;
  const int bar = controlId % kScrollIdsPerPlot;
  if (bar == kScrollDigitalBar)
    ScrollDigital(code, position);
  else if (bar == kScrollXBar || bar == kScrollYBar)
    ScrollPan(bar, code, position);
}

void PlotScrollBars::ScrollDigital(int code, int position) {
  Plot* p = owner_->windowData->plots[plotIndex];
  if (!p->digital) return;
  DigitalArea& area = *p->digital;
  const ScrollBarGeometry g = ScrollGeometry(kScrollDigitalBar);
  // A page keeps one row of the old view in sight: 8 visible rows move by 7. Areas of up to 3 rows
  // move by 2, so that a page stays larger than a line.
  const int page = area.rows <= 3 ? std::max(area.rows - 1, 2) : area.rows - 1;
  double top = area.topRow;
  switch (code) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBPOSITION: top = g.low + (g.high - g.view - g.low) * position / kScrollRange; break;
    case SB_TOP: top = g.low; break;
    default: top = g.high - g.view; break;  // SB_BOTTOM
  }
  // The inner max keeps the upper limit from falling below the lower one when all rows fit, which
  // std::clamp does not allow. The cast drops the fraction, so 6.9 becomes row 6.
  const int row = static_cast<int>(std::clamp(top, g.low, std::max(g.low, g.high - g.view)));
  // The thumb is set from a geometry built around the new row, because topRow still holds the old
  // one at this point.
  if (digitalBar) SetScrollPos(digitalBar, SB_CTL, CurrentPosition(ScrollBarGeometry{static_cast<double>(row), 0, g.view, 1, g.low, g.high}), TRUE);
  DigitalAreaScrollTo(plotIndex, row);
}

void PlotScrollBars::ScrollPan(int bar, int code, int position) {
  const ScrollBarGeometry g = ScrollGeometry(bar);
  const bool x = bar == kScrollXBar;
  // The y geometry is mirrored, so moving towards the end of that bar means panning down.
  const int forward = x ? kPanForward : kPanDown, back = x ? kPanBack : kPanUp;
  double percent = 0;
  int direction = forward;
  // The travel measured in views: limits of -300 to 1700 and a view of 400 give 4. It turns a
  // percentage of the travel into the percentage of the view that the pan expects.
  const double stretch = g.view > 0 ? (g.high - g.low) / g.view - 1 : 0;
  // Where the view stands, exactly: measured from the thumb's whole
  // position instead, the view moved to an end would miss it by a fraction
  // of a unit, and the end's snapping to the full range would narrow it.
  const double currentPercent = CurrentFraction(g) * 100;
  switch (code) {
    case SB_LINEUP: percent = kLinePercent; direction = back; break;
    case SB_LINEDOWN: percent = kLinePercent; break;
    case SB_PAGEUP: percent = kPagePercent; direction = back; break;
    case SB_PAGEDOWN: percent = kPagePercent; break;
    case SB_THUMBPOSITION:
      // With stretch 4 and the view at 25 percent, a thumb dropped at 50 percent pans by 100
      // percent, one whole view forward. Dropped before the current place, it gives a negative
      // percentage while the direction stays forward.
      percent = stretch * (static_cast<double>(position) / kScrollRange * 100 - currentPercent);
      break;
    case SB_TOP: percent = -stretch * currentPercent; break;
    default: percent = (100 - currentPercent) * stretch; break;  // SB_BOTTOM
  }
  // The band belongs to the ranges shown before the pan, so it is ended before they change.
  if (owner_->rubberBand) owner_->rubberBand->Cancel();
  if (x)
    PlotPanByPercent(plotIndex, percent, direction, kPanNone);
  else
    PlotPanByPercent(plotIndex, percent, kPanNone, direction);
  // A scroll bar control does not move its own thumb, so the layout is run again to bring it in
  // line with the range after the pan.
  Layout();
}
