// The plot window: creation and destruction, letters and titles, the
// current set and its save slot, drawing passes, paint, relayout,
// activation, palette and the message pane.
#include "plot/window/plot_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

#include "plot/commands/command_file.h"
#include "plot/model/axis_layout.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/rubber_band.h"
#include "plot/window/window_layout.h"

// Binds one view's records (plot window data, cursor state, viewer context) to the global current
// set that the plot engine works on. Create remembers the set current at that moment; paint,
// layout, scrolling and drawing passes then save the global set, put the window's own in, work and
// restore. The canvas member names the canvas in use: normally the screen canvas, during a print
// pass the print canvas, and the device metrics are taken again when it changes. The shared window
// list and counters settle which window is current and whether titles carry a letter.
static_assert(kPlotSlots == kMaxPlots, "one scroll object per plot slot");

namespace {

constexpr double kMarkUnitPerMm = 0.11538461538461539;
constexpr int kSizeMinimized = 1;  // WM_SIZE type of a minimised window

// One saved current set: drawing passes do not nest.
struct SavedCurrentSet {
  PlotWindowData* windowData = nullptr;
  CursorState* cursors = nullptr;
  void* context = nullptr;
};
SavedCurrentSet g_saved;

// There is one slot, so a second save before the restore would lose the first set. Without a
// viewer context slot a null context is saved, and the restore then skips it.
void SaveCurrentSet() {
  g_saved.windowData = g_plotCurrent.windowData;
  g_saved.cursors = g_plotCurrent.cursors;
  g_saved.context = g_plotCurrent.viewerContextSlot ? *g_plotCurrent.viewerContextSlot : nullptr;
}

}  // namespace

void PlotWindowLetterText(int n, char* buffer) {
  if (n <= 0) {
    buffer[0] = '\0';
  } else if (n <= 26) {
    buffer[0] = static_cast<char>('A' + n - 1);
    buffer[1] = '\0';
  } else {
    // Two letters count on from Z: 28 gives (1 / 26, 27 % 26) = (0, 1), "AB"; 53 gives (1, 0),
    // "BA". The last pair, "ZZ", is 702.
    buffer[0] = static_cast<char>('A' + (n - 27) / 26);
    buffer[1] = static_cast<char>('A' + (n - 1) % 26);
    buffer[2] = '\0';
  }
}

PlotWindow::PlotWindow(HWND window, void* owningView) : CWndHandler(window, owningView) {}

PlotWindow::~PlotWindow() {
  if (!destroyed) Destroy();
}

void PlotWindow::MakeRecordsCurrent() {
  // A window that got no records leaves the global set as it is.
  if (!windowData) return;
  g_plotCurrent.windowData = windowData;
  g_plotCurrent.cursors = cursors;
  if (g_plotCurrent.viewerContextSlot) *g_plotCurrent.viewerContextSlot = context;
}

void PlotWindow::RestoreSavedSet() {
  g_plotCurrent.windowData = g_saved.windowData;
  g_plotCurrent.cursors = g_saved.cursors;
  if (g_plotCurrent.viewerContextSlot) *g_plotCurrent.viewerContextSlot = g_saved.context;
}

int PlotWindow::Create(CDisplayOptions* displayOptions, int noLetter) {
  rubberBand = new RubberBand(this);
  PlotWindowCounters& counters = g_plotWindowCounters;
  // Counted before anything can fail; Destroy, run by the destructor at the latest, takes the
  // count back after a failed creation too.
  ++counters.windowCount;
  // A letter set aside for reuse serves one window and does not advance nextLetter.
  if (counters.reuseLetter) {
    letter = static_cast<std::int16_t>(counters.reusedLetter);
    counters.reuseLetter = 0;
  } else if (noLetter) {
    letter = -1;
  } else {
    letter = static_cast<std::int16_t>(counters.nextLetter++);
  }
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
  // The view's records must already be current when Create is called, since these are the ones the
  // window keeps for its whole life.
  context = g_plotCurrent.viewerContextSlot ? *g_plotCurrent.viewerContextSlot : nullptr;
  windowData = g_plotCurrent.windowData;
  cursors = g_plotCurrent.cursors;
  options = displayOptions;
  if (windowData) {
    windowData->device->width = clientWidth;
    windowData->device->height = clientHeight;
    // Needs both canvas and options, which is why they are stored first.
    TakeDeviceFromCanvas();
  }
  // Comes after the canvas because the corner squares take its background brush. On failure the
  // canvas stays with the window until Destroy.
  if (!AddScrollObject(windowData ? windowData->currentPlot : 0)) {
    creationFailed = 1;
    return 0;
  }
  SetFocus(hwnd);
  options->ApplyToWindow();
  g_plotWindowList.AddHead(this);
  // The second window makes letter prefixes appear, so the first one's caption is rebuilt. The new
  // window was just added at the head, which makes the next entry the other one.
  if (counters.windowCount == 2 && g_plotWindowList.Count() == 2) {
    PlotWindow* other = static_cast<PlotWindow*>(g_plotWindowList.list.GetHead()->next->data);
    other->SetTitle(other->titleText, 0);
  }
  if (PlotWindow* head = g_plotWindowList.Head()) head->MakeRecordsCurrent();
  // Until here Paint, OnSize and OnScroll do nothing, so messages arriving during creation do not
  // meet a half-built window.
  creating = 0;
  hitPart = 2;
  return 1;
}

void PlotWindow::Destroy() {
  // Set first, so that events arriving during the teardown are ignored and the destructor does not
  // run it a second time.
  destroyed = 1;
  --g_plotWindowCounters.windowCount;
  std::free(titleText);
  titleText = nullptr;
  delete rubberBand;
  rubberBand = nullptr;
  // The test keeps a canvas held by both pointers from being deleted twice.
  if (printCanvas && printCanvas != screenCanvas) delete printCanvas;
  delete screenCanvas;
  canvas = printCanvas = screenCanvas = savedCanvas = savedPrintCanvas = nullptr;
  g_plotWindowList.Remove(this);
  for (int i = 0; i < kPlotSlots; ++i) ReleaseScrollObject(i);
  delete messagePane;
  messagePane = nullptr;
  // With one window left its caption loses the letter prefix, which depends on the window count
  // lowered above.
  if (g_plotWindowList.Count() == 1) {
    PlotWindow* last = g_plotWindowList.Head();
    last->MakeRecordsCurrent();
    last->SetTitle(last->titleText, 0);
  }
  // The view that is going frees its plots through its own records.
  MakeRecordsCurrent();
}

void PlotWindow::TakeDeviceFromCanvas() {
  if (!windowData || !canvas) return;
  PlotDevice& d = *windowData->device;
  // Pixels per millimetre, or 96 per inch when the canvas reports no physical size. 1920 pixels
  // over 508 mm give 3.78 per mm, which is 96 per inch.
  double xPerMm = canvas->horzSize > 0 ? static_cast<double>(canvas->horzRes) / canvas->horzSize : 96 / 25.4;
  double yPerMm = canvas->vertSize > 0 ? static_cast<double>(canvas->vertRes) / canvas->vertSize : 96 / 25.4;
  d.xPixelsPerInch = xPerMm * 25.4;
  d.yPixelsPerInch = yPerMm * 25.4;
  windowData->markUnit = xPerMm * kMarkUnitPerMm;
  const PlotColorSet& set = canvas->isPrint ? options->printer : options->screen;
  int colors = canvas->colors->colorCount - 1;
  // With 16 canvas colours and 12 trace colours this is min(15, 13) = 13; the next line keeps at
  // least 1.
  colors = std::min(colors, set.numTraceColors.m_value + 1);
  d.colorCount = std::max(colors, 1);
  d.charWidth = canvas->font->charWidth;
  d.charHeight = canvas->font->charHeight;
  d.deviceClass = canvas->deviceClass;
}

PlotCanvas* PlotWindow::MakePrintCanvas(const PlotPrintInfo* print, const PlotFontSpec* printFont) {
  // Without a live printer context the canvas would fall back on the
  // window's own context and print onto the screen.
  if (!print || !print->dc || GetDeviceCaps(PrintMeasureDc(print), HORZRES) <= 0) return nullptr;
  int lineWidth = windowData ? windowData->printerLineWidth : 1;
  auto* made = new PlotCanvas(0, hwnd, options->printer, print, printFont, lineWidth);
  if (made->ok()) return made;
  delete made;
  return nullptr;
}

int PlotWindow::BeginDraw(int mode, const PlotPrintInfo* print, const PlotFontSpec* printFont) {
  SaveCurrentSet();
  MakeRecordsCurrent();
  if (mode != 1) {
    if (canvas) canvas->BeginPaint(nullptr);
    return 1;
  }
  PlotCanvas* made = MakePrintCanvas(print, printFont);
  // A failed pass leaves this window's records current; its caller draws
  // nothing of it and calls no EndDraw.
  if (!made) return 0;
  if (printCanvas) savedPrintCanvas = printCanvas;
  // Taken before canvas is overwritten, so that EndDraw can return to it when an outer print
  // canvas was in use.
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
    // The device has to follow the canvas back, or the screen would be drawn with the printer's
    // resolution and character cell.
    TakeDeviceFromCanvas();
  } else if (canvas) {
    canvas->EndPaint(0);
  }
  RestoreSavedSet();
}

void PlotWindow::Paint(HDC dc) {
  if (creating || destroyed || !screenCanvas) return;
  // Leaving early also spares the single save slot, which still holds the set the running pass has
  // to restore.
  if (canvas && canvas->hdc) {
    // A print pass runs: the screen only takes the paint level.
    screenCanvas->BeginPaint(dc);
    screenCanvas->EndPaint(1);
    return;
  }
  SaveCurrentSet();
  HCURSOR previousPointer = SetCursor(LoadSystemCursor(IDC_WAIT));
  MakeRecordsCurrent();
  PlotCanvas* previousCanvas = canvas;
  canvas = screenCanvas;
  screenCanvas->BeginPaint(dc);
  if (g_plotWindowCounters.viewerStarted) PlotRedrawAll();
  screenCanvas->EndPaint(1);
  canvas = previousCanvas;
  RestoreSavedSet();
  needsRepaint = 0;
  SetCursor(previousPointer);
}

void PlotWindow::OnSize(int sizeType, int width, int height) {
  if (sizeType == kSizeMinimized || creating || destroyed) return;
  clientWidth = width;
  clientHeight = height;
  RECT r{};
  GetWindowRect(hwnd, &r);
  windowWidth = r.right - r.left;
  windowHeight = r.bottom - r.top;
  // The pane is fitted before Relayout, which subtracts the pane's height from the plot area.
  if (messagePane) messagePane->FitToOwner();
  Relayout();
  Invalidate();
}

void PlotWindow::Relayout() {
  if (!windowData) return;
  SaveCurrentSet();
  MakeRecordsCurrent();
  PlotDevice& d = *windowData->device;
  d.width = clientWidth;
  // A client height of 600 with a pane of 40 leaves 560 for the plots.
  d.height = clientHeight - (messagePane ? messagePane->Height() : 0);
  d.originX = d.originY = 0;
  layoutDone = 0;
  TakeDeviceFromCanvas();
  // The layout and the group's relayout ask each trace's range more than once.
  const TraceRangesOnce rangesOnce;
  PlotWindowLayout();
  if (windowData->plotCount > 0) {
    int first = 0, last = 0;
    PlotGetGroup(windowData->currentPlot, &first, &last);
    PlotRelayoutRange(first, first);
  }
  layoutDone = 1;
  // Runs after the layout, because a shown band reads its limits from the plot's new geometry.
  RefreshRubberBand();
  RestoreSavedSet();
}

void PlotWindow::MakeCurrent() {
  if (destroyed) return;
  Host().SetActivePlotWindow(this);
  // Before the viewer has started, the window is only recorded as active; list order and current
  // records stay untouched.
  if (!g_plotWindowCounters.viewerStarted) return;
  g_plotWindowList.MoveToHead(this);
  MakeRecordsCurrent();
}

void PlotWindow::OnActivateView() {
  if (destroyed) return;
  if (g_plotWindowCounters.viewerStarted) {
    g_plotWindowList.MoveToHead(this);
    MakeRecordsCurrent();
  }
  focusClick = 1;
  if (g_playback.commandLog) {
    char text[4];
    // A window without a letter (-1) yields an empty text, so the second line of the log entry is
    // blank.
    PlotWindowLetterText(letter, text);
    g_playback.commandLog->Printf("Window Select_PlotWindow\n%s\n", text);
  }
}

int PlotWindow::OnMouseActivate(int hit) {
  // The flag serves one click: the first one in the client area after activation is eaten, so it
  // does not also select or drag something. Clicks on the frame or caption still go through.
  if (focusClick) {
    focusClick = 0;
    return hit == kHitClient ? kMouseActivateAndEat : kMouseActivate;
  }
  if (GetFocus() == hwnd || IsIconic(hwnd)) return kMouseActivate;
  return kMouseActivateAndEat;
}

int PlotWindow::RealizeScreenPalette() {
  if (!screenCanvas || !screenCanvas->colors || !screenCanvas->colors->palette) return 0;
  HDC dc = GetDC(hwnd);
  HPALETTE old = SelectPalette(dc, screenCanvas->colors->palette, FALSE);
  const UINT changed = ::RealizePalette(dc);
  // The old palette goes back before the DC is released, so the canvas's palette does not stay
  // selected in it.
  SelectPalette(dc, old, FALSE);
  ReleaseDC(hwnd, dc);
  return static_cast<int>(changed);
}

int PlotWindow::OnPaletteChanged() {
  // The count is signed here: a failed realisation (GDI_ERROR) becomes -1 and causes no repaint,
  // just like 0 changed entries.
  if (RealizeScreenPalette() > 0) Invalidate();
  return 1;
}

void PlotWindow::RealizePalette() {
  // Colours that changed only update the pixels already drawn: the
  // palette-relative pixels take the new entries without a repaint.
  RealizeScreenPalette();
}

void PlotWindow::OnScroll(int code, int position, int controlId) {
  if (code < 0 || code > 7 || creating || destroyed || controlId < 0) return;
  // Control id 35 belongs to slot 3, and 35 % 11 = 2 is that slot's digital bar.
  const int slot = controlId / kScrollIdsPerPlot;
  if (slot >= kPlotSlots || !scrollObjects[slot]) return;
  SaveCurrentSet();
  MakeRecordsCurrent();
  scrollObjects[slot]->OnScroll(code, position, controlId);
  RestoreSavedSet();
}

int PlotWindow::AddScrollObject(int plotIndex) {
  if (plotIndex < 0 || plotIndex >= kPlotSlots) return 0;
  // Asking again for a slot that has its object succeeds without making a second one.
  if (scrollObjects[plotIndex]) return 1;
  HBRUSH brush = screenCanvas && screenCanvas->colors ? screenCanvas->colors->backgroundBrush : nullptr;
  scrollObjects[plotIndex] = PlotScrollBars::Make(this, plotIndex, brush);
  return scrollObjects[plotIndex] ? 1 : 0;
}

void PlotWindow::ReleaseScrollObject(int plotIndex) {
  if (plotIndex < 0 || plotIndex >= kPlotSlots || !scrollObjects[plotIndex]) return;
  delete scrollObjects[plotIndex];
  scrollObjects[plotIndex] = nullptr;
}

int PlotWindow::CursorsRelease() {
  // Off without drawing: the window's read-out entry goes with them.
  if (cursorsDrawn && windowData && cursors) CursorCommand(2, 0);
  return 0;
}

void PlotWindow::Restore() {
  BringToFront();
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
}

void PlotWindow::GetMinTrackSize(int* width, int* height) const {
  // Without a device the cell counts as 8 by 16, a minimum of 240 by 144.
  const PlotDevice* d = windowData ? windowData->device : nullptr;
  *width = 30 * (d ? d->charWidth : 8);
  *height = 9 * (d ? d->charHeight : 16);
}

void PlotWindow::SetTitle(const char* text, int value) {
  // Passing titleText itself only rebuilds the caption, as Create and Destroy do when the prefix
  // has to appear or vanish.
  if (text != titleText) {
    char* copy = nullptr;
    if (text) {
      copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
      if (copy) std::strcpy(copy, text);
    }
    // The old title is freed after the copy is made, so text may point into it.
    std::free(titleText);
    titleText = copy;
  }
  if (value != 0) titleValue = value;
  char prefix[8];
  GetTitlePrefix(prefix);
  const char* body = titleText ? titleText : "";
  const std::size_t n = std::strlen(prefix) + std::strlen(body) + 1;
  auto* caption = static_cast<char*>(std::malloc(n));
  // Without memory the window keeps its old caption, though titleText and titleValue are already
  // updated.
  if (!caption) return;
  std::snprintf(caption, n, "%s%s", prefix, body);
  SetCaption(caption);
  std::free(caption);
}

void PlotWindow::GetTitlePrefix(char* buffer) const {
  buffer[0] = '\0';
  if (g_plotWindowCounters.windowCount <= 1 || letter <= 0) return;
  char text[4];
  PlotWindowLetterText(letter, text);
  // The longest prefix, such as "(AB) ", takes 6 characters with its end, within the 8 of the
  // buffer.
  std::snprintf(buffer, 8, "(%s) ", text);
}

void PlotWindow::Invalidate() {
  // Stays set until Paint has drawn the window.
  needsRepaint = 1;
  CWndHandler::Invalidate();
}

void PlotWindow::AddMessagePane(const char* text) {
  if (!messagePane) {
    messagePane = Host().MessagePaneCreate(this, text);
    if (messagePane) messagePane->text = text;
  }
  Relayout();
}

void PlotWindow::RemoveMessagePane() {
  delete messagePane;
  messagePane = nullptr;
  // An iconic window skips the layout; the size message that comes with restoring it lays out
  // without the pane.
  if (IsIconic(hwnd)) return;
  Relayout();
  Invalidate();
}

int PlotWindow::FindTraceColor(const char* name, PlotRgb value) const {
  // Before Create has stored the options the answer is -1, the same as for no match.
  return options ? options->FindTraceColor(name, value) : -1;
}
