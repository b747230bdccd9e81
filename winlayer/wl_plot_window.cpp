// The plot engine's window object as an MDI child of the window layer.
#include "winlayer/wl_plot_window.h"

#include "platform/resources/resgdi.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"

bool freePlotWindowRecords(PlotWindowData* data) {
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

wlPlotWindow::wlPlotWindow(HWND window) : PlotWindow(window, nullptr) {}

wlPlotWindow::~wlPlotWindow() {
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

int wlPlotWindow::registerPlotWindowClass(const char* className) {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, className, &wc)) return 1;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &wlWindow::mdiChildProc;
  wc.cbWndExtra = kWindowObjectBytes;
  wc.hIcon = LoadIcon(nullptr, "PlotWindow");
  wc.lpszClassName = className;
  return RegisterClass(&wc) != 0 ? 1 : 0;
}

HWND wlPlotWindow::makeChild(HWND mdiClient, const char* className, int creationFlag) {
  if (!mdiClient) return nullptr;
  // The active plot window is the one made current last (the list keeps
  // the order of activation), also while another child has the focus.
  const PlotWindow* active = g_plotWindowList.Head();
  const bool maximised = !active || !active->hwnd || IsZoomed(active->hwnd) || creationFlag;
  MDICREATESTRUCT create{className, "", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         WS_CLIPCHILDREN | (maximised ? WS_MAXIMIZE : 0u), 0};
  return reinterpret_cast<HWND>(SendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

void wlPlotWindow::createOn(wlPlotWindow* window, HWND child, CDisplayOptions* options, int creationFlag) {
  window->attach(child);
  if (window->Create(options, creationFlag)) {
    ShowWindow(child, SW_SHOW);
    SetFocus(child);
  }
}

void wlPlotWindow::lButtonDown(int x, int y, UINT keys) { OnLeftButtonDown(x, y, keys); }
void wlPlotWindow::rButtonDown(int x, int y, UINT keys) { OnRightButtonDown(x, y, keys); }
void wlPlotWindow::lButtonUp(int x, int y, UINT keys) { OnLeftButtonUp(x, y, keys); }
void wlPlotWindow::rButtonUp(int x, int y, UINT keys) { OnRightButtonUp(x, y, keys); }
void wlPlotWindow::mouseMove(int x, int y, UINT keys) { OnMouseMove(x, y, keys); }

void wlPlotWindow::keyDown(UINT key, LPARAM keyData) {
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

void wlPlotWindow::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hwnd, &ps);
  Paint(dc);
  EndPaint(m_hwnd, &ps);
}

void wlPlotWindow::size(int state, int& width, int& height) {
  if (state < 0) return;
  OnSize(0, width, height);
}

void wlPlotWindow::scroll(WPARAM codeAndPosition, HWND bar, int) {
  OnScroll(static_cast<int>(codeAndPosition & 0xFFFF), static_cast<int>((codeAndPosition >> 16) & 0xFFFF),
           GetDlgCtrlID(bar));
}

void wlPlotWindow::mdiActivate(HWND, HWND activated) {
  if (activated == m_hwnd) OnActivateView();
}

void wlPlotWindow::destroy() {
  // The window is going: no message reaches the object any more, which
  // the freeing of its plots deletes.
  SetWindowLongPtr(m_hwnd, 0, 0);
  m_hwnd = nullptr;
  PlotWindowData* data = ownedData;
  CursorState* cursorRecord = ownedCursors;
  ownedData = nullptr;
  ownedCursors = nullptr;
  Destroy();
  if (!data || !freePlotWindowRecords(data)) delete this;
  delete data;
  delete cursorRecord;
  if (PlotWindow* head = g_plotWindowList.Head()) head->MakeRecordsCurrent();
}

void wlPlotWindow::getMinMaxInfo(MINMAXINFO* info) {
  int width = 0, height = 0;
  GetMinTrackSize(&width, &height);
  info->ptMinTrackSize.x = width;
  info->ptMinTrackSize.y = height;
}
