// The size handles and the plot window's drags of them.
#include "plot/model/plot_host.h"
#include "plot/window/size_handles.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/axis_layout.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/digital_drawing.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/window_layout.h"

namespace {

// Gives a plot window small child windows that the user drags to move the border of the digital
// rows or the edge of the name column. HandleProc finds the SizeHandle in the window's user data
// and passes the mouse on; the handle captures the mouse, converts to the owner's coordinates and
// calls DragStart, DragMove and DragEnd. These share the owner's drag record and move an inverted
// line, which has to be drawn again at its old position before that position changes. Only DragEnd
// alters the plot.
SizeHandleStyle g_style;
constexpr int kDrawInvert = 2;

SizeHandle* HandleOf(HWND hwnd) { return reinterpret_cast<SizeHandle*>(GetWindowLongPtr(hwnd, GWL_USERDATA)); }

// The cast to short keeps the sign: with the mouse captured, a position left of or above the
// handle arrives negative, so 0xFFF6 has to become -10, not 65526.
int LowWord(LPARAM l) { return static_cast<short>(static_cast<unsigned>(l) & 0xFFFF); }
int HighWord(LPARAM l) { return static_cast<short>((static_cast<unsigned>(l) >> 16) & 0xFFFF); }

LRESULT HandleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SizeHandle* handle = HandleOf(hwnd);
  // The user data is empty while CreateWindow runs and again once the destructor has cleared it;
  // messages at those times get the default handling.
  if (!handle) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_LBUTTONDOWN: handle->OnButtonDown(LowWord(lParam), HighWord(lParam)); return 0;
    case WM_MOUSEMOVE: handle->OnMove(LowWord(lParam), HighWord(lParam)); return 0;
    case WM_LBUTTONUP: handle->OnButtonUp(LowWord(lParam), HighWord(lParam)); return 0;
    // Reports the background as erased, since WM_PAINT fills the whole client area with the brush.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r{};
      GetClientRect(hwnd, &r);
      if (handle->brush) FillRect(dc, &r, handle->brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

bool RegisterHandleClass(const char* name) {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, name, &wc)) return true;
  wc.lpfnWndProc = HandleProc;
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

int WindowY(const PlotDevice& d, int deviceY) { return d.originY + d.height - deviceY - 1; }

// Whole character rows below the plot's top / columns right of its left
// edge, held within the drag's limits.
int SnapToCells(int value, int origin, int cell, int lower, int upper) {
  cell = std::max(cell, 1);
  // The integer division drops the part of a cell: value 137 with origin 100 and cell 16 gives 100
  // + 2 * 16 = 132. The clamp comes after it, so a result on a limit need not lie on a cell edge.
  const int snapped = origin + (value - origin) / cell * cell;
  // std::clamp needs ordered limits; if upper is below lower, both become lower.
  return std::clamp(snapped, lower, std::max(lower, upper));
}

}  // namespace

// The constructor of SizeHandle reads the style once, so a change reaches only handles made later.
void SetSizeHandleStyle(const SizeHandleStyle& style) { g_style = style; }
const SizeHandleStyle& GetSizeHandleStyle() { return g_style; }

// --- the handle window -----------------------------------------------------------------

SizeHandle::SizeHandle(PlotWindow* window, int handleId, int handleKind, HBRUSH paint)
    : owner(window), id(handleId), kind(handleKind), brush(paint) {
  const char* className = kind == kHandleRow ? g_style.rowClass : g_style.columnClass;
  pointer = kind == kHandleRow ? g_style.rowPointer : g_style.columnPointer;
  if (!RegisterHandleClass(className)) return;
  hwnd = CreateWindow(className, "", WS_CHILD, 0, 0, 1, 1, owner->hwnd,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  if (hwnd) SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(this));
}

SizeHandle::~SizeHandle() {
  if (!hwnd || !IsWindow(hwnd)) return;
  // Cleared before the capture and the window go, because both calls can send messages that would
  // otherwise reach an object being destroyed. The brush is not deleted here; it stays with
  // whoever passed it in.
  SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(hwnd);
}

void SizeHandle::Place(int x, int y, int width, int height, bool show) {
  // Unless the layout gives a size: a quarter of the scroll-bar thickness
  // across the strip and the thickness less 2 along it.
  const int thickness = GetSystemMetrics(SM_CXVSCROLL);
  // With a scroll-bar thickness of 17 a column handle becomes 4 wide and 15 high, a row handle 15
  // wide and 4 high.
  if (width <= 0) width = kind == kHandleColumn ? thickness / 4 : thickness - 2;
  if (height <= 0) height = kind == kHandleColumn ? thickness - 2 : thickness / 4;
  place = RECT{x, y, x + width, y + height};
  shown = show;
  if (!hwnd) return;
  MoveWindow(hwnd, x, y, width, height, FALSE);
  ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
}

// Leaves place and the visibility alone, so Restore can bring the handle back to its last layout
// position.
void SizeHandle::Collapse() {
  if (hwnd) MoveWindow(hwnd, 0, 0, 1, 1, FALSE);
}

void SizeHandle::Restore() {
  if (hwnd) MoveWindow(hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
}

POINT SizeHandle::ToParent(int x, int y) const {
  POINT pt{x, y};
  MapWindowPoints(hwnd, owner->hwnd, &pt, 1);
  // Only the lower side is held here; the upper side is left to the drag limits in SnapToCells.
  pt.x = std::max<LONG>(pt.x, 0);
  pt.y = std::max<LONG>(pt.y, 0);
  return pt;
}

void SizeHandle::OnButtonDown(int x, int y) {
  SetCapture(hwnd);
  dragging = 1;
  const POINT pt = ToParent(x, y);
  owner->DragStart(id, this, pt.x, pt.y);
}

void SizeHandle::OnMove(int x, int y) {
  if (pointer >= 0)
    if (HCURSOR shape = CursorShapeTable::Shape(pointer)) SetCursor(shape);
  if (!dragging) return;
  const POINT pt = ToParent(x, y);
  owner->DragMove(pt.x, pt.y);
}

void SizeHandle::OnButtonUp(int x, int y) {
  if (!dragging) return;
  const POINT pt = ToParent(x, y);
  owner->DragEnd(pt.x, pt.y);
  // DragEnd calls this too, but returns early when DragStart was refused and drag.handle is null.
  // The call here then still clears dragging and frees the capture.
  DragEnded();
}

void SizeHandle::DragEnded() {
  dragging = 0;
  if (hwnd && GetCapture() == hwnd) ReleaseCapture();
}

// --- the drag limits ------------------------------------------------------------------

void RowBorderLimits(int plotIndex, int* lower, int* upper) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot& p = *w->plots[plotIndex];
  const PlotDevice& d = *w->device;
  const int top = WindowY(d, p.top);
  const int rowsTotal = p.digital ? p.digital->rowsTotal : 0;
  // For 10 rows share is 20, q is 80 and r is (800 - 50) / 100 = 7, so the border may go down to 8
  // character heights below the top. For 3 rows r is 1 and upper falls on 2 heights, the same as
  // lower: the border cannot move.
  const int share = rowsTotal > 0 ? 200 / rowsTotal : 100;
  const int q = share < 50 ? 100 - share : 67;
  const int r = (q * rowsTotal - 50) / 100;
  *lower = top + 2 * d.charHeight;
  *upper = top + (r > 0 ? r + 1 : 2) * d.charHeight;
}

void NameColumnLimits(int plotIndex, int* lower, int* upper) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot& p = *w->plots[plotIndex];
  const PlotDevice& d = *w->device;
  const int cw = d.charWidth;
  // The limits are counted in character widths from the plot's left edge. NameColumnDropped takes
  // 3 off, so 6 widths stand for a name size of 3 and 43 for one of 40.
  int least = 6 * cw;
  if (p.digitalMode == kPlotBoth) least = std::max(least, p.labelColumns * cw);
  *lower = d.originX + p.left + least;
  *upper = d.originX + std::min(p.left + 43 * cw, d.width - 5 * cw);
}

// --- the plot window's drags ------------------------------------------------------------

namespace {

// The separator line, three units thick, in invert mode: across the window
// for the row border, over the height of the plot's group for the name
// column.
void DrawDragLine(PlotWindow& window) {
  PlotCanvas* c = window.canvas;
  const PlotWindowData* w = window.windowData;
  if (!c || !w) return;
  const PlotDevice& d = *w->device;
  const int pos = window.drag.position;
  if (window.drag.rowBorder) {
    for (int k = -1; k <= 1; ++k) c->Line(d.originX, pos + k, d.originX + d.width, pos + k);
    return;
  }
  int first = 0, last = 0;
  // The name column line runs over the whole group, from the top of its last plot to the bottom of
  // its first.
  PlotGetGroup(window.dragPlot, &first, &last);
  const int top = WindowY(d, w->plots[last]->top);
  const int bottom = WindowY(d, w->plots[first]->bottom);
  for (int k = -1; k <= 1; ++k) c->Line(pos + k, top, pos + k, bottom);
}

int DragSnap(const PlotWindow& window, int x, int y) {
  const PlotWindowData* w = window.windowData;
  const Plot& p = *w->plots[window.dragPlot];
  const PlotDevice& d = *w->device;
  if (window.drag.rowBorder) return SnapToCells(y, WindowY(d, p.top), d.charHeight, window.drag.lower, window.drag.upper);
  return SnapToCells(x, d.originX + p.left, d.charWidth, window.drag.lower, window.drag.upper);
}

// The digital rows take the share the line gives them; 1 when the number
// of rows changed (the plot is then laid out and logged).
int RowBorderDropped(PlotWindow& window) {
  PlotWindowData* w = window.windowData;
  Plot& p = *w->plots[window.dragPlot];
  DigitalArea& area = *p.digital;
  const PlotDevice& d = *w->device;
  const int cells = d.charHeight * area.rowsTotal;
  if (cells <= 0) return 0;
  // The + 100 makes up for the one unit WindowY takes off. With height 400, deviceEnd 380,
  // position 99 and cells 160 (10 rows of 16) this is (79 * 100 + 100) / 160 = 50 percent.
  const int percent = ((area.rowAxis.deviceEnd + window.drag.position - d.height) * 100 + 100) / cells;
  if (percent == area.percent) return 0;
  area.percent = percent;
  const int rowsBefore = area.rows;
  // The row at the top stays at the top.
  DigitalPartLayout(window.dragPlot);
  // The new percent is kept even when it yields the same number of rows; only the window layout,
  // the scaling and the log entry are left out.
  if (area.rows == rowsBefore) return 0;
  PlotWindowLayout();
  for (int j = 0; j < p.yAxisCount; ++j) PlotGroupAxisAutoScale(window.dragPlot, j, 1);
  window.Invalidate();
  if (TextOutFile* log = g_playback.commandLog) {
    log->Printf("Plot Digital_size\n");
    log->Printf("Plot Size %d\n", percent);
    log->Printf("OK\n");
  }
  return 1;
}

void NameColumnDropped(PlotWindow& window) {
  PlotWindowData* w = window.windowData;
  Plot& p = *w->plots[window.dragPlot];
  const PlotDevice& d = *w->device;
  const int width = (window.drag.position - d.originX - p.left) / std::max(d.charWidth, 1) - 3;
  if (!p.xAxis || width == p.xAxis->digitalNameSize) return;
  // Set as for the current plot, so that the group's x axis is laid out
  // for the new column at once.
  const std::int16_t current = w->currentPlot;
  w->currentPlot = window.dragPlot;
  DigitalNameSizeSet(0, width);
  w->currentPlot = current;
  window.Invalidate();
  if (TextOutFile* log = g_playback.commandLog) {
    log->Printf("Plot Digital_size\n");
    log->Printf("Name Size %d\n", width);
    log->Printf("OK\n");
  }
}

}  // namespace

void PlotWindow::DragStart(int id, SizeHandle* handle, int x, int y) {
  (void)x;
  (void)y;
  if (creating || destroyed || !windowData) return;
  const int plot = id / kScrollIdsPerPlot;
  // BeginDraw stands last in the condition, so an earlier refusal leaves no drawing open that
  // would need an EndDraw.
  if (plot >= windowData->plotCount || !windowData->plots[plot] || !BeginDraw(0, nullptr, nullptr)) return;
  const Plot& p = *windowData->plots[plot];
  const PlotDevice& d = *windowData->device;
  dragPlot = static_cast<std::int16_t>(plot);
  drag.handle = handle;
  drag.savedDrawMode = canvas->drawMode;
  canvas->SetDrawMode(kDrawInvert);
  if (scrollObjects[plot]) scrollObjects[plot]->CollapseHandles();
  // A handle id is the plot index times kScrollIdsPerPlot plus the kind of part; the division
  // above gave the plot, the remainder tells row border from name column.
  drag.rowBorder = id % kScrollIdsPerPlot == kScrollRowHandles ? 1 : 0;
  if (drag.rowBorder) {
    RowBorderLimits(plot, &drag.lower, &drag.upper);
    const int axisTop = p.yAxes[0] ? p.yAxes[0]->deviceEnd : p.top;
    const int rowsBottom = p.digital ? p.digital->rowAxis.deviceStart : p.bottom;
    drag.position = WindowY(d, (axisTop + rowsBottom) / 2);
  } else {
    NameColumnLimits(plot, &drag.lower, &drag.upper);
    drag.position = d.originX + (p.xAxis ? p.xAxis->deviceStart : p.left) - 2;
  }
  // A plot without digital traces allows no move.
  if (!p.digital) drag.lower = drag.upper = drag.position;
  DrawDragLine(*this);
  EndDraw(0);
}

void PlotWindow::DragMove(int x, int y) {
  if (creating || destroyed || !drag.handle || !BeginDraw(0, nullptr, nullptr)) return;
  canvas->SetDrawMode(kDrawInvert);
  // Erases the line at the old position; it has to run before drag.position is overwritten.
  DrawDragLine(*this);
  drag.position = DragSnap(*this, x, y);
  DrawDragLine(*this);
  EndDraw(0);
}

void PlotWindow::DragEnd(int x, int y) {
  if (creating || destroyed || !drag.handle || !BeginDraw(0, nullptr, nullptr)) return;
  canvas->SetDrawMode(kDrawInvert);
  // The line goes before the drop changes the layout, since its ends are computed from the plot's
  // current edges.
  DrawDragLine(*this);
  drag.position = DragSnap(*this, x, y);
  // RowBorderDropped uses the digital area without a test of its own, so this check has to stay in
  // front of it.
  if (windowData->plots[dragPlot]->digital) {
    if (drag.rowBorder)
      RowBorderDropped(*this);
    else
      NameColumnDropped(*this);
  }
  SizeHandle* handle = drag.handle;
  // From here on DragMove and DragEnd return at once, until the next DragStart sets a handle.
  drag.handle = nullptr;
  handle->DragEnded();
  if (scrollObjects[dragPlot]) scrollObjects[dragPlot]->RestoreHandles();
  canvas->SetDrawMode(drag.savedDrawMode);
  g_plotMouse.buttonHeld = 0;
  ReleaseCapture();
  EndDraw(0);
}
