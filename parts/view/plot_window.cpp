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

// Ties the engine's window list to the model editor's MDI children. A window is addressed by its
// position in g_plotWindowList, which changes when one is activated or closed, so an index is good
// only until the next such call. openPlotWindow reuses a window with the wanted caption or builds
// new records, makes them current and lets initDefaultPlot fill them. Painting and activation
// fetch the part in hand through partsPlotHost and find the curve from the window's title. The
// downcast here relies on the list holding ptPlotWindow objects only.
ptPlotWindow* plotWindowAt(int index) {
  int i = 0;
  for (CPtrDListNode* item = g_plotWindowList.list.GetHead(); item; item = item->next, ++i)
    if (i == index) return static_cast<ptPlotWindow*>(static_cast<PlotWindow*>(item->data));
  return nullptr;
}

// The caption a window was titled with, without its letter prefix.
std::string titleOf(const PlotWindow* window) { return window && window->titleText ? window->titleText : ""; }

}  // namespace

ptPlotWindow::ptPlotWindow(HWND window) : wlPlotWindow(window) {}

int ptPlotWindow::registerPlotClass() { return registerPlotWindowClass(kPlotWindowClass); }

ptPlotWindow* ptPlotWindow::make(HWND mdiClient, CDisplayOptions* options, int creationFlag) {
  // The class must be registered before makeChild can create a window of it.
  if (!mdiClient || !registerPlotClass()) return nullptr;
  // The model editor's size bars: "SizeRectH" dragged up and down, with
  // the pointer "sizeh", and "SizeRectV" dragged left and right, "sizev".
  SizeHandleStyle bars;
  bars.rowClass = "SizeRectH";
  bars.columnClass = "SizeRectV";
  bars.rowPointer = kPointerSizeH;
  bars.columnPointer = kPointerSizeV;
  // The style is shared, not kept per window, so each call sets the same values again before the
  // window is created.
  SetSizeHandleStyle(bars);
  const HWND child = makeChild(mdiClient, kPlotWindowClass, creationFlag);
  // Nothing has been allocated yet, so there is nothing to free.
  if (!child) return nullptr;
  auto* window = new ptPlotWindow(child);
  createOn(window, child, options, creationFlag);
  return window;
}

void ptPlotWindow::paint() {
  // BeginPaint validates the update region and must be matched by EndPaint on every path, even
  // when nothing is drawn; otherwise Windows would keep sending WM_PAINT.
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hwnd, &ps);
  // Taken before Paint runs, so the marks depend on the state the painting started from: a live
  // window with a screen canvas and no canvas already holding a device context.
  const bool drawn = !creating && !destroyed && screenCanvas && !(canvas && canvas->hdc);
  Paint(dc);
  // The data sheet's points over the first plot when it is the current one.
  if (drawn && windowData && windowData->plotCount > 0 && windowData->currentPlot == 0 &&
      BeginDraw(0, nullptr, nullptr)) {
    PartsPlotHost* host = partsPlotHost();
    // The points of this window's own curve, whichever window is active.
    const std::string curve = traceTitleOfCaption(titleText ? titleText : "");
    // Without a host or manager the device passed is null, and a window without a title passes an
    // empty curve name.
    drawSpecMarks(host && host->manager ? host->manager->currentDevice() : nullptr, curve.c_str());
    // Reached only after BeginDraw succeeded, as it is the last condition tested, so the two calls
    // stay paired.
    EndDraw(0);
  }
  EndPaint(m_hwnd, &ps);
}

void ptPlotWindow::mdiActivate(HWND, HWND activated) {
  // Windows sends this message to the child losing activation as well as to the one gaining it;
  // only the latter goes on.
  if (activated != m_hwnd) return;
  // The curve this window shows becomes the part's current one.
  if (PartsPlotHost* host = partsPlotHost(); host && host->manager)
    makePlotSpecCurrent(host->manager->currentDevice(), titleText);
  OnActivateView();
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
  // 0 stands both for a window without a letter and for an index outside the list.
  return window && window->letter > 0 ? window->letter : 0;
}

void ptPlotWindows::setCaption(int index, const char* caption) {
  if (ptPlotWindow* window = plotWindowAt(index)) window->SetTitle(caption, 0);
}

void ptPlotWindows::activate(int index) {
  ptPlotWindow* window = plotWindowAt(index);
  if (!window) return;
  // This renumbers the list: activating index 2 makes it 0, and the former 0 and 1 become 1 and 2.
  g_plotWindowList.MoveToHead(window);
  // Done before the message below, because SendMessage runs mdiActivate before it returns, and
  // that handler should find this window's records current.
  window->MakeRecordsCurrent();
  if (window->m_hwnd) {
    // The parent of an MDI child is the MDI client, which is the window that handles
    // WM_MDIACTIVATE.
    SendMessage(GetParent(window->m_hwnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window->m_hwnd), 0);
    SetFocus(window->m_hwnd);
  }
}

void ptPlotWindows::showDataPoints(int n, const double* x, const double* y) { setSpecMarks(n, x, y); }

void ptPlotWindows::rescaleAndRepaint() {
  // Only the front window is laid out again; the others are left alone.
  PlotWindow* window = g_plotWindowList.Head();
  if (!window) return;
  window->Relayout();
  window->Invalidate();
}

int openPlotWindow(const char* caption) {
  const char* wanted = caption ? caption : "";
  ptPlotWindows windows;
  for (int i = 0; i < windows.windowCount(); ++i) {
    // Leaves the loop straight after activating, since the index no longer names the same window.
    if (strcasecmp(windows.caption(i).c_str(), wanted) == 0) {
      windows.activate(i);
      return 1;
    }
  }
  auto* data = new PlotWindowData;
  auto* cursorRecord = new CursorState;
  data->maxTracesPerAxis = kMinTracesPerAxis;
  // Kept so that a failed attempt can put the former records back.
  PlotWindowData* beforeData = g_plotCurrent.windowData;
  CursorState* beforeCursors = g_plotCurrent.cursors;
  g_plotCurrent.windowData = data;
  g_plotCurrent.cursors = cursorRecord;
  const int made = initDefaultPlot(wanted);
  // plots[0] is read only when initDefaultPlot reported success, and its window may still be null.
  auto* window = made ? static_cast<ptPlotWindow*>(data->plots[0]->window) : nullptr;
  if (!window) {
    // Restored before the deletes, so g_plotCurrent does not point at freed records.
    g_plotCurrent.windowData = beforeData;
    g_plotCurrent.cursors = beforeCursors;
    delete data;
    delete cursorRecord;
    return 0;
  }
  // From here the window owns both records, and this function must not delete them.
  window->ownedData = data;
  window->ownedCursors = cursorRecord;
  window->MakeRecordsCurrent();
  window->Relayout();
  window->Invalidate();
  return 1;
}

void closeAllPlotWindows() {
  // Takes index 0 each time because closing a window moves the rest up; a rising counter would
  // skip every second one. The loop ends only if both branches take the window off the list.
  while (ptPlotWindow* window = plotWindowAt(0)) {
    if (window->m_hwnd) {
      // The client is asked to destroy its child, so that it can keep its own record of the active
      // child right.
      SendMessage(GetParent(window->m_hwnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window->m_hwnd), 0);
    } else {
      // A window without its MDI child frees its records itself.
      window->destroy();
    }
  }
}
