// The model editor's plot windows over the plot engine's window object.
#include "parts/view/plot_window.h"

#include <cstdint>
#include <strings.h>

#include "parts/library/device_mgr.h"
#include "parts/model/spec.h"
#include "parts/view/data_marks.h"
#include "parts/view/part_window.h"
#include "parts/view/parts_plot_host.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/size_handles.h"

namespace {

// The plots of records data freed, the last one first: the first plot's
// free deletes the window object that shows them. True when it did.
bool freeRecordsPlots(PlotWindowData* data) {
  PlotWindowData* before = g_plotCurrent.windowData;
  g_plotCurrent.windowData = data;
  const bool hadWindow = data->plotCount > 0 && data->plots[0] && data->plots[0]->window;
  for (int i = data->plotCount - 1; i >= 0; --i) {
    data->plotCount = i + 1;
    PlotFree(data->plots[i]);
    data->plots[i] = nullptr;
  }
  data->plotCount = 0;
  g_plotCurrent.windowData = before == data ? nullptr : before;
  return hadWindow;
}

ptPlotWindow* plotWindowAt(int index) {
  int i = 0;
  for (CPtrDListNode* item = g_plotWindowList.list.GetHead(); item; item = item->next, ++i)
    if (i == index) return static_cast<ptPlotWindow*>(static_cast<PlotWindow*>(item->data));
  return nullptr;
}

// The caption a window was titled with, without its letter prefix.
std::string titleOf(const PlotWindow* window) { return window && window->titleText ? window->titleText : ""; }

}  // namespace

ptPlotWindow::ptPlotWindow(HWND window) : PlotWindow(window, nullptr) {}

ptPlotWindow::~ptPlotWindow() {
  if (!destroyed) Destroy();
  // A window whose object goes first (its plots freed by their owner) is
  // closed with it; one being destroyed already has let go of the object.
  if (m_hwnd && IsWindow(m_hwnd) && fromWindow(m_hwnd) == this) {
    SetWindowLongPtr(m_hwnd, 0, 0);
    const HWND child = m_hwnd;
    m_hwnd = nullptr;
    SendMessage(GetParent(child), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
  }
}

int ptPlotWindow::registerPlotClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kPlotWindowClass, &wc)) return 1;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &wlWindow::mdiChildProc;
  wc.cbWndExtra = kWindowObjectBytes;
  wc.hIcon = LoadIcon(nullptr, "PlotWindow");
  wc.lpszClassName = kPlotWindowClass;
  return RegisterClass(&wc) != 0 ? 1 : 0;
}

ptPlotWindow* ptPlotWindow::make(HWND mdiClient, CDisplayOptions* options, int creationFlag) {
  if (!mdiClient || !registerPlotClass()) return nullptr;
  // Maximised as the first, when no plot window is active, when the active
  // one is maximised, or for a window made with the creation flag. The
  // active plot window is the one made current last (the list keeps the
  // order of activation), also while another child such as the part
  // window has the focus.
  const PlotWindow* active = g_plotWindowList.Head();
  const bool maximised = !active || !active->hwnd || IsZoomed(active->hwnd) || creationFlag;
  MDICREATESTRUCT create{kPlotWindowClass, "", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         WS_CLIPCHILDREN | (maximised ? WS_MAXIMIZE : 0u), 0};
  // The model editor's size bars: "SizeRectH" dragged up and down, with
  // the pointer "sizeh", and "SizeRectV" dragged left and right, "sizev".
  SizeHandleStyle bars;
  bars.rowClass = "SizeRectH";
  bars.columnClass = "SizeRectV";
  bars.rowPointer = kPointerSizeH;
  bars.columnPointer = kPointerSizeV;
  SetSizeHandleStyle(bars);
  const HWND child = reinterpret_cast<HWND>(SendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  if (!child) return nullptr;
  auto* window = new ptPlotWindow(child);
  window->attach(child);
  if (window->Create(options, creationFlag)) {
    ShowWindow(child, SW_SHOW);
    SetFocus(child);
  }
  return window;
}

void ptPlotWindow::lButtonDown(int x, int y, UINT keys) { OnLeftButtonDown(x, y, keys); }
void ptPlotWindow::rButtonDown(int x, int y, UINT keys) { OnRightButtonDown(x, y, keys); }
void ptPlotWindow::lButtonUp(int x, int y, UINT keys) { OnLeftButtonUp(x, y, keys); }
void ptPlotWindow::rButtonUp(int x, int y, UINT keys) { OnRightButtonUp(x, y, keys); }
void ptPlotWindow::mouseMove(int x, int y, UINT keys) { OnMouseMove(x, y, keys); }

void ptPlotWindow::keyDown(UINT key, LPARAM keyData) {
  if (creating || destroyed) return;
  MakeRecordsCurrent();
  const int repeat = (keyData & 0x40000000) != 0;
  const int shift = GetKeyState(VK_SHIFT) < 0;
  const int ctrl = GetKeyState(VK_CONTROL) < 0;
  // The cursors take the keys unless a mouse tool waits (the arrows then
  // move the pointer and Escape gives the tool up).
  if (cursorMode != 0 && !frozen && g_labelTool.toolCode == kToolNone && CursorKeyDown(key, shift, ctrl, repeat))
    return;
  ToolKeyDown(key);
}

void ptPlotWindow::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hwnd, &ps);
  const bool drawn = !creating && !destroyed && screenCanvas && !(canvas && canvas->hdc);
  Paint(dc);
  // The data sheet's points over the first plot when it is the current one.
  if (drawn && windowData && windowData->plotCount > 0 && windowData->currentPlot == 0 &&
      BeginDraw(0, nullptr, nullptr)) {
    PartsPlotHost* host = partsPlotHost();
    // The points of this window's own curve, whichever window is active.
    const std::string curve = traceTitleOfCaption(titleText ? titleText : "");
    drawSpecMarks(host && host->manager ? host->manager->currentDevice() : nullptr, curve.c_str());
    EndDraw(0);
  }
  EndPaint(m_hwnd, &ps);
}

void ptPlotWindow::size(int state, int& width, int& height) {
  if (state < 0) return;
  OnSize(0, width, height);
}

void ptPlotWindow::scroll(WPARAM codeAndPosition, HWND bar, int) {
  OnScroll(static_cast<int>(codeAndPosition & 0xFFFF), static_cast<int>((codeAndPosition >> 16) & 0xFFFF),
           GetDlgCtrlID(bar));
}

void ptPlotWindow::mdiActivate(HWND, HWND activated) {
  if (activated != m_hwnd) return;
  // The curve this window shows becomes the part's current one.
  if (PartsPlotHost* host = partsPlotHost(); host && host->manager)
    makePlotSpecCurrent(host->manager->currentDevice(), titleText);
  OnActivateView();
}

void ptPlotWindow::destroy() {
  // The window is going: no message reaches the object any more, which
  // the freeing of its plots deletes.
  SetWindowLongPtr(m_hwnd, 0, 0);
  m_hwnd = nullptr;
  PlotWindowData* data = ownedData;
  CursorState* cursorRecord = ownedCursors;
  ownedData = nullptr;
  ownedCursors = nullptr;
  Destroy();
  if (!data || !freeRecordsPlots(data)) delete this;
  delete data;
  delete cursorRecord;
  if (PlotWindow* head = g_plotWindowList.Head()) head->MakeRecordsCurrent();
}

void ptPlotWindow::getMinMaxInfo(MINMAXINFO* info) {
  int width = 0, height = 0;
  GetMinTrackSize(&width, &height);
  info->ptMinTrackSize.x = width;
  info->ptMinTrackSize.y = height;
}

// --- the list the model traces use -----------------------------------------------------

int ptPlotWindows::windowCount() const { return g_plotWindowList.Count(); }

std::string ptPlotWindows::caption(int index) const { return titleOf(plotWindowAt(index)); }

PlotWindowData* ptPlotWindows::records(int index) {
  ptPlotWindow* window = plotWindowAt(index);
  return window ? window->windowData : nullptr;
}

int ptPlotWindows::letter(int index) {
  const ptPlotWindow* window = plotWindowAt(index);
  return window && window->letter > 0 ? window->letter : 0;
}

void ptPlotWindows::setCaption(int index, const char* caption) {
  if (ptPlotWindow* window = plotWindowAt(index)) window->SetTitle(caption, 0);
}

void ptPlotWindows::activate(int index) {
  ptPlotWindow* window = plotWindowAt(index);
  if (!window) return;
  g_plotWindowList.MoveToHead(window);
  window->MakeRecordsCurrent();
  if (window->m_hwnd) {
    SendMessage(GetParent(window->m_hwnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window->m_hwnd), 0);
    SetFocus(window->m_hwnd);
  }
}

void ptPlotWindows::showDataPoints(int n, const double* x, const double* y) { setSpecMarks(n, x, y); }

void ptPlotWindows::rescaleAndRepaint() {
  PlotWindow* window = g_plotWindowList.Head();
  if (!window) return;
  window->Relayout();
  window->Invalidate();
}

int openPlotWindow(const char* caption) {
  const char* wanted = caption ? caption : "";
  ptPlotWindows windows;
  for (int i = 0; i < windows.windowCount(); ++i) {
    if (strcasecmp(windows.caption(i).c_str(), wanted) == 0) {
      windows.activate(i);
      return 1;
    }
  }
  auto* data = new PlotWindowData;
  auto* cursorRecord = new CursorState;
  data->maxTracesPerAxis = kMinTracesPerAxis;
  PlotWindowData* beforeData = g_plotCurrent.windowData;
  CursorState* beforeCursors = g_plotCurrent.cursors;
  g_plotCurrent.windowData = data;
  g_plotCurrent.cursors = cursorRecord;
  const int made = initDefaultPlot(wanted);
  auto* window = made ? static_cast<ptPlotWindow*>(data->plots[0]->window) : nullptr;
  if (!window) {
    g_plotCurrent.windowData = beforeData;
    g_plotCurrent.cursors = beforeCursors;
    delete data;
    delete cursorRecord;
    return 0;
  }
  window->ownedData = data;
  window->ownedCursors = cursorRecord;
  window->MakeRecordsCurrent();
  window->Relayout();
  window->Invalidate();
  return 1;
}

void closeAllPlotWindows() {
  while (ptPlotWindow* window = plotWindowAt(0)) {
    if (window->m_hwnd) {
      SendMessage(GetParent(window->m_hwnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window->m_hwnd), 0);
    } else {
      // A window without its MDI child frees its records itself.
      window->destroy();
    }
  }
}
