// The symbol view's zoom and pan commands. A command that needs a point or
// an area from the user leaves the context in a waiting mode; the symbol
// edit mode's zoom action completes it at the click.
#include <algorithm>
#include <cmath>

#include "schematic/library/symbol.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr int kModeZoomIn = 25;
constexpr int kModeZoomOut = 26;
constexpr int kModeZoomArea = 27;
constexpr int kModePan = 29;

constexpr int kPromptZoomIn = 28423;
constexpr int kPromptZoomOut = 28424;
constexpr int kPromptZoomArea = 28425;
constexpr int kPromptPan = 28438;

// The context waits for a point or an area: the mode, the crosshair and the
// prompt.
void Wait(CSymEditContext* context, int mode, int prompt) {
  context->mode = mode;
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  if (context->window) context->window->SetStatusPromptId(prompt);
}

void Redraw(CSymEditContext* context) {
  if (context->window) context->window->RepaintWindow();
}

int ZoomStep(CSymEditContext* context, int repeat, int waitMode, int prompt, int percent) {
  if (!context) return 0;
  if (context->mode == CSymEditContext::kModeSelect && repeat == 0) {
    Wait(context, waitMode, prompt);
    if (context->window) context->window->UpdateScrollBars();
    return 0;
  }
  // Repeated in selection mode the zoom stays about the last centre.
  if (repeat == 0 || context->mode != CSymEditContext::kModeSelect) {
    CSchPoint pointer;
    if (context->window && context->window->GetPointerPagePoint(&pointer)) context->zoomCentre = pointer;
  }
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  context->PushViewHistory();
  const CSchPoint centre = context->zoomCentre;
  device->Zoom(percent, &centre);
  context->zoomFactor = device->GetZoom();
  Redraw(context);
  return 0;
}

// The fit of one axis: the low end moved out by half the share left over,
// the high end so that the extent fills the share.
int FitHigh(int low, int high, double f) {
  const int d = high - low;
  const int newLow = low - static_cast<int>(std::trunc(f * d * 0.5));
  return static_cast<int>(std::trunc(d / (1.0 - f) + newLow));
}

}  // namespace

int CSymEditCommands::ZoomIn(CSymEditContext* context, int repeat) {
  return ZoomStep(context, repeat, kModeZoomIn, kPromptZoomIn, g_symZoomDelta.m_value);
}

int CSymEditCommands::ZoomOut(CSymEditContext* context, int repeat) {
  return ZoomStep(context, repeat, kModeZoomOut, kPromptZoomOut, -g_symZoomDelta.m_value);
}

int CSymEditCommands::ZoomArea(CSymEditContext* context) {
  if (!context) return 0;
  CSymbolSelection& selection = context->selection;
  if (!selection.IsBoxShown()) {
    Wait(context, kModeZoomArea, kPromptZoomArea);
    return 0;
  }
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  context->PushViewHistory();
  // The frame is kept in symbol coordinates.
  CSchRect frame = selection.GetBox();
  frame.Offset(context->margin.x, context->margin.y);
  device->ZoomToRect(&frame);
  Redraw(context);
  return 0;
}

int CSymEditCommands::ZoomPrevious(CSymEditContext* context) {
  if (!context) return 0;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  context->PopViewHistory();
  context->zoomFactor = device->GetZoom();
  Redraw(context);
  return 0;
}

int CSymEditCommands::ZoomEntireSymbol(CSymEditContext* context) {
  if (!context) return 0;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const int width = context->symbol ? context->symbol->GetWidth() : 0;
  const int height = context->symbol ? context->symbol->GetHeight() : 0;
  context->PushViewHistory();
  const CSchRect area(0, 0, width + context->margin.x + 10, height + context->margin.y + 20);
  device->ZoomToRect(&area);
  Redraw(context);
  return 0;
}

int CSymEditCommands::ZoomFit(CSymEditContext* context) {
  if (!context) return 0;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  context->PushViewHistory();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (CSymbol* symbol = context->symbol) {
    symbol->GetGraphicsBounds(&x0, &y0, &x1, &y1, true);
    // The origin and the symbol's box are always in view.
    x0 = std::min(x0, 0);
    y0 = std::min(y0, 0);
    x1 = std::max(x1, symbol->GetWidth());
    y1 = std::max(y1, symbol->GetHeight());
  }
  const int percent = std::clamp(g_viewFitPercent.m_value, 50, 100);
  const double f = 1.0 - std::sqrt(percent * 0.01);
  const CSchRect area(0, 0, FitHigh(x0, x1, f) + context->margin.x, FitHigh(y0, y1, f) + context->margin.y);
  device->ZoomToRect(&area);
  Redraw(context);
  return 0;
}

int CSymEditCommands::PanNewCenter(CSymEditContext* context) {
  if (context) Wait(context, kModePan, kPromptPan);
  return 0;
}
