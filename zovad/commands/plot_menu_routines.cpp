// The Plot, View, cursor and Window menu routines of the viewer and their
// tool buttons, over the plot engine's records of the current window.
#include "zovad/commands/plot_menu_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "zovad/definitions/replacement_file.h"
#include "common/pathname.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/cursors.h"
#include "plot/window/label_tools.h"
#include "plot/window/pan.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/rubber_band.h"
#include "plot/window/view_history.h"
#include "plot/window/zoom.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/section_list.h"
#include "zovad/data/variable_tables.h"
#include "zovad/live/message_summary.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/wait_pointer.h"
#include "zovad/definitions/definition_texts.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/dialogs/axis_settings_dialogs.h"
#include "zovad/dialogs/display_control_dialog.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/dialogs/options_dialog.h"
#include "zovad/dialogs/search_command_dialog.h"
#include "zovad/expression/search_command.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/settings/display_switches.h"

namespace {

// Texts of resources/plot_menus.kres.
constexpr unsigned kTextAxisLabels = 4113;        // "Label(s) associated with this y-axis."
constexpr unsigned kTextNotFound = 5530;          // "Could not find specified point"
constexpr unsigned kTextAlsoDeleted = 5535;       // "%s They will also be deleted"
constexpr unsigned kTextPrintCursorTitle = 5536;  // "Print Cursor Text"
// The status line after Tools Clipboard, by the copy's result.
constexpr unsigned kTextCopyComplete = 5537;      // "Copy Complete"
constexpr unsigned kTextUnableToCopy = 5538;      // "Unable to copy"
constexpr unsigned kTextNoClipboard = 5539;       // "Clipboard unavailable"
constexpr unsigned kTextDeviceCannotCopy = 5540;  // "Display Device unable to perform operation"
// The status line while a view command waits for its click or area.
constexpr unsigned kTextZoomInPrompt = 5541;   // "Click at the desired center of zoom in operation."
constexpr unsigned kTextZoomOutPrompt = 5542;  // "Click at the desired center of zoom out operation."
constexpr unsigned kTextAreaPrompt = 5543;     // "Specify an area"
constexpr unsigned kTextPanPrompt = 5544;      // "Click at the desired center of zoom pan operation."

constexpr int kDeviceLimit = 32767;
constexpr int kMaxYAxesShown = 3;

std::string Text(unsigned id) { return GetErrorText(id); }

Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

int CurrentPlotIndex() { return CurrentPlotData()->currentPlot; }

// The plot engine's window of the current records (null for a windowless
// plot, as batch evaluation makes).
PlotWindow* CurrentWindow() {
  const Plot* p = CurrentPlotData() && CurrentPlotData()->plotCount > 0 ? CurrentPlotData()->plots[0] : nullptr;
  return p ? p->window : nullptr;
}

bool CursorsShown() {
  const PlotWindow* window = CurrentWindow();
  const PlotWindowData* w = CurrentPlotData();
  return w && w->cursorsOn && (!window || window->cursorMode != 0);
}

void Repaint(bool relayout) {
  if (PlotWindow* window = CurrentWindow()) {
    if (relayout) window->Relayout();
    window->Invalidate();
  }
}

// A world point of the current plot as a device point, each coordinate
// rounded and held to +-32767.
void PointToDevice(const Plot& plot, double x, double y, int* dx, int* dy) {
  *dx = std::clamp(AxisWorldToDeviceInt(*plot.xAxis, x, 0), -kDeviceLimit, kDeviceLimit);
  const PlotAxis* ya = plot.digitalMode == kPlotDigitalOnly || plot.yAxisCount <= 0 ? nullptr : plot.yAxes[0];
  *dy = ya ? std::clamp(AxisWorldToDeviceInt(*ya, y, 0), -kDeviceLimit, kDeviceLimit) : (plot.bottom + plot.top) / 2;
}

// Removes the labels of y axis axis of plot plotIndex; labels of the later
// axes move down with their axes.
void LabelsOfAxisRemove(int plotIndex, int axis) {
  PlotWindowData* w = CurrentPlotData();
  for (PlotLabel* l = w->labels; l;) {
    PlotLabel* next = l->next;
    if (l->plot == plotIndex && l->yAxis == axis) LabelListRemove(l, 0);
    else if (l->plot == plotIndex && l->yAxis > axis) --l->yAxis;
    l = next;
  }
}

void RecordLine(const char* line) { CommandLogPrintf("%s\n", line); }

}  // namespace

// --- Plot menu ---------------------------------------------------------------------------

int PlotAnalysisMask(int which) {
  switch (which) {
    case kPlotAnalysisAc: return 1;
    case kPlotAnalysisDc: return 2;
    case kPlotAnalysisTransient: return 4;
    default: return 0;
  }
}

namespace {

// The document's tables made again over the sections now selected; when
// they cannot be read, the sections shown before come back.
void TablesRebuild(DUzavuZer& doc, const std::vector<DataSection*>& before, char letterBefore) {
  const std::vector<DataSection*> chosen = doc.sections;
  doc.sections = before;
  VariableTablesRelease(doc);
  doc.sections = chosen;
  if (VariableTablesBuild(doc, 0)) return;
  VariableTablesRelease(doc);
  doc.selectedSections = before;
  doc.sections = before;
  doc.analysisLetter = letterBefore;
  VariableTablesBuild(doc, 0);
}

// Plot 0 of the current window made again over the document's data, in the
// same plot window; everything the window showed before is gone.
void WindowRebuild(DUzavuZer& doc) {
  PlotWindowData* w = CurrentPlotData();
  LabelsDeletePlot(-1, -1, 0);
  PlotWindowReset();
  Plot* old = w->plots[0];
  // The new plot takes the window of the plot still in slot 0; freeing the
  // old plot afterwards leaves that window alone.
  if (!PlotWindowAttachData(doc, 0, true)) {
    w->plots[0] = old;
    w->plotCount = 1;
    return;
  }
  PlotFree(old);
  DisplayKindUpdate(doc);
}

}  // namespace

int OnPlotAnalysis(int which) {
  Plot* p = CurrentPlot();
  DUzavuZer* doc = CurrentDocument();
  const int mask = PlotAnalysisMask(which);
  if (!p || !doc) return 0;
  ZoomClear();
  RecordLine(which == kPlotAnalysisAc ? "Plot AC" : which == kPlotAnalysisDc ? "Plot DC" : "Plot Transient");
  // Without sections of that kind the window stays as it is, but for its
  // cursors, which go as for any switch; its messages stay with the data
  // it still shows.
  if (doc->dataFiles.empty() || !(DataFileAnalysisKinds(*doc->dataFiles.front()) & mask)) {
    PlotWindow* window = CurrentWindow();
    if (window && window->cursorMode != 0) window->CursorCommand(0, 0);
    return 0;
  }
  return ReselectSectionsAndRebuild(mask) != 0 ? 1 : 0;
}

int ReselectSectionsAndRebuild(int mask) {
  DUzavuZer* doc = CurrentDocument();
  if (!CurrentPlot() || !doc || doc->dataFiles.empty()) return 0;
  const WaitPointer wait;
  PlotWindow* window = CurrentWindow();
  if (window && window->cursorMode != 0) window->CursorCommand(0, 0);
  if (window) {
    MessageSummaryWindowClosed(window);
    if (window->messagePane) window->RemoveMessagePane();
  }
  // Saved while the window still shows its own analysis, so that the
  // record is filed under that analysis and not the one coming.
  if (SaveLastSession() < 0) ShowMessage(deftext::kAutomaticSaveFailed);
  // The views that hold x data of their own end while the data under them
  // is still the one they were made over.
  PlotWindowData* w = CurrentPlotData();
  for (int i = 0; i < w->plotCount; ++i)
    if (w->plots[i] && w->plots[i]->xAxis && w->plots[i]->xAxis->xMode == kXModeFourier) FourierOff(i, 0);
  w->currentPlot = 0;
  if (w->plots[0] && w->plots[0]->xAxis && w->plots[0]->xAxis->performance) PerformanceAnalysisEnd();
  const std::vector<DataSection*> before = doc->sections;
  const char letterBefore = doc->analysisLetter;
  const int chosen = doc->SelectSections(DUzavuZer::kSelectAgain, mask, false, true);
  if (chosen == 0) {
    Repaint(true);
    return 0;
  }
  TablesRebuild(*doc, before, letterBefore);
  WindowRebuild(*doc);
  Repaint(true);
  return chosen;
}

void OnAddYAxis() {
  Plot* p = CurrentPlot();
  if (!p || !p->xAxis || p->yAxisCount >= kMaxYAxesShown || p->xAxis->xMode == kXModeHistogram) return;
  RecordLine("Plot Add_Y_Axis");
  YAxisAdd();
  Repaint(true);
}

int CursorsFollowDeletedYAxis(int plotIndex, int gone, int tracesHeld) {
  PlotWindowData* w = CurrentPlotData();
  CursorState* state = g_plotCurrent.cursors;
  Plot* p = w && plotIndex >= 0 && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  if (!p || !state) return 1;
  if (PlotTraceTotal(p) <= 0) return 0;
  int first = 0;
  while (first < p->yAxisCount && (!p->yAxes[first] || p->yAxes[first]->traceCount <= 0)) ++first;
  int firstPosition = 0;
  for (int j = 0; j < first; ++j) firstPosition += p->yAxes[j] ? p->yAxes[j]->traceCount : 0;
  for (CursorRecord& c : state->cursors) {
    if (c.analogPlot != plotIndex) continue;
    if (c.yAxisIndex == gone) {
      c.yAxisIndex = first;
      c.analogTrace = firstPosition;
    } else if (c.yAxisIndex > gone) {
      --c.yAxisIndex;
      c.analogTrace -= tracesHeld;
    }
  }
  return 1;
}

namespace {

// Hides the cursors of the current window without erasing them (the window
// is repainted afterwards).
void CursorsHide() {
  if (PlotWindow* window = CurrentWindow()) window->CursorCommand(2, 0);
  CurrentPlotData()->cursorsOn = 0;
}

// Each cursor of flagged on plot plotIndex attached again to its trace
// position at its device x: its values and position for the new layout.
void CursorsAttachAgain(int plotIndex, const bool flagged[2]) {
  CursorState* state = g_plotCurrent.cursors;
  for (int k = 0; k < 2; ++k) {
    CursorRecord& c = state->cursors[k];
    if (!flagged[k] || c.analogPlot != plotIndex) continue;
    c.analogOn = 1;
    state->lastDeviceX = c.deviceX;
    CursorAttachTrace(c.analogTrace, k, kAttachAtX);
  }
}

}  // namespace

void OnDeleteYAxis() {
  Plot* p = CurrentPlot();
  if (!p || p->yAxisCount <= 1) return;
  RecordLine("Plot Delete_Y_Axis");
  const int plotIndex = CurrentPlotIndex();
  const int gone = p->currentYAxis;
  if (LabelCount(plotIndex, gone) > 0) {
    char text[256];
    std::snprintf(text, sizeof text, Text(kTextAlsoDeleted).c_str(), Text(kTextAxisLabels).c_str());
    if (Host().MessageBoxOkCancel("Warning!", text, Host().MainWindow(), 1) != 1) return;
  }
  const int tracesHeld = p->yAxes[gone] ? p->yAxes[gone]->traceCount : 0;
  const bool shown = CursorsShown();
  CursorState* state = g_plotCurrent.cursors;
  bool onPlot[2] = {false, false};
  if (shown && state) {
    for (int k = 0; k < 2; ++k)
      onPlot[k] = state->cursors[k].analogOn && state->cursors[k].analogPlot == plotIndex;
    // Nothing may point into the traces that go with the axis.
    CursorsLeaveAnalogTraces(plotIndex);
  }
  LabelsOfAxisRemove(plotIndex, gone);
  YAxisDelete();
  if (shown && state) {
    if (CursorsFollowDeletedYAxis(plotIndex, gone, tracesHeld)) {
      CursorsAttachAgain(plotIndex, onPlot);
      if (PlotWindow* window = CurrentWindow()) window->DrawCursorReadout(1);
    } else {
      CursorsHide();
    }
  }
  // The earlier views held the ranges of the axes as they were.
  ZoomClear();
  Repaint(true);
}

void OnAddPlot() {
  Plot* p = CurrentPlot();
  DUzavuZer* doc = CurrentDocument();
  if (!p || !p->xAxis || CurrentPlotData()->plotCount >= kMaxPlots) return;
  const int kind = doc ? PlotKind(*doc) : kPlotAnalog;
  if (!PlotWindowAddPlot(p->xAxis, p->xVariable, 0, kind, 0, 0)) return;
  RecordLine("Plot Add_Plot");
  PlotWindowAddPlot(p->xAxis, p->xVariable, 1, kind, 1, 0);
  Repaint(true);
}

void OnDeletePlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!CurrentPlot() || w->plotCount <= 1) return;
  RecordLine("Plot Delete_Plot");
  const int gone = w->currentPlot;
  const bool shown = CursorsShown();
  CursorState* state = g_plotCurrent.cursors;
  if (state) CursorsLeaveAnalogTraces(gone);
  PlotDeleteCurrent(1);
  // Cursors on later plots move down with their plots; those on the
  // deleted plot go to a trace of the new current plot.
  bool keep = true;
  if (state) {
    for (int k = 0; k < 2; ++k) {
      CursorRecord& c = state->cursors[k];
      const bool moved = c.analogPlot == gone || c.digitalPlot == gone;
      if (c.analogPlot > gone) --c.analogPlot;
      if (c.digitalPlot > gone) --c.digitalPlot;
      if (!moved) continue;
      c.analogPlot = w->currentPlot;
      c.digitalPlot = w->currentPlot;
      if (shown) CursorToAnalogTrace(c, k, w->currentPlot);
      keep = keep && c.analogOn;
    }
  }
  if (shown && !keep) CursorsHide();
  Repaint(true);
}

void OnUnsyncPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!CurrentPlot() || w->plotCount < 2) return;
  if (!PlotSeparateX(0, 0)) return;
  RecordLine("Plot Unsync_Plot");
  PlotSeparateX(0, 1);
  Repaint(true);
}

void OnSelectPlot() {
  if (!CurrentPlot()) return;
  int number = 0;
  if (!ReadPlotNumber(&number) || number > CurrentPlotData()->plotCount) return;
  // PlotSelect records the line when the plot changes; a plot that is
  // current already is recorded here, so the replay writes what it read.
  if (!PlotSelect(number - 1)) CommandLogPrintf("Plot Select\n%d\n", number);
}

int DigitalSizeOffer(int digitalTraces, int* low, int* high) {
  if (digitalTraces <= 0) return 0;
  *low = static_cast<int>(std::lround(200.0 / digitalTraces));
  *high = 100 - *low;
  if (*low >= *high) {
    *low = 66;
    *high = 67;
  }
  return 1;
}

void OnToggleLogX() {
  Plot* p = CurrentPlot();
  if (!p || !p->xAxis) return;
  RecordLine("Plot X_Axis_Settings");
  CXAxisDlg dialog;
  dialog.preset = p->xAxis->logScale ? kXPresetLinear : kXPresetLog;
  // Replayed and recorded without a window: the preset is the change.
  CommandSource* playing = g_playback.active;
  g_playback.active = nullptr;
  dialog.Replay();
  g_playback.active = playing;
  if (dialog.Record()) Repaint(true);
}

void OnToggleLogY() {
  Plot* p = CurrentPlot();
  if (!p || p->currentYAxis < 0 || p->currentYAxis >= p->yAxisCount || !p->yAxes[p->currentYAxis]) return;
  const int logarithmic = p->yAxes[p->currentYAxis]->logScale ? 0 : 1;
  RecordLine("Plot Y_Axis_Settings");
  RecordLine(logarithmic ? "Log" : "Linear");
  if (YAxisSetLog(logarithmic)) {
    Repaint(true);
    RecordLine("OK");
  } else {
    RecordLine("Cancel");
  }
}

void OnXAxisSettings() {
  if (!CurrentPlot()) return;
  RecordLine("Plot X_Axis_Settings");
  CXAxisDlg dialog;
  if (dialog.DoModal(Host().MainWindow()) == 1) Repaint(true);
}

void OnYAxisSettings() {
  if (!CurrentPlot()) return;
  RecordLine("Plot Y_Axis_Settings");
  CYAxisDlg dialog;
  if (dialog.DoModal(Host().MainWindow()) == 1) Repaint(true);
}

// --- View menu ----------------------------------------------------------------------------

namespace {

// A view command without a command source waits for the mouse: the tool
// code tells the plot window's handlers what the next click or area is
// for (they set it back when it is done), the status line says what to do
// and the pointer becomes the cross-hair. A label tool still waiting for
// its placement ends first, so that its pending label does not stay.
void StartViewMouseMode(int tool) {
  if (g_labelTool.pendingLabel) PlotToolEnd();
  const unsigned prompt = tool == kToolViewIn    ? kTextZoomInPrompt
                          : tool == kToolViewOut ? kTextZoomOutPrompt
                          : tool == kToolViewArea ? kTextAreaPrompt
                                                  : kTextPanPrompt;
  g_labelTool.toolCode = tool;
  Host().StatusLineSetText(Text(prompt).c_str());
  SetPointerShape(kPointerCrosshair);
}

}  // namespace

void OnViewCommand(int which) {
  Plot* p = CurrentPlot();
  if (!p || !p->xAxis) return;
  const int plotIndex = CurrentPlotIndex();
  PlotWindow* window = CurrentWindow();
  switch (which) {
    case kViewFit:
      RecordLine("View Fit");
      if (window && window->rubberBand) window->rubberBand->Cancel();
      PlotViewFit(plotIndex);
      if (window) window->CursorsRefreshRanges();
      return;
    case kViewPrevious:
      RecordLine("View Previous");
      ZoomPrevious();
      return;
    case kViewIn:
    case kViewOut:
    case kViewPan: {
      const char* line = which == kViewIn ? "View In" : which == kViewOut ? "View Out" : "View Pan_new_center";
      if (!CurrentCmdSource()) {
        StartViewMouseMode(which == kViewIn ? kToolViewIn : which == kViewOut ? kToolViewOut : kToolPan);
        return;
      }
      double x = 0, y = 0;
      if (!ReadPointArgument(&x, &y)) return;
      CommandLogPrintf("%s\n%.15g, %.15g\n", line, x, y);
      int dx = 0, dy = 0;
      PointToDevice(*p, x, y, &dx, &dy);
      if (which == kViewPan) PlotPanTo(plotIndex, dx, dy);
      else
        PlotZoomByFactor(plotIndex, dx, dy, p->digitalMode == kPlotDigitalOnly ? kZoomX : kZoomBoth,
                         which == kViewIn ? 0.5 : 2.0);
      return;
    }
    case kViewArea: {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      int areaPlot = plotIndex;
      if (!CurrentCmdSource()) {
        RubberBand* band = window ? window->rubberBand : nullptr;
        PlotWindowData* w = CurrentPlotData();
        if (!band || !band->shown || !band->finished || band->plot < 0 || band->plot >= w->plotCount) {
          StartViewMouseMode(kToolViewArea);
          return;
        }
        // The box drawn before the command: its corners in axis units.
        areaPlot = band->plot;
        x1 = band->worldX1, y1 = band->worldY1, x2 = band->worldX2, y2 = band->worldY2;
        band->Cancel();
        if (w->plots[areaPlot]->digitalMode == kPlotDigitalOnly) y1 = 0, y2 = 1;
      } else if (!ReadPointArgument(&x1, &y1) || !ReadPointArgument(&x2, &y2)) {
        return;
      }
      CommandLogPrintf("View Area\n%.15g, %.15g\n%.15g, %.15g\n", x1, y1, x2, y2);
      const Plot& area = *CurrentPlotData()->plots[areaPlot];
      int a = 0, b = 0, c = 0, d = 0;
      PointToDevice(area, x1, y1, &a, &b);
      PointToDevice(area, x2, y2, &c, &d);
      if (area.digitalMode == kPlotDigitalOnly) b = area.bottom, d = area.top;
      PlotZoomArea(areaPlot, a, b, c, d);
      return;
    }
    default: return;
  }
}

void OnViewRedraw() {
  if (!CurrentPlot()) return;
  RecordLine("View Redraw");
  PlotRedrawAll();
}

// --- cursors ------------------------------------------------------------------------------

void ToggleCursorDisplay(int keep, int record) {
  PlotWindow* window = CurrentWindow();
  if (!CurrentPlot() || !window) return;
  if (record) RecordLine("Tools Cursor_Display");
  if (window->cursorMode != 0) {
    window->CursorCommand(keep ? 2 : 0, 0);
    return;
  }
  if (window->CursorCommand(1, 0)) {
    LastSearchCommand().clear();
    if (window->rubberBand) window->rubberBand->Cancel();
  }
}

void OnCursorFreeze() {
  PlotWindow* window = CurrentWindow();
  if (!CurrentPlot() || !window || window->cursorMode == 0) return;
  RecordLine("Tools Cursor_Freeze");
  window->ToggleFrozen();
}

int RunCursorSearch(const char* command, int keepDirection) {
  PlotWindow* window = CurrentWindow();
  CursorState* state = g_plotCurrent.cursors;
  if (!CurrentPlot() || !window || !state || !CursorsShown() || !command) return 0;
  const int k = window->activeCursor;
  CursorRecord& c = state->cursors[k];
  PlotWindowData* w = CurrentPlotData();
  const Plot* p = c.analogPlot >= 0 && c.analogPlot < w->plotCount ? w->plots[c.analogPlot] : nullptr;
  const PlotTrace* t = p && c.analogOn ? PlotTraceAt(p, c.analogTrace) : nullptr;
  if (!t || !c.xValues || !c.yValues) return 0;
  std::string text = command;
  if (!keepDirection && text.size() > 1) text[1] = window->moveDirection >= 0 ? 'f' : 'b';
  SearchRequest request;
  request.startIndex = c.pointIndex;
  request.windowLow = std::min(p->xAxis->worldStart, p->xAxis->worldEnd);
  request.windowHigh = std::max(p->xAxis->worldStart, p->xAxis->worldEnd);
  double x = c.x, y = c.y;
  int index = 0, consumed = 0;
  if (SearchCommandRun(&text, c.xValues, c.yValues, t->pointCount, request, &x, &y, &index, &consumed) !=
      kSearchFound) {
    Host().StatusLineSetText(Text(kTextNotFound).c_str());
    return 0;
  }
  const CursorRecord& other = state->cursors[1 - k];
  window->SetCursorXs(k == 0 ? x : other.x, k == 1 ? x : other.x);
  // The cursor stands on the found point: the next search starts there
  // (placing it by x leaves it on the segment before the point).
  if (index >= 0 && index < t->pointCount) c.pointIndex = index;
  return 1;
}

void OnCursorSearch() {
  if (!CurrentPlot() || !CursorsShown()) return;
  RecordLine("Tools Cursor_Search");
  CSearchDlg dialog(LastSearchCommand().c_str());
  if (dialog.DoModal(Host().MainWindow()) != 1) return;
  LastSearchCommand() = dialog.searchText;
  RunCursorSearch(dialog.searchText, 1);
}

void OnCursorTransition(int direction) {
  PlotWindow* window = CurrentWindow();
  if (!CurrentPlot() || !window || !CursorsShown()) return;
  // The transition step writes its own command line.
  window->CursorStepTransition(direction);
}

// --- the window and its tool buttons -------------------------------------------------------

void OnRestoreLastSession() {
  if (!CurrentPlot()) return;
  int count = 0, current = -1, rows = 0;
  const std::vector<std::string> names = ListDisplayNames(CurrentAnalysisFlags(), &count, &current, &rows);
  const size_t n = std::strlen(kLastSession);
  const bool found = std::any_of(names.begin(), names.end(), [n](const std::string& name) {
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::toupper(static_cast<unsigned char>(name[i])) != kLastSession[i]) return false;
    return true;
  });
  if (!found) return;
  ZoomClear();
  RestoreDisplayByName(kLastSession);
  Repaint(true);
}

void OnDisplayControl() {
  if (!CurrentPlot()) return;
  RecordLine("Tools Display_Control");
  const int flags = CurrentAnalysisFlags();
  int count = 0, current = -1, rows = 0;
  CDisplayControlDlg dialog(ListDisplayNames(flags, &count, &current, &rows));
  dialog.analysisFlags = flags;
  dialog.DoModal(Host().MainWindow());
  if (!dialog.restore || !dialog.name[0]) return;
  ZoomClear();
  RestoreDisplayByName(dialog.name);
  Repaint(true);
}

void OnOptions() {
  if (!CurrentPlot()) return;
  RecordLine("Tools Options");
  COptionsDlg dialog;
  dialog.DoModal(Host().MainWindow());
}

void OnPrintCursorText() {
  if (!CurrentPlot()) return;
  CFileSelectDialog dialog(".cur", nullptr, Text(kTextPrintCursorTitle).c_str(), kFilterCursorFiles, 1);
  dialog.state.flags &= ~kFileSelectMustExist;
  dialog.state.flags |= kFileSelectSave;
  if (dialog.DoModal(Host().MainWindow()) != 1) return;
  RecordLine("Write to File");
  char path[kFilePathRoom];
  if (!dialog.GetPathBuffer(path, sizeof path)) return;
  // A file that cannot be made is said, not passed over: the user would
  // otherwise look for a read-out that was never written. The text goes
  // into a new file beside the chosen one, which takes its place only when
  // complete: a full disk leaves an earlier file of the name as it was.
  ReplacementFile file(path, "zovcur");
  if (!file.ok()) {
    char text[kFilePathRoom + 64];
    std::snprintf(text, sizeof text, deftext::kCannotOpenFile, path);
    Host().MessageBoxInfo("Zovad", text, Host().MainWindow());
    return;
  }
  if (g_cursorReadout) g_cursorReadout->WriteToFile(file.stream());
  if (!file.Commit()) SayFileNotWrittenWhole(path);
}

int OnSimulationMessages() {
  PlotWindow* window = CurrentWindow();
  CMsgSummary* summary = window ? WindowMessageSummary(window) : nullptr;
  if (!CurrentPlot() || !summary) return 0;
  RecordLine("Tools Simulation_Errors");
  summary->Show();
  return 1;
}

int OnCopyPlotToClipboard() {
  PlotWindow* window = CurrentWindow();
  if (!CurrentPlot() || !window || !window->canvas) return -1;
  RecordLine("Tools Clipboard");
  const int result = window->canvas->CopyToClipboard(0, 0, window->clientWidth, window->clientHeight);
  const unsigned text = result == 1   ? kTextUnableToCopy
                        : result == 2 ? kTextNoClipboard
                        : result == 3 ? kTextDeviceCannotCopy
                                      : kTextCopyComplete;
  Host().StatusLineSetText(Text(text).c_str());
  return result;
}

int OnWindowClose(int minimised) {
  RecordLine("Window Close");
  PlotWindowData* w = CurrentPlotData();
  PlotWindow* window = CurrentWindow();
  const CMsgSummary* summary = window ? WindowMessageSummary(window) : nullptr;
  if (!w || !summary || summary->windows.size() != 1 || !summary->dialog || minimised) return 1;
  // The window the open summary plots its messages in stays, emptied.
  bool holds = window->messagePane != nullptr || w->plotCount > 1;
  for (int i = 0; i < w->plotCount && !holds; ++i) {
    const Plot* p = w->plots[i];
    holds = p && (PlotTraceTotal(p) > 0 || (p->digital && p->digital->traceCount > 0));
  }
  if (!holds) return 1;
  if (window->cursorMode != 0) window->CursorCommand(0, 0);
  LabelsDeletePlot(-1, -1, 0);
  PlotWindowReset();
  if (window->messagePane) window->RemoveMessagePane();
  Repaint(true);
  return 0;
}

void OnSelectWindowByFile() {
  char line[kCommandLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return;
  std::string name = line;
  TrimWhitespace(&name);
  if (name.empty()) return;
  if (CommandLanguageHost* host = GetCommandLanguageHost()) host->ActivateWindowOfDataFile(name.c_str());
}

namespace {

// A fixed cursor search of the Cursor menu: its command line, then the
// search; nothing with the cursors hidden.
void CursorSearchCommand(const char* line, const char* command) {
  if (!CurrentPlot() || !CursorsShown()) return;
  RecordLine(line);
  RunCursorSearch(command, 0);
}

}  // namespace

int PlotMenuCommand(unsigned id) {
  switch (id) {
    case kCmdPlotAc: OnPlotAnalysis(kPlotAnalysisAc); return 1;
    case kCmdPlotDc: OnPlotAnalysis(kPlotAnalysisDc); return 1;
    case kCmdPlotTransient: OnPlotAnalysis(kPlotAnalysisTransient); return 1;
    case kCmdSimulationMessages: OnSimulationMessages(); return 1;
    case kCmdCopyToClipboard: OnCopyPlotToClipboard(); return 1;
    case kCmdPlotAddYAxis: OnAddYAxis(); return 1;
    case kCmdPlotDeleteYAxis: OnDeleteYAxis(); return 1;
    case kCmdPlotAddPlot: OnAddPlot(); return 1;
    case kCmdPlotDeletePlot: OnDeletePlot(); return 1;
    case kCmdPlotUnsync: OnUnsyncPlot(); return 1;
    case kCmdPlotSelect: OnSelectPlot(); return 1;
    case kCmdPlotXAxisSettings: OnXAxisSettings(); return 1;
    case kCmdPlotYAxisSettings: OnYAxisSettings(); return 1;
    case kCmdLogX: OnToggleLogX(); return 1;
    case kCmdLogY: OnToggleLogY(); return 1;
    case kCmdViewFit: OnViewCommand(kViewFit); return 1;
    case kCmdViewIn: OnViewCommand(kViewIn); return 1;
    case kCmdViewOut: OnViewCommand(kViewOut); return 1;
    case kCmdViewArea: OnViewCommand(kViewArea); return 1;
    case kCmdViewPrevious: OnViewCommand(kViewPrevious); return 1;
    case kCmdViewPan: OnViewCommand(kViewPan); return 1;
    case kCmdViewRedraw: OnViewRedraw(); return 1;
    case kCmdCursorDisplay:
    case kCmdCursorKeyFirst: ToggleCursorDisplay(0, 1); return 1;
    case kCmdCursorFreeze:
    case kCmdCursorKeyFirst + 1: OnCursorFreeze(); return 1;
    case kCmdCursorMax:
    case kCmdCursorKeyFirst + 2: CursorSearchCommand("Tools Cursor_Max", "sfma"); return 1;
    case kCmdCursorMin:
    case kCmdCursorKeyFirst + 3: CursorSearchCommand("Tools Cursor_Min", "sfmi"); return 1;
    case kCmdCursorNext:
    case kCmdCursorKeyFirst + 4: OnCursorTransition(1); return 1;
    case kCmdCursorPeak:
    case kCmdCursorKeyFirst + 5: CursorSearchCommand("Tools Cursor_Peak", "sfpe"); return 1;
    case kCmdCursorPoint:
    case kCmdCursorKeyFirst + 6: CursorSearchCommand("Tools Cursor_Next_Point", "sfpo"); return 1;
    case kCmdCursorPrevious:
    case kCmdCursorKeyFirst + 7: OnCursorTransition(-1); return 1;
    case kCmdCursorSearch:
    case kCmdCursorKeyFirst + 8: OnCursorSearch(); return 1;
    case kCmdCursorSlope:
    case kCmdCursorKeyFirst + 9: CursorSearchCommand("Tools Cursor_Slope", "sfsl"); return 1;
    case kCmdCursorTrough:
    case kCmdCursorKeyLast: CursorSearchCommand("Tools Cursor_Trough", "sftr"); return 1;
    case kCmdMarkDataPoints:
      // The tool button toggles the option (display_switches.h); it
      // records nothing.
      if (CurrentPlot()) SetMarkDataPoints(-1, 1);
      return 1;
    case kCmdRestoreLastSession: OnRestoreLastSession(); return 1;
    case kCmdPrintCursorText: OnPrintCursorText(); return 1;
    case kCmdSelectWindowByFile: OnSelectWindowByFile(); return 1;
    case kCmdDisplayControl: OnDisplayControl(); return 1;
    case kCmdOptions: OnOptions(); return 1;
    default: return 0;
  }
}
