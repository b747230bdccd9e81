#include "parts/commands/plot_commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/dialogs/arrange_dialog.h"
#include "parts/dialogs/axis_dialogs.h"
#include "parts/dialogs/part_dialogs.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/coordinates.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_records.h"
#include "plot/window/pan.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/plot_window.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/rubber_band.h"
#include "plot/window/trace_selection.h"
#include "plot/window/view_history.h"
#include "plot/window/zoom.h"
#include "winlayer/wl_status.h"
#include "zovad/app/axis_commands.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/trace_ranges.h"

namespace {

constexpr UINT kTextZoomInPrompt = 12006;
constexpr UINT kTextZoomOutPrompt = 12007;
constexpr UINT kTextAreaPrompt = 12008;
constexpr UINT kTextPanPrompt = 12024;
constexpr UINT kTextInvalidPlot = 12590;
constexpr UINT kTextInvalidAxis = 12591;
constexpr UINT kTextTraceNotFound = 12592;
constexpr UINT kTextInvalidWindow = 12593;
constexpr UINT kTextBlankPlotTitle = 12594;
constexpr UINT kTextRangeHoldsZero = 12028;
// The add-trace dialog's text (dialogs/part_dialogs.kres), said here too.
constexpr UINT kTextNoTracePointer = 12479;

constexpr char kCaption[] = "Varad";
// The trace lines are read in 255 characters, the window line in 133.
constexpr int kTraceLineRoom = 256;
constexpr int kWindowLineRoom = 134;
// "digital" on the y-axis line names the digital area, which is no y axis.
constexpr int kDigitalAxis = 3;

constexpr UINT kHandled[] = {kCmdPlotXAxis, kCmdPlotYAxis, kCmdWindowArrange, kCmdEditCut,    kCmdTraceAdd, kCmdTraceSelect, kCmdPlotDisplay, kCmdToggleXLog,
                             kCmdToggleYLog, 1281,         1282,            1283,            1284,
                             1285,           kCmdViewRedraw, kCmdViewPan,   kCmdWindowClose, kCmdWindowSelectPlot};
// A spec list line is read in 255 characters.
constexpr int kSpecLineRoom = 256;


std::string text(UINT id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

// The message with the line it refused, in a box at once.
void report(UINT id, const std::string& line, HWND owner) {
  char message[kTraceLineRoom + 128];
  std::snprintf(message, sizeof message, text(id).c_str(), line.c_str());
  MsgBoxInfo(kCaption, message, owner);
}

void lower(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

// Blanks and control characters skipped.
char* skipBlanks(char* s) {
  while (*s && static_cast<unsigned char>(*s) <= ' ') ++s;
  return s;
}

// The number after the first word of line; false when there is none.
bool numberAfterWord(const char* line, int* number) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  return std::sscanf(p, "%d", number) == 1;
}

// The word behind the first one, as it starts.
const char* afterWord(const char* line) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The line ends of a read line taken off.
void chop(char* line) {
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

Plot* currentPlot(PlotWindowData* w) {
  if (!w || w->plotCount <= 0 || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// The name as the legend shows it, and the expression behind it.
bool nameMatches(const PlotTrace& t, const char* name) {
  if (!name[0]) return false;
  if (t.label && t.label[0] && strcasecmp(t.label, name) == 0) return true;
  return t.text && t.text[0] && strcasecmp(t.text, name) == 0;
}

// The trace named name on axis of plot of the current window selected;
// without a report.
int matchTrace(int plotIndex, int axis, const char* name, int add, int quiet) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex] || !name) return 0;
  const Plot* p = w->plots[plotIndex];
  if (p->digitalMode == kPlotDigitalOnly) return 0;
  if (axis < 0 || axis >= p->yAxisCount || !p->yAxes[axis]) return 0;
  const PlotAxis& a = *p->yAxes[axis];
  char wanted[kTraceLineRoom];
  std::snprintf(wanted, sizeof wanted, "%s", name);
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < a.traceCount; ++k) {
      const PlotTrace* t = a.traces[k];
      if (!t || (quiet && t->linkFlag == 0) || !nameMatches(*t, wanted)) continue;
      TraceSelectCommand(add ? kTraceShiftSelect : kTraceSelect, 2, 0, 0, plotIndex, axis, k);
      return 1;
    }
    // A bare node name stands for its voltage, when that still fits.
    if (pass == 0) {
      if (std::strlen(name) + 3 >= sizeof wanted) return 0;
      std::snprintf(wanted, sizeof wanted, "V(%s)", name);
    }
  }
  return 0;
}

// Every y axis of plot plotIndex of the current window, from axis first
// on (-1: all in order) and then the others.
int matchOnPlot(int plotIndex, int firstAxis, const char* name, int add, int quiet) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot* p = w->plots[plotIndex];
  if (!p) return 0;
  if (firstAxis >= 0 && matchTrace(plotIndex, firstAxis, name, add, quiet)) return 1;
  for (int j = 0; j < p->yAxisCount; ++j)
    if (j != firstAxis && matchTrace(plotIndex, j, name, add, quiet)) return 1;
  return 0;
}

// The point line of a replayed click: 1 with the point, else the line is
// left for the next command (the command's own line, recorded before the
// click's).
int readPoint(double* x, double* y) {
  CommandSource* source = g_playback.active;
  char line[kCommandLineRoom];
  if (!source || !ReadArgumentLine(line, sizeof line)) return 0;
  if (std::sscanf(line, "%lg, %lg", x, y) == 2) return 1;
  // A source that gave its last line plays on with the one given back.
  source->PushBack(line);
  g_playback.active = source;
  return 0;
}

void setItem(ptMenu& menu, UINT command, bool on) {
  if (on)
    menu.enableItem(command & 0xFF00u, command & 0xFFu);
  else
    menu.disableItem(command & 0xFF00u, command & 0xFFu);
}

}  // namespace

void partsPlotCommands::registerWith(ptMenu& menu) {
  menu.setHandler(kCmdEditCut, [this](ptCommandCall& call) {
    traceDelete();
    refreshEditCut(call.menu);
  });
  menu.setHandler(kCmdTraceAdd, [this](ptCommandCall&) { traceAdd(); });
  menu.setHandler(kCmdTraceSelect, [this](ptCommandCall&) { traceSelect(0); });
  menu.setHandler(kCmdPlotDisplay, [this](ptCommandCall&) { plotDisplay(); });
  menu.setHandler(kCmdPlotXAxis, [this](ptCommandCall&) { axisSettings(false); });
  menu.setHandler(kCmdPlotYAxis, [this](ptCommandCall&) { axisSettings(true); });
  menu.setHandler(kCmdWindowArrange, [this](ptCommandCall& call) {
    ArrangeWindowsDialog dialog(m_frame.mainWindow(), call.menu.host().mdiClient());
    dialog.runAndApply(m_frame.mainWindow());
  });
  menu.setHandler(kCmdToggleXLog, [this](ptCommandCall&) { toggleXLog(); });
  menu.setHandler(kCmdToggleYLog, [this](ptCommandCall&) { toggleYLog(); });
  for (UINT command : {1281u, 1282u, 1283u, 1284u, 1285u, 1287u})
    menu.setHandler(command, [this](ptCommandCall& call) { view(call.command & 0xFFu, call.restoreCursor); });
  // View Redraw: the active plot window painted again (its paint lays out
  // and draws every plot).
  menu.setHandler(kCmdViewRedraw, [](ptCommandCall&) {
    tracePlotWindows& windows = tracePlotWindowsInUse();
    if (windows.windowCount() > 0 && currentPlot(windows.records(0))) windows.rescaleAndRepaint();
  });
  menu.setHandler(kCmdWindowClose, [this](ptCommandCall&) { windowClose(); });
  menu.setHandler(kCmdWindowSelectPlot, [this](ptCommandCall&) { selectPlotWindow(); });
}

void partsPlotCommands::unregisterFrom(ptMenu& menu) {
  for (UINT command : kHandled) menu.setHandler(command, nullptr);
}

specTrace* partsPlotCommands::activeTrace(device** part, std::string* title) {
  *part = m_frame.currentPart();
  tracePlotWindows& windows = tracePlotWindowsInUse();
  if (!*part || !(*part)->specs || windows.windowCount() == 0) return nullptr;
  *title = traceTitleOfCaption(windows.caption(0));
  return (*part)->specs->findTrace(title->c_str());
}

// --- Trace Select -------------------------------------------------------------------------

int partsPlotCommands::findTraceByName(int plot, int axis, const char* name, int addToSelection, int quiet) {
  if (matchTrace(plot, axis, name, addToSelection, quiet)) {
    m_frame.refreshMenu();
    return 1;
  }
  if (!quiet) report(kTextTraceNotFound, name ? name : "", m_frame.mainWindow());
  return 0;
}

void partsPlotCommands::traceSelect(int addToSelection) {
  if (!g_playback.active) return;
  const int quiet = PlayingReceivedText() ? 1 : 0;
  HWND owner = m_frame.mainWindow();
  char line[kTraceLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return;
  chop(line);
  char* first = skipBlanks(line);
  lower(first);
  if (std::strncmp(first, "sea", 3) == 0) {
    char nameLine[kTraceLineRoom];
    if (!ReadArgumentLine(nameLine, sizeof nameLine)) return;
    chop(nameLine);
    const char* name = skipBlanks(nameLine);
    PlotWindowData* home = CurrentPlotData();
    const Plot* p = currentPlot(home);
    if (!p) return;
    const int current = home->currentPlot;
    int found = matchOnPlot(current, p->currentYAxis, name, addToSelection, quiet);
    for (int i = 0; !found && i < home->plotCount; ++i)
      if (i != current) found = matchOnPlot(i, -1, name, addToSelection, quiet);
    tracePlotWindows& windows = tracePlotWindowsInUse();
    for (int k = 1; !found && k < windows.windowCount(); ++k) {
      PlotWindowData* other = windows.records(k);
      if (!other || other == home) continue;
      g_plotCurrent.windowData = other;
      for (int i = 0; !found && i < other->plotCount; ++i) {
        const Plot* candidate = other->plots[i];
        for (int j = 0; !found && candidate && j < candidate->yAxisCount; ++j) {
          if (!matchTrace(i, j, name, addToSelection, quiet)) continue;
          found = 1;
          other->currentPlot = static_cast<std::int16_t>(i);
          other->plots[i]->currentYAxis = static_cast<std::int16_t>(j);
          windows.activate(k);
        }
      }
    }
    if (found) {
      m_frame.refreshMenu();
      return;
    }
    if (windows.windowCount() > 0) g_plotCurrent.windowData = windows.records(0);
    if (!quiet) report(kTextTraceNotFound, name, owner);
    return;
  }
  PlotWindowData* w = CurrentPlotData();
  // No plot window: nothing to select in, and nothing to say.
  if (!w) return;
  int number = 0;
  if (!*first || !numberAfterWord(first, &number) || number < 1 || number > w->plotCount ||
      !w->plots[number - 1]) {
    report(kTextInvalidPlot, first, owner);
    return;
  }
  const int plot = number - 1;
  char axisLine[kTraceLineRoom];
  if (!ReadArgumentLine(axisLine, sizeof axisLine)) return;
  chop(axisLine);
  lower(axisLine);
  const Plot& p = *w->plots[plot];
  int axis = 0;
  if (std::strncmp(afterWord(axisLine), "digital", 7) == 0)
    axis = kDigitalAxis;
  else if (numberAfterWord(axisLine, &axis))
    axis -= 1;
  else
    axis = -1;
  if (axis < 0 || axis >= p.yAxisCount || !p.yAxes[axis]) {
    report(kTextInvalidAxis, axisLine, owner);
    return;
  }
  char nameLine[kTraceLineRoom];
  if (!ReadArgumentLine(nameLine, sizeof nameLine)) return;
  chop(nameLine);
  findTraceByName(plot, axis, skipBlanks(nameLine), addToSelection, quiet);
}

// --- Trace Add and Edit Cut ---------------------------------------------------------------

void partsPlotCommands::traceAdd() {
  device* part = nullptr;
  std::string title;
  specTrace* trace = activeTrace(&part, &title);
  if (!part) return;
  const int previous = SetPointerShape(kPointerWait);
  int answer = 2;
  {
    // Without a trace, or with a full one, the dialog says so and answers
    // Cancel.
    AddTracesDialog dialog(trace, part, nullptr);
    answer = dialog.DoModal(m_frame.mainWindow());
    if (answer != 2 && part->specs && tracePlotWindowsInUse().windowCount() > 0)
      part->specs->getTraceData(title.c_str());
    if (const char* word = LookupAnswerText(answer)) CommandLogPrintf("%s\n", word);
  }
  PutPointerShapeBack(previous);
}

void partsPlotCommands::traceDelete() {
  device* part = nullptr;
  std::string title;
  specTrace* trace = activeTrace(&part, &title);
  if (!part || tracePlotWindowsInUse().windowCount() == 0) return;
  Plot* p = currentPlot(CurrentPlotData());
  if (!trace) {
    // Over the plot window the cut was meant for.
    HWND owner = p && p->window && p->window->hwnd ? p->window->hwnd : m_frame.mainWindow();
    MsgBoxWarningOwnedId(kTextNoTracePointer, owner);
    return;
  }
  PlotAxis* axis = p && p->yAxisCount > 0 ? p->yAxes[0] : nullptr;
  if (!axis) return;
  const int count = trace->valueCount < kTraceFamilyCapacity ? trace->valueCount : kTraceFamilyCapacity;
  for (int k = 0; k < count && k < axis->traceCount; ++k) {
    PlotTrace* t = axis->traces[k];
    if (!t || !t->selected) continue;
    t->selected = 0;
    for (int i = k; i + 1 < count; ++i) trace->values[i] = trace->values[i + 1];
    TraceFree(t);
    axis->traces[k] = nullptr;
    --trace->valueCount;
    part->specs->getTraceData(title.c_str());
    return;
  }
}

// --- Window commands ----------------------------------------------------------------------

void partsPlotCommands::windowClose() {
  if (!m_frame.partWindowOpen()) return;
  if (m_frame.partWindowActive()) {
    m_frame.closePart();
    return;
  }
  tracePlotWindows& windows = tracePlotWindowsInUse();
  if (windows.windowCount() == 0) return;
  PlotWindowData* w = windows.records(0);
  if (!w || w->plotCount <= 0) return;
  g_plotCurrent.windowData = w;
  PlotWindowReset();
  // The first plot goes last, after the window's records no longer name
  // it: a window whose last plot is freed may go with it.
  Plot* first = w->plots[0];
  w->plots[0] = nullptr;
  w->plotCount = 0;
  w->currentPlot = 0;
  PlotFree(first);
  g_plotCurrent.windowData = windows.windowCount() > 0 ? windows.records(0) : nullptr;
}

void partsPlotCommands::selectPlotWindow() {
  char line[kWindowLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return;
  char* start = line;
  while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r') ++start;
  std::size_t n = std::strlen(start);
  while (n > 0 && (start[n - 1] == ' ' || start[n - 1] == '\t' || start[n - 1] == '\n' || start[n - 1] == '\r'))
    start[--n] = '\0';
  lower(start);
  if (!*start) {
    report(kTextInvalidWindow, start, m_frame.mainWindow());
    return;
  }
  const int code = PlotWindowNumber(start);
  tracePlotWindows& windows = tracePlotWindowsInUse();
  for (int i = 0; code > 0 && i < windows.windowCount(); ++i) {
    if (windows.letter(i) != code) continue;
    windows.activate(i);
    return;
  }
  if (windows.windowCount() > 0) g_plotCurrent.windowData = windows.records(0);
}

// --- Plot Display and the log switches ---------------------------------------------------

void partsPlotCommands::plotDisplay() {
  HWND owner = m_frame.mainWindow();
  if (g_playback.active) {
    std::string title;
    if (!ptReadCommandLine(title, owner)) return;
    if (title.empty())
      MsgBoxWarningOwnedId(kTextBlankPlotTitle, owner);
    else
      m_frame.showTrace(title.c_str());
    return;
  }
  HWND list = m_frame.specList();
  int marked[kPtMostMarkedSpecs] = {};
  const int count = ptMarkedSpecs(list, marked);
  for (int i = 0; i < count; ++i) {
    char title[kSpecLineRoom] = "";
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(marked[i]), 0);
    if (length < 0 || length >= static_cast<LRESULT>(sizeof title)) continue;
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(marked[i]), reinterpret_cast<LPARAM>(title));
    m_frame.showTrace(title);
    if (!g_playback.commandLog) continue;
    CommandLogPrintf("Plot Display\n%s\n", title);
    // The window the plot went to, so that a replay draws into the same.
    tracePlotWindows& windows = tracePlotWindowsInUse();
    if (windows.windowCount() > 0) CommandLogPrintf("* Window %s\n", PlotWindowIdentifier(windows.letter(0)).c_str());
  }
}

namespace {

// Whether axis a may turn logarithmic: the range to test is its user range
// in manual mode, its data range in automatic mode (read by dataRange,
// false without data) and 1 to 1 otherwise; both ends must lie on one side
// of 0, else the message says so over owner.
template <typename DataRange>
bool mayTurnLogarithmic(const PlotAxis& a, DataRange dataRange, HWND owner) {
  double low = 1, high = 1;
  if (a.rangeMode == kRangeManual) {
    low = a.userMin;
    high = a.userMax;
  } else if (a.rangeMode == kRangeAuto) {
    low = kRangeStart;
    high = -kRangeStart;
    if (!dataRange(&low, &high)) low = high = 1;
  }
  if (low * high > 0) return true;
  char message[200];
  std::snprintf(message, sizeof message, text(kTextRangeHoldsZero).c_str(), low, high);
  MsgBoxInfo(kCaption, message, owner);
  return false;
}

}  // namespace

void partsPlotCommands::toggleXLog() {
  Plot* p = currentPlot(CurrentPlotData());
  if (!p || !p->xAxis) return;
  PlotAxis& x = *p->xAxis;
  const int logarithmic = x.logScale ? 0 : 1;
  auto xRange = [p](double* low, double* high) {
    return p->xVariable && TraceGetRange(p->xVariable, 1, low, high, p->xAxis, p->xVariable) != 0;
  };
  if (logarithmic && !mayTurnLogarithmic(x, xRange, m_frame.mainWindow())) return;
  // The paint lays the group's x axis out again with the new scale.
  x.logScale = static_cast<std::int16_t>(logarithmic);
  // Recorded as the x axis dialog replays it.
  CommandLogPrintf("Plot X_Axis_Settings\n%s\nOK\n", logarithmic ? "Log" : "Linear");
  tracePlotWindowsInUse().rescaleAndRepaint();
}

void partsPlotCommands::toggleYLog() {
  Plot* p = currentPlot(CurrentPlotData());
  if (!p || p->currentYAxis < 0 || p->currentYAxis >= p->yAxisCount || !p->yAxes[p->currentYAxis]) return;
  // The engine's own switch refuses a logarithmic axis over a data range
  // that holds 0, and says so.
  const int logarithmic = p->yAxes[p->currentYAxis]->logScale ? 0 : 1;
  if (!YAxisSetLog(logarithmic)) return;
  // Recorded as the y axis dialog replays it, on this axis.
  CommandLogPrintf("Plot Y_Axis_Settings\nUse YAxis %1d\n%s\nOK\n", p->currentYAxis, logarithmic ? "Log" : "Linear");
  tracePlotWindowsInUse().rescaleAndRepaint();
}

void partsPlotCommands::axisSettings(bool yAxes) {
  device* part = nullptr;
  std::string title;
  activeTrace(&part, &title);
  if (yAxes) {
    yAxisDialog dialog(part, title.c_str());
    dialog.DoModal(m_frame.mainWindow());
  } else {
    xAxisDialog dialog(part, title.c_str());
    dialog.DoModal(m_frame.mainWindow());
  }
  m_frame.refreshMenu();
}

// --- View commands ------------------------------------------------------------------------

void partsPlotCommands::view(UINT item, HCURSOR& restoreCursor) {
  wlStatusLine::setText("", -1, 0);
  PlotWindowData* w = CurrentPlotData();
  Plot* p = currentPlot(w);
  if (!p || !p->xAxis) return;
  const int plotIndex = w->currentPlot;
  PlotWindow* window = p->window;
  RubberBand* band = window ? window->rubberBand : nullptr;
  switch (item) {
    case 1: {
      CommandLogPrintf("View Fit\n");
      if (band && band->shown) band->Cancel();
      device* part = nullptr;
      std::string title;
      activeTrace(&part, &title);
      if (part && part->specs && !title.empty()) part->specs->getTraceData(title.c_str());
      if (window) window->CursorsRefreshRanges();
      return;
    }
    case 2:
    case 3:
    case 7: {
      // The item word the command plays again: "Pan_new_center", not the
      // menu's "Pan", which no word matches.
      CommandLogPrintf("%s", item == 2 ? "View In\n" : item == 3 ? "View Out\n" : "View Pan_new_center\n");
      if (g_playback.active) {
        // The click as recorded: its point follows the click's own line.
        double x = 0, y = 0;
        if (!p->yAxes[0] || !readPoint(&x, &y)) return;
        CommandLogPrintf("%.15g, %.15g\n", x, y);
        const int dx = AxisWorldToDeviceInt(*p->xAxis, x, 0);
        const int dy = AxisWorldToDeviceInt(*p->yAxes[0], y, 0);
        if (item == 7)
          PlotPanTo(plotIndex, dx, dy);
        else
          PlotZoomByFactor(plotIndex, dx, dy, kZoomBoth, item == 2 ? 0.5 : 2.0);
        return;
      }
      g_labelTool.toolCode = item == 2 ? kToolViewIn : item == 3 ? kToolViewOut : kToolPan;
      const std::string prompt = text(item == 2 ? kTextZoomInPrompt : item == 3 ? kTextZoomOutPrompt : kTextPanPrompt);
      wlStatusLine::setText(prompt.substr(0, 79).c_str(), -1, 0);
      if (HCURSOR click = CursorShapeTable::Shape(kPointerCrosshair)) restoreCursor = click;
      return;
    }
    case 4: {
      if (band && band->shown && band->finished) {
        int left = 0, bottom = 0, right = 0, top = 0;
        window->GetBandRect(&left, &bottom, &right, &top);
        band->Cancel();
        int plot = -1, part = -1;
        if (!PlotPartAtPoint(left, bottom, &plot, &part) && !PlotPartAtPoint(right, top, &plot, &part)) return;
        PlotZoomArea(plot, left, bottom, right, top);
        window->CursorsRefreshRanges();
        return;
      }
      CommandLogPrintf("View Area\n");
      if (g_playback.active) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!p->yAxes[0] || !readPoint(&x1, &y1)) return;
        if (!readPoint(&x2, &y2)) return;
        CommandLogPrintf("%.15g, %.15g\n%.15g, %.15g\n", x1, y1, x2, y2);
        PlotZoomArea(plotIndex, AxisWorldToDeviceInt(*p->xAxis, x1, 0), AxisWorldToDeviceInt(*p->yAxes[0], y1, 0),
                     AxisWorldToDeviceInt(*p->xAxis, x2, 0), AxisWorldToDeviceInt(*p->yAxes[0], y2, 0));
        return;
      }
      g_labelTool.toolCode = kToolViewArea;
      wlStatusLine::setText(text(kTextAreaPrompt).substr(0, 79).c_str(), -1, 0);
      if (HCURSOR click = CursorShapeTable::Shape(kPointerCrosshair)) restoreCursor = click;
      return;
    }
    case 5:
      // Logged so that a recorded session goes back as often on replay.
      CommandLogPrintf("View Previous\n");
      ZoomPrevious();
      return;
    default:
      return;  // Redraw is the dispatcher's
  }
}

// --- menu states --------------------------------------------------------------------------

void partsPlotCommands::refreshEditCut(ptMenu& menu) {
  device* part = nullptr;
  std::string title;
  const specTrace* trace = activeTrace(&part, &title);
  bool selected = false;
  const Plot* p = trace ? currentPlot(CurrentPlotData()) : nullptr;
  const PlotAxis* axis = p && p->yAxisCount > 0 ? p->yAxes[0] : nullptr;
  for (int k = 0; axis && k < axis->traceCount && !selected; ++k)
    selected = axis->traces[k] && axis->traces[k]->selected;
  setItem(menu, kCmdEditCut, trace && trace->valueCount > 1 && selected);
}

void partsPlotCommands::updateViewPreviousItem(ptMenu& menu) {
  const PlotWindowData* w = CurrentPlotData();
  setItem(menu, 1285, w && w->plotCount > 0 && w->plots[0] && !ZoomHistoryEmpty(0));
}

void partsPlotCommands::enablePlotMenus(ptMenu& menu) {
  device* part = nullptr;
  std::string title;
  const specTrace* trace = activeTrace(&part, &title);
  if (!part) return;
  setItem(menu, kFilePrint, true);
  for (UINT command : {kCmdPrintPlot, kCmdToggleXLog, kCmdToggleYLog}) m_frame.enableToolbarCommand(command, true);
  setItem(menu, kCmdTraceAdd, trace && trace->valueCount < kTraceFamilyCapacity);
  for (UINT command : {1025u, 1026u, 1281u, 1282u, 1283u, 1284u}) setItem(menu, command, true);
  updateViewPreviousItem(menu);
  setItem(menu, 1286, true);
  setItem(menu, 1287, true);
  refreshEditCut(menu);
}

void partsPlotCommands::disablePlotMenus(ptMenu& menu) {
  setItem(menu, kFilePrint, false);
  for (UINT command : {kCmdPrintPlot, kCmdToggleXLog, kCmdToggleYLog}) m_frame.enableToolbarCommand(command, false);
  for (UINT command : {769u, 1025u, 1026u, 1281u, 1282u, 1283u, 1284u, 1285u, 1286u, 1287u})
    setItem(menu, command, false);
  refreshEditCut(menu);
}

void partsPlotCommands::updatePlotMenus(ptMenu& menu) {
  const bool windows = tracePlotWindowsInUse().windowCount() > 0;
  if (m_frame.partWindowOpen() && !m_frame.partWindowActive() && windows && currentPlot(CurrentPlotData()))
    enablePlotMenus(menu);
  else
    disablePlotMenus(menu);
}
