// The edit window: the current window, mouse input turned into editing
// events, grid snapping, units, scroll bars and scrolling, painting and the
// status-bar prompts.
#include "schematic/app/edit_window.h"

#include <cstdlib>

#include "platform/controls/controls.h"
#include "platform/framework/frame.h"
#include "platform/framework/view.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/view/hier_node.h"
#include "schematic/library/symbol.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/window_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_mode.h"

namespace {

// What all edit windows share: only one of them has the mouse at a time.
struct SharedMouseState {
  CSchPoint press;                  // window pixels of the last left (or shift + right) press
  bool doubleClickPending = false;  // the next left release ends a double click
  bool swallowRightUp = false;      // the next right release follows a right double click
  unsigned flags = 0;               // key-state flags of the last mouse message
};
SharedMouseState g_mouse;

CEditWindow* g_current = nullptr;
CEditWindow::PageControllerMaker g_pageControllerMaker = nullptr;

// The grid a size of 0 or less stands for.
constexpr int kDefaultGrid = 10;
// Pointer moves closer than this to the press point, on both axes, are no
// drag yet (pixels).
constexpr int kDragThreshold = 2;

// A window coordinate of a mouse message: a 16-bit value with bit 15 set
// (a point left of or above the window) counts as 0.
int WindowCoordinate(int v) {
  const int word = v & 0xFFFF;
  return (word & 0x8000) ? 0 : word;
}

// The nearest multiple of grid to |v|, with v's sign.
int RoundToGrid(int v, int grid) {
  const int r = (std::abs(v) + grid / 2) / grid * grid;
  return v < 0 ? -r : r;
}

// n * 100 / d as a percentage 0..100: the integer part, plus 1 when the
// fraction is more than one half.
int ScrollPercent(long long n, long long d) {
  const long long scaled = n * 100;
  long long q = scaled / d;
  const long long r = scaled % d;
  if (r != 0 && (r > 0) == (d > 0) && 2 * (r < 0 ? -r : r) > (d < 0 ? -d : d)) ++q;
  if (q < 0) return 0;
  if (q > 100) return 100;
  return static_cast<int>(q);
}

// A step of percent of size, at least 1 in magnitude.
int StepOf(int percent, int size) {
  const int step = percent * size / 100;
  return step == 0 ? 1 : std::abs(step);
}

CAutoPan* AutoPanOfProgram() {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->GetAutoPan() : nullptr;
}

}  // namespace

// ---- the device window ----

CDeviceWindow::CDeviceWindow(int mode, HWND window, CView* view)
    : CDeviceWindow(mode, window, view, new CWindowDevice(window)) {}

CDeviceWindow::CDeviceWindow(int mode, HWND window, CView* view, COutputDevice* device)
    : CWndHandler(window, view), m_mode(mode), m_device(device) {
  if (window) SetFocus(window);
}

CDeviceWindow::~CDeviceWindow() {
  if (GetCurrentOutputDevice() == m_device) SetCurrentOutputDevice(nullptr);
  delete m_device;
}

int CDeviceWindow::OnTimer(std::uintptr_t timerId) {
  CAutoPan* pan = AutoPanOfProgram();
  return pan ? pan->Step(timerId) : -1;
}

int CDeviceWindow::Close() {
  // Only a schematic view's frame goes with its window; the symbol editor
  // closes its own.
  auto* view = static_cast<CView*>(this->view);
  if (m_mode != kEditWindowSchematicPage || !view) return 0;
  CFrameWnd* frame = view->GetParentFrame();
  if (!frame) return 0;
  frame->DestroyWindow();
  return 1;
}

// ---- the edit window ----

CEditWindow::CEditWindow(int mode, HWND window, CView* view, navigation::CHierNode* node)
    : CDeviceWindow(mode, window, view), m_view(view) {
  Init(node);
}

CEditWindow::CEditWindow(int mode, HWND window, CView* view, navigation::CHierNode* node, COutputDevice* device)
    : CDeviceWindow(mode, window, view, device), m_view(view) {
  Init(node);
}

void CEditWindow::Init(navigation::CHierNode* node) {
  CDrevnaApp* app = CDrevnaApp::Get();
  m_statusBar = app ? app->GetStatusBar() : nullptr;
  SetHierNode(node);
}

CEditWindow::~CEditWindow() {
  // The node belongs to the application's window tree: it is released
  // there, and kept while another window stands on it or below it.
  if (CDrevnaApp* app = CDrevnaApp::Get())
    app->ReleaseWindowNode(this);
  else if (m_hierNode && m_hierNode->window == this)
    m_hierNode->window = nullptr;
  m_hierNode = nullptr;
  delete m_controller;
  delete m_symbolContext;
  if (g_current == this) g_current = nullptr;
}

CEditWindow* CEditWindow::MakeCurrent() {
  if (m_device) SetCurrentOutputDevice(m_device);
  CDisplayMap& map = GetDisplayMap();
  const bool symbol = m_mode == kEditWindowSymbol;
  map.m_hiddenPinDisplay = symbol ? g_symedHiddenPinDisplay.m_value : g_schHiddenPinDisplay.m_value;
  map.m_hiddenPinPrint = symbol ? g_symedHiddenPinPrint.m_value : g_schHiddenPinPrint.m_value;
  map.m_hiddenPinsChanged = 1;
  const int grid = symbol ? g_symGridSize.m_value : g_schGridSize.m_value;
  if (g_gridSize.m_value != grid) {
    g_gridSize.m_value = grid;
    g_gridSize.m_changed = 1;
  }
  CEditWindow* previous = g_current;
  g_current = this;
  return previous;
}

CEditWindow* CEditWindow::MakeCurrent(CEditWindow* window) {
  if (window) return window->MakeCurrent();
  CEditWindow* previous = g_current;
  g_current = nullptr;
  return previous;
}

CEditWindow* CEditWindow::GetCurrent() { return g_current; }

void CEditWindow::SetController(CEditController* controller) {
  if (controller != m_controller) delete m_controller;
  m_controller = controller;
}

CPageEditContext* CEditWindow::GetPageContext() const {
  if (m_mode != kEditWindowSchematicPage || !m_controller) return nullptr;
  return dynamic_cast<CPageEditContext*>(m_controller->GetContext());
}

CPageEditContext* CEditWindow::GetToolContext() const {
  return m_controller ? dynamic_cast<CPageEditContext*>(m_controller->GetContext()) : nullptr;
}

void CEditWindow::SetSymbolContext(CSymEditContext* context) {
  if (context != m_symbolContext) delete m_symbolContext;
  m_symbolContext = context;
}

void CEditWindow::SetHierNode(navigation::CHierNode* node) {
  m_hierNode = node;
  if (node) node->window = this;
}

CEditWindow::PageControllerMaker CEditWindow::SetPageControllerMaker(PageControllerMaker maker) {
  PageControllerMaker previous = g_pageControllerMaker;
  g_pageControllerMaker = maker;
  return previous;
}

int CEditWindow::NewContext() {
  if (!g_pageControllerMaker) return 1;
  // The document's view keeps the context it shows: it lets go of it
  // before the context is deleted, and takes the new one when shown it.
  if (CPageEditContext* old = GetPageContext())
    if (CEditDocument* document = GetDocument()) document->TakeBackContext(old);
  SetController(g_pageControllerMaker(this));
  return GetPageContext() ? 0 : 1;
}

// ---- drawing ----

void CEditWindow::BeginDrawing() {
  if (m_device) m_device->BeginDocument(1, nullptr, nullptr);
}

void CEditWindow::EndDrawing() {
  if (m_device) m_device->EndDocument(1, 0);
}

void CEditWindow::Paint(HDC dc) {
  COutputDevice* previousDevice = GetCurrentOutputDevice();
  CEditWindow* previous = m_device ? MakeCurrent() : g_current;
  if (m_device) {
    // The paint's rectangle is what the context's clip box holds.
    PAINTSTRUCT paint{};
    paint.hdc = dc;
    if (dc) GetClipBox(dc, &paint.rcPaint);
    CSchRect rect;
    if (m_device->BeginDocument(0, &rect, dc ? &paint : nullptr)) {
      if (m_controller) {
        if (m_firstPaint) {
          m_device->PaintBackgroundOnDC(nullptr, rect);
          m_firstPaint = 0;
        }
        m_controller->Paint(&rect);
      } else {
        m_device->EraseBackground(nullptr);
      }
      m_device->EndDocument(0, 0);
    }
  }
  if (previous && previous != this && IsWindow(previous->hwnd)) previous->MakeCurrent();
  SetCurrentOutputDevice(previousDevice);
}

void CEditWindow::OnSize(int code, int, int) { RefreshExtents(code); }

void CEditWindow::RefreshExtents(int code) {
  if (!m_controller) return;
  CEditWindow* previous = MakeCurrent();
  BeginDrawing();
  // The client size decides only how much of the page shows; the extent
  // follows from the base extent and the zoom.
  if ((code == 0 || code == 1) && m_device) m_device->Zoom(0, nullptr);
  EndDrawing();
  MakeCurrent(previous);
}

// ---- snapping and units ----

bool CEditWindow::SnapsToGrid() const {
  CEditContext* context = m_controller ? m_controller->GetContext() : nullptr;
  return context && context->IsStayOnGrid();
}

void CEditWindow::Snap(CSchPoint* point, const CSchPoint* reference, int grid) const {
  const int g = grid > 0 ? grid : kDefaultGrid;
  if (!reference) {
    point->x = RoundToGrid(point->x, g);
    point->y = RoundToGrid(point->y, g);
    return;
  }
  // The point goes onto the horizontal or vertical line through the
  // reference, along the axis it moved more on; the reference's own
  // coordinate is kept as it is, whatever side of 0 the point lies on.
  const int dx = std::abs(reference->x - point->x), dy = std::abs(reference->y - point->y);
  if (dy > dx) {
    point->x = reference->x;
    point->y = RoundToGrid(point->y, g);
  } else {
    point->x = RoundToGrid(point->x, g);
    point->y = reference->y;
  }
}

void CEditWindow::SnapToGrid(CSchPoint* point, const CSchPoint* reference) const {
  CEditContext* context = m_controller ? m_controller->GetContext() : nullptr;
  if (point && context && context->IsStayOnGrid()) Snap(point, reference, g_gridSize.m_value);
}

void CEditWindow::SnapToTextGrid(CSchPoint* point, const CSchPoint* reference) const {
  CEditContext* context = m_controller ? m_controller->GetContext() : nullptr;
  if (point && context && context->IsTextStayOnGrid()) Snap(point, reference, g_textGridSize.m_value);
}

int CEditWindow::GetHiddenSnap() const {
  CEditContext* context = m_controller ? m_controller->GetContext() : nullptr;
  return context ? context->IsSnapToGrid() : 0;
}

int CEditWindow::SetUnits(int metric, int scale) {
  m_metric = metric ? 1 : 0;
  // Every conversion divides by the scale: one of 0 or less stands for
  // the default.
  m_scale = scale > 0 ? scale : 10;
  if (COutputDevice* device = GetCurrentOutputDevice()) {
    device->SetUnits(m_metric ? 'm' : 'i', m_scale);
    int width = 0, height = 0;
    device->GetPageSize(&width, &height);
    const long long divisor = static_cast<long long>(m_scale) * (m_metric ? 250 : 254);
    device->SetBaseExtent(static_cast<int>(m_pageFactor * static_cast<long long>(width) * 1000 / divisor),
                          static_cast<int>(m_pageFactor * static_cast<long long>(height) * 1000 / divisor));
  }
  return 0;
}

void CEditWindow::ToDisplayUnits(const CSchPoint& point, int* x, int* y) const {
  if (x) *x = DisplayValue(m_metric, m_scale, point.x);
  if (y) *y = DisplayValue(m_metric, m_scale, point.y);
}

int CEditWindow::DisplayValue(int metric, int scale, int value) {
  if (metric) return scale * value * 25 / 10;
  return scale == 10 ? value : scale * value / 10;
}

void CEditWindow::ToPageUnits(int* x, int* y) const {
  auto convert = [this](int v) { return m_metric ? m_pageFactor * v * 4 / m_scale : m_pageFactor * v / m_scale; };
  if (x) *x = convert(*x);
  if (y) *y = convert(*y);
}

// ---- scroll bars and scrolling ----

void CEditWindow::UpdateScrollBars() {
  CSchPoint origin, size;
  if (m_device) m_device->GetView(&origin, &size);
  int width = 0, height = 0, marginX = 0, marginY = 0;
  CEditContext* context = m_controller ? m_controller->GetContext() : nullptr;
  if (context) context->GetExtent(&width, &height, &marginX, &marginY);
  if (auto* page = dynamic_cast<CPageEditContext*>(context))
    page->viewCentre = CSchPoint(origin.x + size.x / 2, origin.y + size.y / 2);
  int horizontal = 100, vertical = 100;
  if (width != 0 && height != 0) {
    horizontal = ScrollPercent(static_cast<long long>(marginX) + origin.x, width);
    vertical = ScrollPercent(static_cast<long long>(marginY) + origin.y, height);
  }
  SetScrollPos(hwnd, SB_HORZ, horizontal, TRUE);
  SetScrollPos(hwnd, SB_VERT, vertical, TRUE);
}

int CEditWindow::ScrollShift(int code, int position, int origin, int size, int extent, int margin) const {
  CEditContext* context = m_controller->GetContext();
  const int fine = context ? context->GetFinePanStep() : 10;
  const int coarse = context ? context->GetCoarsePanStep() : 75;
  switch (code) {
    case SB_LINEUP: return -StepOf(fine, size);
    case SB_LINEDOWN: return StepOf(fine, size);
    case SB_PAGEUP: return -StepOf(coarse, size);
    case SB_PAGEDOWN: return StepOf(coarse, size);
    case SB_THUMBPOSITION: return position * extent / 100 - origin - margin;
    case SB_TOP: return -origin;
    case SB_BOTTOM: return extent - origin;
    default: return 0;  // thumb tracking, end of scroll, none
  }
}

void CEditWindow::OnHScroll(int code, int position) { Scroll(code, position, -1, 0, false); }

void CEditWindow::OnVScroll(int code, int position) { Scroll(-1, 0, code, position, false); }

void CEditWindow::AutoScroll(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition) {
  Scroll(horizontalCode, horizontalPosition, verticalCode, verticalPosition, true);
}

void CEditWindow::Scroll(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition,
                         bool automatic) {
  if (!m_controller || !m_device) return;
  CEditWindow* previous = MakeCurrent();
  BeginDrawing();
  m_controller->FinishTextEntry();
  CSchPoint origin, size;
  m_device->GetView(&origin, &size);
  int width = 0, height = 0, marginX = 0, marginY = 0;
  CEditContext* context = m_controller->GetContext();
  if (context) context->GetExtent(&width, &height, &marginX, &marginY);
  const int dx = ScrollShift(horizontalCode, horizontalPosition, origin.x, size.x, width, marginX);
  const int dy = ScrollShift(verticalCode, verticalPosition, origin.y, size.y, height, marginY);
  CAutoPan* pan = AutoPanOfProgram();
  const bool panning = automatic && pan && pan->IsOutsideStep();
  bool scroll = dx != 0 || dy != 0;
  if (automatic && scroll) {
    // Forward steps stop once the view's far edge reaches the extent,
    // unless the edge auto-pan drives them.
    const bool inside = (dx == 0 || origin.x + size.x < width) && (dy == 0 || origin.y + size.y < height);
    scroll = dx < 0 || dy < 0 || panning || inside;
  }
  if (scroll) {
    CSchPoint pointer;
    if (panning) {
      GetCursorClientPos(&pointer.x, &pointer.y);
      m_device->DeviceToLogical(&pointer);
    }
    if (context) context->PushViewHistory();
    m_device->Scroll(dx, dy);
    UpdateScrollBars();
    if (panning) {
      // The pointer keeps its place on the page.
      m_device->LogicalToDevice(&pointer);
      SetCursorClientPos(pointer.x, pointer.y);
    }
  }
  EndDrawing();
  if (automatic) {
    // The tool follows the pointer to where the page now lies under it.
    int x = 0, y = 0;
    GetCursorClientPos(&x, &y);
    OnMouseMove(x, y, g_mouse.flags);
  }
  MakeCurrent(previous);
}

int CEditWindow::UpdateCaption() { return m_controller ? m_controller->UpdateCaption() : 0; }

void CEditWindow::ShowPromptId(int stringId) {
  if (g_prompt.m_value && m_statusBar) m_statusBar->SetPromptId(static_cast<UINT>(stringId));
}

void CEditWindow::ShowPrompt(const char* text) {
  if (g_prompt.m_value && m_statusBar) m_statusBar->SetPrompt(text);
}

void CEditWindow::ClearPrompt() {
  if (g_prompt.m_value && m_statusBar) m_statusBar->SetPrompt("");
}

int CEditWindow::RunViewCommand(int argument) {
  if (auto* view = dynamic_cast<CEditView*>(m_view)) view->SetLastCommand(argument);
  return 1;
}

// ---- mouse and keys ----

unsigned CEditWindow::GetMouseFlags() { return g_mouse.flags; }

CSchPoint CEditWindow::PagePoint(int x, int y) const {
  CSchPoint point(WindowCoordinate(x), WindowCoordinate(y));
  if (m_device) m_device->DeviceToLogical(&point);
  return point;
}

void CEditWindow::SendEvent(int event, int x, int y, unsigned flags, bool setCursor) {
  BeginDrawing();
  CSchPoint point = PagePoint(x, y);
  g_mouse.flags = flags;
  if (setCursor) {
    if (CEditContext* context = m_controller->GetContext()) context->cursor = point;
  }
  m_controller->HandleEvent(event, &point);
  EndDrawing();
}

void CEditWindow::OnLeftButtonDown(int x, int y, unsigned flags) {
  if (!m_controller) return;
  BeginDrawing();
  const CSchPoint point = PagePoint(x, y);
  EndDrawing();
  g_mouse.flags = flags;
  if (CEditContext* context = m_controller->GetContext()) context->cursor = point;
  g_mouse.press = CSchPoint(WindowCoordinate(x), WindowCoordinate(y));
  g_mouse.doubleClickPending = false;
  if (m_leftButtons == 0 && m_rightButtons == 0) SetCapture(hwnd);
  ++m_leftButtons;
}

void CEditWindow::OnLButtonDblClk(int, int, unsigned) {
  if (!m_controller) return;
  g_mouse.doubleClickPending = true;
  m_leftButtons = 1;
}

void CEditWindow::OnLeftButtonUp(int x, int y, unsigned flags) {
  if (!m_controller) return;
  if (m_leftButtons == 0) {
    g_mouse.doubleClickPending = false;
    return;
  }
  CEditWindow* previous = MakeCurrent();
  if (g_mouse.doubleClickPending) {
    g_mouse.doubleClickPending = false;
    m_leftButtons = 0;
    SendEvent(EDIT_EVENT_DOUBLE_CLICK, x, y, flags);
  } else {
    ReleaseCapture();
    m_leftButtons = 0;
    CEditContext* context = m_controller->GetContext();
    CAutoPan* pan = AutoPanOfProgram();
    if (pan && context && context->IsAutoPan()) pan->Track(this, WindowCoordinate(x), WindowCoordinate(y), 0, 0);
    SendEvent((flags & MK_SHIFT) ? EDIT_EVENT_SHIFT_CLICK : EDIT_EVENT_CLICK, x, y, flags);
  }
  ReleaseCursorClip();
  MakeCurrent(previous);
}

void CEditWindow::OnRightButtonDown(int x, int y, unsigned flags) {
  if (!m_controller) return;
  if (flags & MK_SHIFT) {
    g_mouse.press = CSchPoint(WindowCoordinate(x), WindowCoordinate(y));
    CEditWindow* previous = MakeCurrent();
    SendEvent(EDIT_EVENT_SHIFT_RIGHT_DOWN, x, y, flags, true);
    MakeCurrent(previous);
  }
  ++m_rightButtons;
  g_mouse.swallowRightUp = false;
}

void CEditWindow::OnRButtonDblClk(int, int, unsigned) {
  if (!m_controller) return;
  g_mouse.swallowRightUp = true;
}

void CEditWindow::OnRightButtonUp(int x, int y, unsigned flags) {
  if (!m_controller) return;
  if (g_mouse.swallowRightUp) {
    g_mouse.swallowRightUp = false;
    return;
  }
  m_rightButtons = 0;
  CEditWindow* previous = MakeCurrent();
  SendEvent((flags & MK_SHIFT) ? EDIT_EVENT_SHIFT_RIGHT_UP : EDIT_EVENT_CANCEL, x, y, flags);
  MakeCurrent(previous);
}

void CEditWindow::OnMouseMove(int x, int y, unsigned flags) {
  if (!m_controller) return;
  g_mouse.doubleClickPending = false;
  CEditWindow* previous = MakeCurrent();
  const int px = WindowCoordinate(x), py = WindowCoordinate(y);
  const bool leftHeld = m_leftButtons > 0;
  const bool rightHeld = m_rightButtons > 0 && (flags & MK_SHIFT);
  CEditContext* context = m_controller->GetContext();
  CAutoPan* pan = AutoPanOfProgram();
  if (pan && context && context->IsAutoPan()) pan->Track(this, px, py, leftHeld || m_rightButtons > 0, 0);
  int event = EDIT_EVENT_MOVE;
  if (leftHeld || rightHeld) {
    if (std::abs(px - g_mouse.press.x) < kDragThreshold && std::abs(py - g_mouse.press.y) < kDragThreshold) {
      MakeCurrent(previous);
      return;
    }
    event = leftHeld ? EDIT_EVENT_DRAG : EDIT_EVENT_SHIFT_RIGHT_DRAG;
  }
  SendEvent(event, x, y, flags);
  ShowCursorPosition(x, y);
  MakeCurrent(previous);
}

void CEditWindow::ShowCursorPosition(int x, int y) {
  // The pointer position pane is switched off with cursorxyOn.
  if (!m_statusBar || !g_cursorXYOn.m_value) return;
  BeginDrawing();
  const CSchPoint point = PagePoint(x, y);
  EndDrawing();
  int dx = 0, dy = 0;
  ToDisplayUnits(point, &dx, &dy);
  m_statusBar->SetCoordinates(dx, dy);
}

void CEditWindow::OnKeyDown(int virtualKey, unsigned) { ProcessKey(virtualKey); }

void CEditWindow::TakeMouseMessage(void (CEditWindow::*handler)(int, int, unsigned), WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<int>(lParam & 0xFFFF), y = static_cast<int>((lParam >> 16) & 0xFFFF);
  (this->*handler)(x, y, static_cast<unsigned>(wParam));
}

void CEditWindow::TakeScrollMessage(bool vertical, WPARAM wParam) {
  constexpr int kEndScroll = 8;
  const int code = static_cast<int>(wParam & 0xFFFF), position = static_cast<int>((wParam >> 16) & 0xFFFF);
  if (code == kEndScroll) return;
  if (vertical)
    OnVScroll(code, position);
  else
    OnHScroll(code, position);
}

void CEditWindow::ProcessKey(int virtualKey) {
  if (!m_controller) return;
  CEditWindow* previous = MakeCurrent();
  BeginDrawing();
  m_controller->OnKey(virtualKey);
  EndDrawing();
  MakeCurrent(previous);
}

int CEditWindow::EndPageEdit() {
  if (CPageEditContext* context = GetPageContext()) context->Clear();
  return 0;
}

// ---- the symbol state kept in navigation nodes ----

CSymbolWindowState::CSymbolWindowState(CEditWindow* window) {
  // The symbol window's controller holds its editing context.
  auto* mode = window ? dynamic_cast<CSymEditMode*>(window->GetController()) : nullptr;
  CSymEditContext* context = mode ? mode->GetSymContext() : nullptr;
  if (!context && window) context = window->GetSymbolContext();
  if (!context) return;
  if (context->symbol && context->symbol->GetName()) symbolName = context->symbol->GetName();
  libraryPath = context->symbolLibraryPath;
}
CSymbolWindowState::CSymbolWindowState(const CSymbolWindowState& other)
    : symbolName(other.symbolName), libraryPath(other.libraryPath), viewX(other.viewX), viewY(other.viewY) {}
CSymbolWindowState::~CSymbolWindowState() = default;
