// The plot window's mouse handlers: selection of plots and y axes, the
// zoom tools and their rubber band, trace selection by legend name. Every
// handler works on the window's own records (a screen drawing pass) and is
// ignored while the window is being created or after it was destroyed.
#include "plot/window/zoom_tools.h"

#include <cstdio>

#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/coordinates.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/label_drawing.h"
#include "plot/render/primitives.h"
#include "plot/window/digital_area_scroll.h"
#include "plot/window/label_tools.h"
#include "plot/window/pan.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/plot_window.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/rubber_band.h"
#include "plot/window/trace_selection.h"
#include "plot/window/zoom.h"

namespace {

constexpr int kDrawInvert = 2;
constexpr int kTextOpaque = 2;
constexpr double kViewInFactor = 0.5;
constexpr double kViewOutFactor = 2;

bool IsPointTool(int tool) { return tool == kToolViewIn || tool == kToolViewOut || tool == kToolPan; }

void LogPoint(double x, double y) {
  if (TextOutFile* log = g_playback.commandLog) log->Printf("%.15g, %.15g\n", x, y);
}

void LogWord(const char* word) {
  if (TextOutFile* log = g_playback.commandLog) log->Printf("%s", word);
}

// The mouse at window point (x, y) in device coordinates.
void TakeMousePoint(const PlotWindowData& w, int x, int y) {
  const PlotDevice& d = *w.device;
  g_plotMouse.deviceX = x - d.originX;
  g_plotMouse.deviceY = d.originY + d.height - y - 1;
}

// View In, View Out or Pan released at the mouse: logged and applied to
// the current plot when the mouse lies on a plot's analog or digital area;
// the result of the zoom or pan, 0 when nothing was applied.
int PointToolRelease(int tool) {
  PlotWindowData* w = CurrentPlotData();
  int plot = -1, part = -1;
  const int mx = g_plotMouse.deviceX, my = g_plotMouse.deviceY;
  if (!PlotPartAtPoint(mx, my, &plot, &part) || part == kPartBetween) return 0;
  const int current = w->currentPlot;
  const Plot& p = *w->plots[current];
  LogWord(tool == kToolViewIn ? "View In\n" : tool == kToolViewOut ? "View Out\n" : "View Pan_new_center\n");
  LogPoint(AxisDeviceToWorld(*p.xAxis, mx), p.yAxes[0] ? AxisDeviceToWorld(*p.yAxes[0], my) : 0);
  if (tool == kToolPan) return PlotPanTo(current, mx, my);
  return PlotZoomByFactor(current, mx, my, part == kPartDigital ? kZoomX : kZoomBoth,
                          tool == kToolViewIn ? kViewInFactor : kViewOutFactor);
}

// View Area released: the band's rectangle is logged and zoomed to. A
// press that drew no band (outside every plot, or no move) zooms nothing
// (0); else the zoom's result.
int AreaToolRelease(PlotWindow& window) {
  RubberBand& band = *window.rubberBand;
  const bool drawn = band.finished && band.plot >= 0;
  int left, bottom, right, top;
  window.GetBandRect(&left, &bottom, &right, &top);
  band.Cancel();
  PlotWindowData* w = window.windowData;
  if (!drawn || band.plot >= w->plotCount || !w->plots[band.plot]) return 0;
  const Plot& p = *w->plots[band.plot];
  LogWord("View Area\n");
  if (p.digitalMode == kPlotDigitalOnly || !p.yAxes[0]) {
    LogPoint(AxisDeviceToWorld(*p.xAxis, left), 0);
    LogPoint(AxisDeviceToWorld(*p.xAxis, right), 1);
  } else {
    LogPoint(AxisDeviceToWorld(*p.xAxis, left), AxisDeviceToWorld(*p.yAxes[0], bottom));
    LogPoint(AxisDeviceToWorld(*p.xAxis, right), AxisDeviceToWorld(*p.yAxes[0], top));
  }
  return PlotZoomArea(band.plot, left, bottom, right, top);
}

}  // namespace

void RubberBandMarksFor(int plotIndex) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot* p = w && plotIndex >= 0 && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  RubberBand* band = p && p->window ? p->window->rubberBand : nullptr;
  if (band && band->shown && band->plot == plotIndex) band->Draw();
}

bool PlotWindow::CursorsTakePress(int tool) const { return cursorMode != 0 && !frozen && tool == kToolNone; }

void PlotWindow::OnLeftButtonDown(int x, int y, unsigned flags) {
  if (creating || destroyed || !windowData || !BeginDraw(0, nullptr, nullptr)) return;
  TakeMousePoint(*windowData, x, y);
  g_plotMouse.buttonHeld = 1;
  const int background = canvas->SetTextBackground(kTextOpaque);
  const int mode = canvas->drawMode;
  const int tool = g_labelTool.toolCode;
  // Without scroll bars, a press on the first column of a digital part's
  // top or bottom row scrolls the rows by one (the plot's redraw puts a
  // finished band back), and that is all the press does.
  if (windowData->scrollBars == 9) {
    for (int i = 0; i < windowData->plotCount; ++i) {
      const Plot* p = windowData->plots[i];
      if (!p || !p->digital || p->digitalMode == kPlotAnalog) continue;
      if (DigitalScrollClick(i, g_plotMouse.deviceX, g_plotMouse.deviceY) != 0) {
        canvas->SetTextBackground(background);
        EndDraw(0);
        return;
      }
    }
  }
  // Both selections run; a click that changed either only selects, unless
  // a zoom tool is waiting for it.
  const int plotChanged = PlotSelectAtMouse();
  const int axisChanged = SelectYAxisAtMouse();
  if (!((plotChanged || axisChanged) && tool != kToolViewIn && tool != kToolViewOut && tool != kToolViewArea)) {
    canvas->SetDrawMode(kDrawInvert);
    const int mx = g_plotMouse.deviceX, my = g_plotMouse.deviceY;
    const bool shift = (flags & MK_SHIFT) != 0;
    int plot = -1, part = -1;
    hitPart = 2;
    const bool onPlot = PlotPartAtPoint(mx, my, &plot, &part) && part != kPartBetween;
    // With the cursors on and no tool, a press on a plot that shares
    // cursor 1's x variable puts cursor 1 at the mouse and drags it.
    if (onPlot && CursorsTakePress(tool) && CursorMousePress(mx, my, 0, plot)) {
      canvas->SetTextBackground(background);
      canvas->SetDrawMode(mode);
      EndDraw(0);
      return;
    }
    if (onPlot && plot == windowData->currentPlot) {
      hitPart = static_cast<std::int16_t>(part);
      const bool labelTools = tool == kToolNone || tool == kToolPointMark;
      if (part == kPartAnalog && labelTools) {
        LabelMouseDown(shift ? kPressShift : kPressPlain, mx, my);
        if (!shift) TraceSelectCommand(kTraceSelect, 1, mx, my, 0, 0, 0);
      } else if (part == kPartAnalog && tool == kToolViewArea)
        StartBand(mx, my);
      else if (part == kPartDigital && (labelTools || tool == kToolViewArea))
        StartBand(mx, my);
    } else {
      const int hit = TraceSelectCommand(shift ? kTraceShiftSelect : kTraceSelect, 1, mx, my, 0, 0, 0);
      // A trace picked by its legend name ends the label selection as a
      // click on empty space would; the figure tools wait for a click in
      // the plot instead.
      if (hit && !shift && (tool == kToolNone || tool == kToolPointMark)) {
        LabelMouseDown(kPressPlain, mx, my);
        LabelMouseUp(mx, my, kLabelColorSelected);
      }
      // Nothing picked (or a digital name): cursor 1 takes the trace whose
      // legend symbol or digital name lies under the mouse.
      if ((hit == 0 && CursorsTakePress(tool)) || (hit == 3 && cursorMode != 0)) CursorToMouse(mx, my, 0, 1);
    }
  }
  canvas->SetTextBackground(background);
  canvas->SetDrawMode(mode);
  EndDraw(0);
}

void PlotWindow::OnLeftButtonUp(int x, int y, unsigned) {
  if (creating || destroyed || !windowData || !BeginDraw(0, nullptr, nullptr)) return;
  TakeMousePoint(*windowData, x, y);
  if (cursors) cursors->cursors[0].active = 0;
  g_plotMouse.buttonHeld = 0;
  rubberBand->End(x, y);
  LabelMouseUp(g_plotMouse.deviceX, g_plotMouse.deviceY, kLabelColorSelected);
  const int tool = g_labelTool.toolCode;
  int zoomed = 0;
  if (IsPointTool(tool)) {
    SetPointerShape(kPointerWait);
    g_labelTool.toolCode = kToolNone;
    rubberBand->Cancel();
    zoomed = PointToolRelease(tool);
  } else if (tool == kToolViewArea) {
    SetPointerShape(kPointerWait);
    g_labelTool.toolCode = kToolNone;
    zoomed = AreaToolRelease(*this);
  }
  // A zoom or pan draws the whole window again (the zoom itself has put
  // the cursors on their new visible point ranges).
  if (zoomed) Invalidate();
  if (IsPointTool(tool) || tool == kToolViewArea) {
    Host().StatusLineSetText("");
    SetPointerShape(kPointerArrow);
  }
  g_plotMouse.cursorDrag[0] = 0;
  hitPart = 2;
  EndDraw(0);
}

void PlotWindow::OnRightButtonDown(int x, int y, unsigned) {
  if (creating || destroyed || !windowData || !BeginDraw(0, nullptr, nullptr)) return;
  TakeMousePoint(*windowData, x, y);
  if (CursorsTakePress(g_labelTool.toolCode)) {
    const int mode = canvas->drawMode;
    canvas->SetDrawMode(kDrawInvert);
    const int mx = g_plotMouse.deviceX, my = g_plotMouse.deviceY;
    int plot = -1, part = -1;
    if (PlotPartAtPoint(mx, my, &plot, &part) && part != kPartBetween)
      CursorMousePress(mx, my, 1, plot);
    else
      CursorToMouse(mx, my, 1, 1);
    canvas->SetDrawMode(mode);
  }
  EndDraw(0);
}

void PlotWindow::OnRightButtonUp(int, int, unsigned) {
  if (creating || destroyed || !windowData || !BeginDraw(0, nullptr, nullptr)) return;
  if (cursors) cursors->cursors[1].active = 0;
  g_plotMouse.buttonHeld = 0;
  GiveUpTool();
  g_plotMouse.cursorDrag[1] = 0;
  EndDraw(0);
}

void PlotWindow::GiveUpTool() {
  const int tool = g_labelTool.toolCode;
  PlotToolEnd();
  rubberBand->Abort();
  if (tool == kToolNone) return;
  g_labelTool.toolCode = kToolNone;
  Host().StatusLineSetText("");
  SetPointerShape(kPointerArrow);
}

int PlotWindow::ToolKeyDown(unsigned key) {
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  if ((key != VK_ESCAPE && !arrow) || creating || destroyed || !windowData) return 0;
  if (cursorMode != 0 && !frozen && g_labelTool.toolCode == kToolNone) return 0;
  if (key == VK_ESCAPE) {
    if (!BeginDraw(0, nullptr, nullptr)) return 0;
    GiveUpTool();
    EndDraw(0);
  }
  int x = 0, y = 0;
  GetCursorClientPos(&x, &y);
  POINT at{x + (key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0), y + (key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0)};
  ClientToScreen(hwnd, &at);
  SetCursorPos(at.x, at.y);
  return 1;
}

void PlotWindow::CenterPointer() {
  if (!windowData || windowData->currentPlot < 0 || windowData->currentPlot >= windowData->plotCount) return;
  const Plot* p = windowData->plots[windowData->currentPlot];
  if (!p || !p->xAxis || !p->yAxes[0] || p->digitalMode == kPlotDigitalOnly) return;
  const int deviceX = (p->xAxis->deviceStart + p->xAxis->deviceEnd) / 2;
  const int deviceY = (p->yAxes[0]->deviceStart + p->yAxes[0]->deviceEnd) / 2;
  POINT at{deviceX, windowData->device->height - 1 - deviceY};
  ClientToScreen(hwnd, &at);
  SetCursorPos(at.x, at.y);
}

void PlotWindow::OnMouseMove(int x, int y, unsigned) {
  if (creating || destroyed || !windowData || GetFocus() != hwnd) return;
  focusClick = 0;
  const int tool = g_labelTool.toolCode;
  const bool idleTool = tool == kToolNone || tool == kToolViewIn || tool == kToolViewOut || tool == kToolViewArea;
  if (!g_plotMouse.cursorDrag[0] && !g_plotMouse.cursorDrag[1] && !g_plotMouse.buttonHeld && idleTool) return;
  if (!BeginDraw(0, nullptr, nullptr)) return;
  TakeMousePoint(*windowData, x, y);
  const int mode = canvas->drawMode;
  canvas->SetDrawMode(kDrawInvert);
  LabelMouseMove(g_plotMouse.deviceX, g_plotMouse.deviceY);
  if (g_plotMouse.cursorDrag[0] || g_plotMouse.cursorDrag[1])
    CursorsFollowMouse(g_plotMouse.deviceX, g_plotMouse.deviceY);
  if (g_plotMouse.buttonHeld) BandMove(g_plotMouse.deviceX, g_plotMouse.deviceY);
  canvas->SetDrawMode(mode);
  EndDraw(0);
}

// --- the rubber band in device coordinates ------------------------------------------------

namespace {

// The window-coordinate limits of a band over plot p: its x axis's ends
// and its first y axis's ends, or its digital rows' for a band over them.
void BandLimits(const PlotWindowData& w, const Plot& p, bool overDigital, int* yHigh, int* yLow, int* xLow,
                int* xHigh) {
  const PlotDevice& d = *w.device;
  const PlotAxis* ya = overDigital && p.digital ? &p.digital->rowAxis : p.yAxes[0];
  *xLow = p.xAxis->deviceStart + d.originX;
  *xHigh = p.xAxis->deviceEnd + d.originX;
  *yHigh = ya ? d.originY + d.height - ya->deviceEnd - 1 : 0;
  *yLow = ya ? d.originY + d.height - ya->deviceStart - 1 : 0;
}

}  // namespace

void PlotWindow::StartBand(int x, int y) {
  const Plot* p = windowData->plots[windowData->currentPlot];
  if (!p || !p->xAxis) return;
  const bool overDigital = hitPart == 1 && p->digital;
  int yHigh, yLow, xLow, xHigh;
  BandLimits(*windowData, *p, overDigital, &yHigh, &yLow, &xLow, &xHigh);
  const PlotDevice& d = *windowData->device;
  rubberBand->Start(x + d.originX, d.originY + d.height - y - 1, overDigital ? 1 : 0, yHigh, yLow, xLow, xHigh);
}

void PlotWindow::BandMove(int x, int y) {
  const PlotDevice& d = *windowData->device;
  rubberBand->Move(x + d.originX, d.originY + d.height - y - 1);
}

void PlotWindow::BandEnd(int x, int y) {
  const PlotDevice& d = *windowData->device;
  rubberBand->End(x + d.originX, d.originY + d.height - y - 1);
}

void PlotWindow::BandBeginDrag(int x, int y) {
  const PlotDevice& d = *windowData->device;
  rubberBand->BeginDrag(x + d.originX, d.originY + d.height - y - 1);
}

void PlotWindow::GetBandRect(int* left, int* bottom, int* right, int* top) const {
  const PlotDevice& d = *windowData->device;
  rubberBand->GetRect(left, bottom, right, top);
  *left -= d.originX;
  *right -= d.originX;
  *bottom = d.originY + d.height - *bottom - 1;
  *top = d.originY + d.height - *top - 1;
}

void PlotWindow::RefreshRubberBand() {
  if (!rubberBand || !rubberBand->shown || !windowData) return;
  const int plot = rubberBand->plot;
  const Plot* p = plot >= 0 && plot < windowData->plotCount ? windowData->plots[plot] : nullptr;
  if (!p || !p->xAxis) return;
  int yHigh, yLow, xLow, xHigh;
  BandLimits(*windowData, *p, rubberBand->overDigital != 0, &yHigh, &yLow, &xLow, &xHigh);
  rubberBand->SetLimits(yHigh, yLow, xLow, xHigh);
}
