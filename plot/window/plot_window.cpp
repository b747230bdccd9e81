// The plot window's canvases and current records.
#include "plot/window/plot_window.h"

#include <algorithm>

#include "platform/window/window.h"

#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"

namespace {

constexpr double kMarkUnitPerMm = 0.11538461538461539;

// One saved current set: drawing passes do not nest.
struct SavedCurrentSet {
  PlotWindowData* windowData = nullptr;
  CursorState* cursors = nullptr;
  void* context = nullptr;
};
SavedCurrentSet g_saved;

}  // namespace

PlotWindow::PlotWindow(HWND window, void* owningView) : hwnd(window), view(owningView) {}

PlotWindow::~PlotWindow() {
  destroyed = 1;
  if (printCanvas && printCanvas != screenCanvas) delete printCanvas;
  delete screenCanvas;
  canvas = printCanvas = screenCanvas = nullptr;
  // The view that is going frees its plots through its own records.
  MakeRecordsCurrent();
}

void PlotWindow::MakeRecordsCurrent() {
  if (!windowData) return;
  g_plotCurrent.windowData = windowData;
  g_plotCurrent.cursors = cursors;
  if (g_plotCurrent.viewerContextSlot) *g_plotCurrent.viewerContextSlot = context;
}

int PlotWindow::Create(CDisplayOptions* displayOptions, int noLetter) {
  (void)noLetter;
  RECT r{};
  GetWindowRect(hwnd, &r);
  windowWidth = r.right - r.left;
  windowHeight = r.bottom - r.top;
  auto* made = new PlotCanvas(1, hwnd, displayOptions->screen, nullptr, nullptr, 1);
  if (!made->ok()) {
    delete made;
    creationFailed = 1;
    return 0;
  }
  screenCanvas = canvas = made;
  GetClientRect(hwnd, &r);
  clientWidth = r.right - r.left;
  clientHeight = r.bottom - r.top;
  context = g_plotCurrent.viewerContextSlot ? *g_plotCurrent.viewerContextSlot : nullptr;
  windowData = g_plotCurrent.windowData;
  cursors = g_plotCurrent.cursors;
  options = displayOptions;
  if (windowData) {
    windowData->device->width = clientWidth;
    windowData->device->height = clientHeight;
    TakeDeviceFromCanvas();
  }
  options->ApplyToWindow();
  creating = 0;
  return 1;
}

void PlotWindow::TakeDeviceFromCanvas() {
  if (!windowData || !canvas) return;
  PlotDevice& d = *windowData->device;
  double xPerMm = canvas->horzSize > 0 ? static_cast<double>(canvas->horzRes) / canvas->horzSize : 96 / 25.4;
  double yPerMm = canvas->vertSize > 0 ? static_cast<double>(canvas->vertRes) / canvas->vertSize : 96 / 25.4;
  d.xPixelsPerInch = xPerMm * 25.4;
  d.yPixelsPerInch = yPerMm * 25.4;
  windowData->markUnit = xPerMm * kMarkUnitPerMm;
  const PlotColorSet& set = canvas->isPrint ? options->printer : options->screen;
  int colors = canvas->colors->colorCount - 1;
  colors = std::min(colors, set.numTraceColors.m_value + 1);
  d.colorCount = std::max(colors, 1);
  d.charWidth = canvas->font->charWidth;
  d.charHeight = canvas->font->charHeight;
  d.deviceClass = canvas->deviceClass;
}

int PlotWindow::BeginDraw(int mode, const PlotPrintInfo* print, const PlotFontSpec* printFont) {
  g_saved.windowData = g_plotCurrent.windowData;
  g_saved.cursors = g_plotCurrent.cursors;
  g_saved.context = g_plotCurrent.viewerContextSlot ? *g_plotCurrent.viewerContextSlot : nullptr;
  MakeRecordsCurrent();
  if (mode != 1) {
    if (canvas) canvas->BeginPaint(nullptr);
    return 1;
  }
  int lineWidth = windowData ? windowData->printerLineWidth : 1;
  auto* made = new PlotCanvas(0, hwnd, options->printer, print, printFont, lineWidth);
  if (!made->ok()) {
    delete made;
    return 0;
  }
  if (printCanvas) savedPrintCanvas = printCanvas;
  savedCanvas = canvas;
  printCanvas = canvas = made;
  TakeDeviceFromCanvas();
  return 1;
}

void PlotWindow::EndDraw(int mode) {
  if (mode == 1) {
    delete printCanvas;
    printCanvas = savedPrintCanvas;
    savedPrintCanvas = nullptr;
    canvas = printCanvas ? savedCanvas : screenCanvas;
    if (!printCanvas) savedCanvas = nullptr;
    TakeDeviceFromCanvas();
  } else if (canvas) {
    canvas->EndPaint(0);
  }
  g_plotCurrent.windowData = g_saved.windowData;
  g_plotCurrent.cursors = g_saved.cursors;
  if (g_plotCurrent.viewerContextSlot) *g_plotCurrent.viewerContextSlot = g_saved.context;
}

int PlotWindow::FindTraceColor(const char* name, PlotRgb value) const {
  return options ? options->FindTraceColor(name, value) : -1;
}
