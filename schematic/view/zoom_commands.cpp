// The zoom and pan commands, fitting and bringing the selection into view.
#include "schematic/view/zoom_commands.h"

#include <cmath>

#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The modes a zoom or pan command waits in.
constexpr int kModeZoomIn = 13;
constexpr int kModeZoomOut = 14;
constexpr int kModeZoomArea = 15;
constexpr int kModePan = 17;

constexpr int kPromptZoomIn = 29001;
constexpr int kPromptZoomOut = 29002;
constexpr int kPromptZoomArea = 29003;
constexpr int kPromptPan = 29110;

// The context's window made current for the life of the object, so that
// the view history and the drawing use its device.
class CurrentWindow {
 public:
  // Without a context or window both pointers stay null and device() gives null, which the
  // commands test before they go on.
  explicit CurrentWindow(CPageEditContext* context)
      : m_window(context ? context->window : nullptr), m_previous(m_window ? m_window->MakeCurrent() : nullptr) {}
  ~CurrentWindow() {
    // Restores the earlier window on every way out of a command, early returns included; nothing
    // is done when this window was current already.
    if (m_window && m_previous != m_window) CEditWindow::MakeCurrent(m_previous);
  }
  CurrentWindow(const CurrentWindow&) = delete;
  CurrentWindow& operator=(const CurrentWindow&) = delete;
  CEditWindow* window() const { return m_window; }
  COutputDevice* device() const { return m_window ? m_window->GetOutputDevice() : nullptr; }

 private:
  // Must stay declared before m_previous, whose initializer reads it.
  CEditWindow* m_window;
  CEditWindow* m_previous;
};

// A command that waits for a point or an area: the mode, the crosshair and
// the prompt.
void Wait(CPageEditContext* context, int mode, int prompt) {
  context->mode = mode;
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  if (context->window) context->window->ShowPromptId(prompt);
}

// What every command does after the view changed: the page is made ready
// for the new zoom and the window marked for repainting with the pointer
// hidden.
void Finish(CPageEditContext* context, CEditWindow* window, COutputDevice* device) {
  {
    CHiddenPointer hidden;
    // Runs after the device has its new zoom, since the text extents are worked out for it.
    if (context->currentPage) context->currentPage->RecomputeTextExtents();
    window->Invalidate();
  }
  window->UpdateScrollBars();
  context->zoom = device->GetZoom();
}

// Halves are cut to whole units: a rectangle from (0, 0) to (101, 50) has its centre at (50, 25).
CSchPoint Centre(const CSchRect& r) { return CSchPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

}  // namespace

int ZoomInOut(CPageEditContext* context, bool in, int immediate, int repeat) {
  if (!context) return 0;
  const int mode = context->mode;
  // A busy tool's mode is not among these, so its zoom goes ahead at once and leaves context->mode
  // alone.
  if (!immediate && (mode == kEditModeSelect || mode == kModeZoomIn || mode == kModeZoomOut ||
                     mode == kModeZoomArea || mode == kModePan)) {
    Wait(context, in ? kModeZoomIn : kModeZoomOut, in ? kPromptZoomIn : kPromptZoomOut);
    if (context->window) context->window->UpdateScrollBars();
    return 0;
  }
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 0;
  // This also holds for an immediate zoom given while a zoom or pan point is awaited.
  if (mode != kEditModeSelect) {
    // A tool is busy: the zoom is about where the pointer is.
    int x = 0, y = 0;
    current.window()->GetCursorClientPos(&x, &y);
    // A pointer left of or above the client area counts as being on its edge. The conversion must
    // come before the zoom, because it uses the present view.
    CSchPoint point(x < 0 ? 0 : x, y < 0 ? 0 : y);
    device->DeviceToLogical(&point);
    context->viewCentre = point;
  }
  // The sign carries the direction: with a setting of 20, zooming in passes 20 and zooming out
  // -20.
  const int result = ZoomAboutPoint(context, in ? g_zoomDelta.m_value : -g_zoomDelta.m_value, context->viewCentre);
  if (repeat && g_autoRpt.m_value && context->currentPage) context->currentPage->ReleaseWorkSet();
  return result;
}

int ZoomAboutPoint(CPageEditContext* context, int percent, const CSchPoint& point) {
  if (!context) return 0;
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 0;
  // A copy, because ZoomInOut passes context->viewCentre itself by reference and that member is
  // written below.
  const CSchPoint centre = point;
  // Pushed before the device changes, so that ZoomPrevious can return to the view now on screen.
  context->PushViewHistory();
  device->Zoom(percent, &centre);
  context->viewCentre = centre;
  Finish(context, current.window(), device);
  return 0;
}

int ZoomArea(CPageEditContext* context) {
  if (!context) return 0;
  if (!context->selection.boxShown) {
    Wait(context, kModeZoomArea, kPromptZoomArea);
    return 0;
  }
  return ZoomToSelectionArea(context);
}

int ZoomToSelectionArea(CPageEditContext* context) {
  if (!context) return 0;
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 0;
  CSelection& selection = context->selection;
  context->PushViewHistory();
  if (!selection.boxShown) {
    Finish(context, current.window(), device);
    return 0;
  }
  // Copied, because Clear() empties the selection while the area is still needed for the view
  // centre.
  CSchRect area = selection.box;
  area.Normalize();
  device->ZoomToRect(&area);
  selection.Clear();
  Finish(context, current.window(), device);
  context->viewCentre = Centre(area);
  return 0;
}

int ZoomPrevious(CPageEditContext* context) {
  if (!context) return 0;
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 0;
  context->PopViewHistory();
  if (context->currentPage) context->currentPage->RecomputeTextExtents();
  current.window()->UpdateScrollBars();
  // The popped view brings its own zoom; the context's copy has to follow it.
  context->zoom = device->GetZoom();
  return 0;
}

int ZoomEntirePage(CPageEditContext* context) {
  if (!context || !context->currentPage) return 0;
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 0;
  int width = 0, height = 0, letter = 'A';
  // The size letter found here picks the border settings below.
  context->currentPage->GetSizeExtent(&width, &height, &letter, nullptr);
  current.window()->ToPageUnits(&width, &height);
  CSchRect page(0, 0, width, height);
  int style = 0, mx = 0, my = 0;
  CBorderSettings::GetForSize(letter, &style, nullptr, nullptr, nullptr, &mx, &my, nullptr, nullptr, nullptr,
                              nullptr);
  if (style == 1 && GetDisplayMap().GetItem(DE_PAGEBOUNDARY).IsVisible()) {
    current.window()->ToPageUnits(&mx, &my);
    // The margins lie outside the page on all four sides: a width of 1000 with mx of 50 is shown
    // from -50 to 1050.
    page = CSchRect(-mx, -my, width + mx, height + my);
  }
  context->PushViewHistory();
  device->ZoomToRect(&page);
  Finish(context, current.window(), device);
  return 0;
}

int PanNewCentre(CPageEditContext* context) {
  if (context) Wait(context, kModePan, kPromptPan);
  return 0;
}

int FitView(CPageEditContext* context, int quiet) {
  if (!context || !context->window || !IsWindow(context->window->hwnd) ||
      !IsWindowVisible(context->window->hwnd))
    return 1;
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 1;
  int left = 0, top = 0, right = 0, bottom = 0;
  // GetExtent answers nonzero when the page has no extent to give; a missing page is treated the
  // same way.
  const bool empty = !context->currentPage || context->currentPage->GetExtent(&left, &top, &right, &bottom) != 0;
  if (empty) {
    device->SetZoomValue(context->zoom);
    const CSchPoint origin(0, 0);
    // A percentage of 0 keeps the zoom just set and only moves the view to the origin.
    device->Zoom(0, &origin);
    context->viewCentre = origin;
  } else {
    // The drawing takes p percent of the new rectangle's area: each side
    // grows by the factor 1 / (1 - f) with f = 1 - sqrt(p / 100), the
    // drawing in the middle, never left of or above the origin.
    int percent = g_viewFitPercent.m_value;
    // The limits keep f between 0 and about 0.3, so the division by 1 - f below is always defined.
    if (percent < 50) percent = 50;
    if (percent > 100) percent = 100;
    const double f = 1.0 - std::sqrt(percent / 100.0);
    // At 81 percent f is 0.1. A side from 1000 to 1905 has d = 905: the low end moves back 45 to
    // 955, and the new length 1005 puts the high end at 1960. A low end below 0 is set to 0 and
    // the length kept, so the rectangle shifts instead of shrinking.
    auto fit = [f](int lo, int hi, int* newLo, int* newHi) {
      const int d = hi - lo;
      int l = lo - static_cast<int>(d * f * 0.5);
      if (l < 0) l = 0;
      *newLo = l;
      *newHi = l + static_cast<int>(d / (1.0 - f));
    };
    CSchRect area;
    fit(left, right, &area.left, &area.right);
    fit(top, bottom, &area.top, &area.bottom);
    context->PushViewHistory();
    device->ZoomToRect(&area);
    context->viewCentre = Centre(area);
  }
  if (context->currentPage) context->currentPage->RecomputeTextExtents();
  current.window()->UpdateScrollBars();
  // A quiet fit also leaves context->zoom at its former value.
  if (!quiet) {
    current.window()->Invalidate();
    context->zoom = device->GetZoom();
  }
  return 0;
}

int BringSelectionIntoView(CPageEditContext* context) {
  if (!context || !context->window || context->selection.objects.GetCount() == 0) return 0;
  CurrentWindow current(context);
  COutputDevice* device = current.device();
  if (!device) return 0;
  CSchRect bounds;
  // The extent is computed afresh before it is asked for, since the objects may have moved.
  context->selection.ComputeExtent();
  if (!context->selection.GetSelectionExtent(&bounds)) return 0;
  bounds.Normalize();
  CSchPoint origin, extent;
  device->GetView(&origin, &extent);
  // Testing two opposite corners is enough: the bounds are normalized and the view is a rectangle.
  auto inView = [&](int x, int y) {
    return x >= origin.x && x <= origin.x + extent.x && y >= origin.y && y <= origin.y + extent.y;
  };
  // Nothing moves here, so no view goes into the history.
  if (inView(bounds.left, bounds.top) && inView(bounds.right, bounds.bottom)) {
    current.window()->Invalidate();
    return 0;
  }
  context->PushViewHistory();
  // A selection exactly as large as the view still fits and is only panned to.
  if (bounds.right - bounds.left > extent.x || bounds.bottom - bounds.top > extent.y) {
    device->ZoomToRect(&bounds);
    if (context->currentPage) context->currentPage->RecomputeTextExtents();
    context->viewCentre = Centre(bounds);
  } else {
    const CSchPoint centre = Centre(bounds);
    device->Zoom(0, &centre);
  }
  current.window()->Invalidate();
  current.window()->UpdateScrollBars();
  context->zoom = device->GetZoom();
  return 0;
}
