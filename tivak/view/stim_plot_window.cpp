// The stimulus editor's plot windows over the window layer's plot window.
#include "tivak/view/stim_plot_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/kernel/namespace.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/window/label_tools.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/trace_selection.h"
#include "plot/window/view_history.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_object.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_edit_stack.h"
#include "tivak/view/stim_traces.h"
#include "winlayer/wl_status.h"
#include "tivak/view/snapping.h"
#include "tivak/view/transition_tool.h"

namespace {

// The menu commands a double click runs.
constexpr int kCommandEditAttributes = 4354;
constexpr int kCommandActivatePwl = 4355;
constexpr int kCommandAxisSettings = 4866;
// A search that starts before every time.
constexpr double kBeforeAll = -1e30;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool sameLetter(char a, char b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
}

// The part of path below directory dir, or null when it lies elsewhere.
const char* belowDirectory(const char* path, const char* dir) {
  std::size_t n = std::strlen(dir);
  while (n > 0 && isSeparator(dir[n - 1])) --n;
  if (n == 0) return nullptr;
  for (std::size_t i = 0; i < n; ++i)
    if (!path[i] || !(sameLetter(path[i], dir[i]) || (isSeparator(path[i]) && isSeparator(dir[i])))) return nullptr;
  return isSeparator(path[n]) && path[n + 1] ? path + n + 1 : nullptr;
}

stimWindowState* stateOf(const PlotWindow& window) { return stimWindowState::ofRecords(window.windowData); }

stimDigital* digitalOf(stimBase* s) {
  return s && (s->flags & kStimFlagDigital) != 0 ? static_cast<stimDigital*>(s) : nullptr;
}

// The stimulus of digital row row of plot plot, or null.
stimBase* rowStimulus(const PlotWindow& window, int plot, int row) {
  stimWindowState* state = stateOf(window);
  if (!state || row < 0) return nullptr;
  const stimPlotState& p = state->plot(plot);
  return row < static_cast<int>(p.digital.size()) ? p.digital[static_cast<std::size_t>(row)].stimulus : nullptr;
}

// Visits the transitions of block in their written order; stops when
// visit answers false (the answer then is false too).
template <typename Visit>
bool forEachTransition(const stimBlock& block, Visit&& visit) {
  for (stimElement* c = block.first; c; c = c->next) {
    if (c->isTransition()) {
      if (!visit(static_cast<stimTransition*>(c))) return false;
    } else if (c->isBlock()) {
      if (!forEachTransition(*static_cast<stimBlock*>(c), visit)) return false;
    }
  }
  return true;
}

// The number of transition entry among its stimulus's (from 1), 0 when
// it is not one of them.
int transitionNumber(stimDigital& stimulus, const stimElement* entry) {
  int n = 0, found = 0;
  forEachTransition(stimulus.tree, [&](stimTransition* t) {
    ++n;
    if (t != entry) return true;
    found = n;
    return false;
  });
  return found;
}

double snapped(double value, double resolution) {
  return resolution > 0 ? std::round(value / resolution) * resolution : value;
}

const Plot* plotAt(const PlotWindowData* w, int plot) {
  return w && plot >= 0 && plot < w->plotCount ? w->plots[plot] : nullptr;
}

// The time grid transitions are edited on in plot of state: the plot's
// resolution (the window's without one) and the pixelScaleFlag setting.
stimSnapAxis editTimeGrid(const stimWindowState& state, int plot, const PlotAxis& xAxis) {
  const stimPlotLimits& limits = state.plot(plot).limits;
  const double resolution = limits.xResolution > 0 ? limits.xResolution : state.timeResolution;
  const stimOptions* options = stimEditorOptions();
  return snapAxisOf(xAxis, resolution, options ? options->pixelScaleFlag.m_value : 1);
}

// Posts a menu command to the frame (its dispatcher runs it).
void runCommand(int command) {
  if (HWND frame = Host().MainWindow()) PostMessage(frame, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

}  // namespace

void (*stimPlotWindow::zoomHistoryChanged)() = nullptr;

std::string stimLibraryTitle(const char* path, int mode, int ownMode, bool modified, const char* currentDir) {
  const char* full = path ? path : "";
  std::string shown = full;
  if (mode != ownMode) {
    if (const char* below = currentDir ? belowDirectory(full, currentDir) : nullptr)
      shown = below;
    else if (std::strlen(full) >= 2 && full[1] == ':' &&
             ((full[0] >= 'A' && full[0] <= 'Z') || (full[0] >= 'a' && full[0] <= 'z')) && currentDir &&
             currentDir[0] && currentDir[1] == ':' && sameLetter(full[0], currentDir[0]))
      // The drive goes only when it is the current directory's: a path on
      // another drive shares nothing with it and stays whole.
      shown = full + 2;
  }
  if (modified) shown += " *";
  return shown;
}

stimPlotWindow::stimPlotWindow(HWND window) : wlPlotWindow(window) {}

stimPlotWindow::~stimPlotWindow() = default;

int stimPlotWindow::registerStimPlotClass() { return registerPlotWindowClass(kStimPlotWindowClass); }

stimPlotWindow* stimPlotWindow::make(HWND mdiClient, CDisplayOptions* options, int creationFlag) {
  if (!mdiClient || !registerStimPlotClass()) return nullptr;
  const HWND child = makeChild(mdiClient, kStimPlotWindowClass, creationFlag);
  if (!child) return nullptr;
  auto* window = new stimPlotWindow(child);
  createOn(window, child, options, creationFlag);
  return window;
}

void stimPlotWindow::setLibraryTitle(const char* path, int mode, bool modified) {
  char here[4096] = "";
  const char* currentDir = GetCurrentDirectory(sizeof here, here) ? here : nullptr;
  const std::string text = stimLibraryTitle(path, mode, titleValue, modified, currentDir);
  SetTitle(text.c_str(), 0);
}

// --- the mouse ----------------------------------------------------------------------

void stimPlotWindow::lButtonDown(int x, int y, UINT keys) {
  if (creating || destroyed || !windowData || !windowData->device) {
    wlPlotWindow::lButtonDown(x, y, keys);
    return;
  }
  const PlotDevice& d = *windowData->device;
  const int mx = x - d.originX, my = d.originY + d.height - y - 1;
  const int tool = g_labelTool.toolCode;
  int plot = -1, part = -1;
  if (stimWindowState* state = stateOf(*this); state && state->transitions.mode() == -1) {
    insertTransitionAt(mx, my);
    return;
  }
  // A press on the digital rows of the current plot picks a transition
  // first; one that makes another plot current only selects (the engine).
  if (PlotPartAtPoint(mx, my, &plot, &part) && part == kPartDigital && plot == windowData->currentPlot &&
      (tool == kToolNone || tool == kToolPointMark)) {
    const bool shift = (keys & MK_SHIFT) != 0;
    std::vector<stimTransitionMark> before;
    if (!shift) {
      before = marks;
      for (stimTransitionMark& m : marks) m.selected = 0;
      dropUnselectedMarks();
    }
    const int hit = hitTransition(plot, mx, my);
    if (hit == 1 && !marks.empty()) logSelection(marks.front());
    // A clock row is selected as a whole, without a rubber band; so is a
    // shift-click, which adds to the selection.
    if (hit == 2 || shift) {
      Invalidate();
      return;
    }
    if (hit == 1) {
      Invalidate();
      // A press held on a transition drags it (and the others selected
      // with it); Ctrl carries the later transitions along.
      if (!marks.front().repeat && beginTransitionDrag(mx, my, before, (keys & MK_CONTROL) != 0)) return;
    }
  }
  wlPlotWindow::lButtonDown(x, y, keys);
}

bool stimPlotWindow::beginTransitionDrag(int x, int y, const std::vector<stimTransitionMark>& before, bool constrain) {
  stimWindowState* state = stateOf(*this);
  const Plot* p = windowData ? plotAt(windowData, windowData->currentPlot) : nullptr;
  if (!state || !p || !p->xAxis || marks.empty()) return false;
  const stimTransitionMark hit = marks.front();
  // Pressed on one that was selected already: the whole selection moves.
  const bool wasSelected = std::any_of(before.begin(), before.end(), [&](const stimTransitionMark& m) {
    return m.selected && m.plot == hit.plot && m.entry == hit.entry;
  });
  if (wasSelected) marks = before;
  std::vector<stimTransition*> moving;
  for (const stimTransitionMark& m : marks)
    if (m.selected && !m.repeat && m.plot == hit.plot && m.entry && m.entry->isTransition())
      moving.push_back(static_cast<stimTransition*>(m.entry));
  if (!state->transitions.press(editTimeGrid(*state, hit.plot, *p->xAxis), moving, x, constrain)) return false;
  // The line runs along the middle of the pressed row, not where in the
  // row the press happened to be.
  int trace = -1, line = 0, middle = 0;
  m_dragRowY = p->digital && DigitalAreaRowAt(*p->digital, y, &trace, &line) == 0 &&
                       DigitalRowY(*p->digital, trace, line, &middle) == 0
                   ? middle
                   : y;
  m_dragLineShown = false;
  SetCapture(m_hwnd);
  return true;
}

void stimPlotWindow::insertTransitionAt(int x, int y) {
  stimWindowState* state = stateOf(*this);
  int plot = -1, part = -1, row = -1, line = 0;
  const Plot* p = nullptr;
  stimDigital* digital = nullptr;
  if (PlotPartAtPoint(x, y, &plot, &part) && part == kPartDigital && (p = plotAt(windowData, plot)) && p->digital &&
      p->xAxis && DigitalAreaRowAt(*p->digital, y, &row, &line) == 0)
    digital = digitalOf(rowStimulus(*this, plot, row));
  unsigned refusal = 0;
  int inserted = 0;
  if (digital) {
    inserted = state->transitions.insertAt(editTimeGrid(*state, plot, *p->xAxis), digital->tree,
                                           digital->kind == kStimClock, x, &refusal);
  }
  if (!inserted) {
    // Refused: a beep, the reason in the status line; the click is still
    // awaited.
    MessageBeep(0);
    if (refusal) wlStatusLine::setTextId(refusal, 0, 0);
    return;
  }
  // Written with its absolute time while the setting asks for it.
  const stimOptions* options = stimEditorOptions();
  if (!options || options->giveNewSignalValuesAbsoluteTimes.m_value)
    state->transitions.inserted()->flags |= STIM_FLAG_ABSOLUTE_TIME;
  for (stimTransitionMark& m : marks) m.selected = 0;
  dropUnselectedMarks();
  markTransition(plot, state->transitions.inserted(), digital, row);
  int middle = 0;
  m_dragRowY = DigitalRowY(*p->digital, row, line, &middle) == 0 ? middle : y;
  m_dragLineShown = false;
  SetCapture(m_hwnd);
  Invalidate();
}

void stimPlotWindow::drawDragLine() const {
  const stimWindowState* state = stimWindowState::ofRecords(windowData);
  if (!canvas || !windowData || !windowData->device || !state) return;
  const PlotDevice& d = *windowData->device;
  const int wy = d.originY + d.height - 1 - m_dragRowY;
  const int a = state->transitions.pressColumn() + d.originX, b = state->transitions.dragColumn() + d.originX;
  if (a == b) return;
  const bool begun = !canvas->hdc;
  if (begun) canvas->BeginPaint(nullptr);
  const int previousMode = canvas->drawMode;
  canvas->SetDrawMode(2);  // invert: drawn again, it is gone
  canvas->Line(a, wy, b, wy);
  canvas->SetDrawMode(previousMode);
  if (begun) canvas->EndPaint(0);
}

void stimPlotWindow::lButtonUp(int x, int y, UINT keys) {
  if (stimWindowState* state = windowData ? stimWindowState::ofRecords(windowData) : nullptr;
      state && state->transitions.active()) {
    if (m_dragLineShown) drawDragLine();
    m_dragLineShown = false;
    if (GetCapture() == m_hwnd) ReleaseCapture();
    const int moved = state->transitions.release();
    Host().StatusLineSetText("");
    if (moved > 0) {
      for (stimTransitionMark& m : marks)
        if (m.entry) m.time = m.entry->absTime();
      state->setModified(true);
      // Every window showing a moved stimulus is drawn again, not only
      // the one the drag ran in.
      for (const stimTransitionMark& m : marks)
        if (m.selected && m.stimulus) StimPlotMarkChanged(m.stimulus, state->library());
      StimPlotRepaintWindows(state->library(), true);
      MakeRecordsCurrent();
      Invalidate();
    }
    return;
  }
  // A range dragged across the digital rows with the default tool selects
  // the transitions inside it.
  if (!creating && !destroyed && windowData && g_labelTool.toolCode == kToolNone && hitPart == kPartDigital &&
      g_plotMouse.buttonHeld && windowData->device) {
    int left = 0, bottom = 0, right = 0, top = 0;
    GetBandRect(&left, &bottom, &right, &top);
    if (left != right && markRange(windowData->currentPlot, left, right, std::min(bottom, top), std::max(bottom, top)) > 0)
      Invalidate();
  }
  wlPlotWindow::lButtonUp(x, y, keys);
}

void stimPlotWindow::keyDown(UINT virtualKey, LPARAM keyData) {
  stimWindowState* state = windowData ? stimWindowState::ofRecords(windowData) : nullptr;
  if (virtualKey == VK_ESCAPE && state && (state->transitions.active() || state->transitions.mode() == -1)) {
    const bool wasInserting = state->transitions.inserted() != nullptr;
    if (wasInserting) {
      marks.erase(std::remove_if(marks.begin(), marks.end(),
                                 [&](const stimTransitionMark& m) { return m.entry == state->transitions.inserted(); }),
                  marks.end());
      Invalidate();
    }
    if (m_dragLineShown) drawDragLine();
    m_dragLineShown = false;
    state->transitions.cancel();
    if (GetCapture() == m_hwnd) ReleaseCapture();
    wlStatusLine::setText("", 0, 0);
    wlStatusLine::setText("", 1, 0);
  }
  wlPlotWindow::keyDown(virtualKey, keyData);
}

void stimPlotWindow::mouseMove(int x, int y, UINT keys) {
  if (stimWindowState* state = windowData && windowData->device ? stimWindowState::ofRecords(windowData) : nullptr;
      state && state->transitions.active()) {
    if (m_dragLineShown) drawDragLine();
    std::string status;
    state->transitions.drag(x - windowData->device->originX, &status);
    Host().StatusLineSetText(status.c_str());
    drawDragLine();
    m_dragLineShown = true;
    return;
  }
  if (!creating && !destroyed && windowData && windowData->device && GetFocus() == m_hwnd) {
    const PlotDevice& d = *windowData->device;
    Host().StatusLineSetText(positionText(x - d.originX, d.originY + d.height - y - 1).c_str());
  }
  wlPlotWindow::mouseMove(x, y, keys);
}

std::string stimPlotWindow::positionText(int x, int y) const {
  int plot = -1, part = -1;
  const Plot* p = nullptr;
  if (!PlotPartAtPoint(x, y, &plot, &part) || part == kPartBetween || !(p = plotAt(windowData, plot)) || !p->xAxis)
    return "";
  const stimWindowState* state = stimWindowState::ofRecords(windowData);
  const stimPlotLimits limits = state ? state->plot(plot).limits : stimPlotLimits{};
  const double t = snapped(AxisDeviceToWorld(*p->xAxis, x), limits.xResolution);
  char text[128];
  if (part == kPartDigital) {
    std::snprintf(text, sizeof text, "(%s)", EngToText(t, 's', -6));
    return text;
  }
  const PlotAxis* yAxis = p->yAxes[std::max<int>(0, std::min<int>(p->currentYAxis, p->yAxisCount - 1))];
  if (!yAxis) return "";
  const double v = snapped(AxisDeviceToWorld(*yAxis, y), limits.yResolution);
  std::snprintf(text, sizeof text, "(%s, %s)", EngToText(t, 's', -6), EngToText(v, yAxis->unit, -6));
  return text;
}

void stimPlotWindow::lButtonDblClk(int x, int y, UINT keys) {
  (void)keys;
  if (creating || destroyed || !windowData || !windowData->device) return;
  const PlotDevice& d = *windowData->device;
  const int mx = x - d.originX, my = d.originY + d.height - y - 1;
  int plot = -1, axis = -1;
  if (HitTestXAxisLabels(mx, my, &plot)) {
    runCommand(kCommandAxisSettings);
    return;
  }
  if (YAxisHitTest(mx, my, &plot, &axis)) {
    Plot& p = *windowData->plots[plot];
    p.currentYAxis = static_cast<std::int16_t>(axis);
    if (plot != windowData->currentPlot) PlotSelect(plot);
    runCommand(kCommandAxisSettings);
    return;
  }
  // An activated PWL in the middle of an edit keeps the double click.
  const stimWindowState* editing = stimWindowState::ofRecords(windowData);
  if (editing && editing->edits.top() && !editing->edits.top()->isFinished()) return;
  // One stimulus selected (its trace or row), or else one selected mark:
  // the dialog of that stimulus; a PWL on an analog axis is edited in place.
  int selectedPlot = -1, selectedAxis = -1, firstTrace = -1, digitalIndex = -1, runLength = 0;
  const int selected = FindSelectedTraces(-1, &selectedPlot, &selectedAxis, &firstTrace, &digitalIndex, &runLength);
  const int selectedMarks = static_cast<int>(std::count_if(marks.begin(), marks.end(), [](const stimTransitionMark& m) {
    return m.selected != 0;
  }));
  const bool oneStimulus = selected == 1;
  const bool oneMark = selectedMarks == 1;
  if (oneStimulus == oneMark) return;
  const stimWindowState* state = stimWindowState::ofRecords(windowData);
  const stimBase* stimulus = nullptr;
  if (oneStimulus && state && selectedAxis != 3) stimulus = state->analogAt(selectedPlot, firstTrace);
  runCommand(stimulus && stimulus->kind == kStimPwl ? kCommandActivatePwl : kCommandEditAttributes);
}

// --- transitions ----------------------------------------------------------------------

int stimPlotWindow::hitTransition(int plot, int x, int y) {
  // While a point label is being placed, the press hits that label (the
  // engine's), never a transition under it.
  if (g_labelTool.toolCode == kToolPointMark) return 0;
  const Plot* p = plotAt(windowData, plot);
  if (!p || !p->digital || !p->xAxis) return 0;
  int row = -1, line = 0;
  if (DigitalAreaRowAt(*p->digital, y, &row, &line) != 0) return 0;
  stimBase* stimulus = rowStimulus(*this, plot, row);
  stimDigital* digital = digitalOf(stimulus);
  if (!digital) return 0;
  const double t = AxisDeviceToWorld(*p->xAxis, x);
  // A clock is one band: its row is selected (and logged) as by its name,
  // not one of its edges.
  if (digital->kind == kStimClock) {
    if (BeginDraw(0, nullptr, nullptr)) {
      TraceSelectCommand(kTraceSelect, 2, 0, 0, plot, 3, row);
      EndDraw(0);
    }
    return 2;
  }
  const bool syntactic = stimOptionSyntacticRepeats();
  if (line > 0) {
    // The repeat bars under the waveform: the loop of that nesting level.
    stimRepeat* loop = digital->tree.findRepeatAt(t, line, syntactic ? 1 : 0);
    if (!loop) return 0;
    stimTransitionMark& mark = markTransition(plot, loop, stimulus, row);
    mark.repeat = 1;
    mark.time = syntactic ? loop->absTime() : loop->nextTransitionAbsTime();
    return 1;
  }
  const stimOptions* options = stimEditorOptions();
  const int allowance = options ? options->pixelAllowanceForDigitalTransitions.m_value : 3;
  const double tolerance = std::fabs(AxisDeviceToWorld(*p->xAxis, x + allowance) - t);
  stimTransition* hit = nullptr;
  stimTransition* after = nullptr;
  digital->tree.findNear(t, tolerance, kBeforeAll, hit, after);
  if (!hit || std::fabs(hit->absTime() - t) > tolerance) return 0;
  markTransition(plot, hit, stimulus, row);
  return 1;
}

stimTransitionMark& stimPlotWindow::markTransition(int plot, stimElement* entry, stimBase* stimulus, int row) {
  for (stimTransitionMark& m : marks) {
    if (m.plot != plot || m.entry != entry) continue;
    m.row = row;
    m.selected = 1;
    return m;
  }
  stimTransitionMark mark;
  mark.plot = plot;
  mark.entry = entry;
  mark.stimulus = stimulus;
  mark.row = row;
  mark.time = entry ? entry->absTime() : 0;
  marks.insert(marks.begin(), mark);
  return marks.front();
}

void stimPlotWindow::dropUnselectedMarks() {
  marks.erase(std::remove_if(marks.begin(), marks.end(), [](const stimTransitionMark& m) { return !m.selected; }),
              marks.end());
}

int stimPlotWindow::markRange(int plot, int xA, int xB, int yLow, int yHigh) {
  const Plot* p = plotAt(windowData, plot);
  if (!p || !p->digital || !p->xAxis) return 0;
  const double tA = AxisDeviceToWorld(*p->xAxis, xA), tB = AxisDeviceToWorld(*p->xAxis, xB);
  const double t0 = std::min(tA, tB), t1 = std::max(tA, tB);
  int count = 0;
  for (int row = 0; row < p->digital->traceCount; ++row) {
    int upper = 0, lower = 0;
    if (DigitalTraceSpan(*p->digital, row, &upper, &lower) != 0) continue;
    // The row's waveform line lies at its first row's centre.
    if (upper < yLow || upper > yHigh) continue;
    stimBase* stimulus = rowStimulus(*this, plot, row);
    stimDigital* digital = digitalOf(stimulus);
    if (!digital || digital->kind == kStimClock) continue;
    forEachTransition(digital->tree, [&](stimTransition* t) {
      const double at = t->absTime();
      if (at >= t0 && at <= t1) {
        markTransition(plot, t, stimulus, row);
        ++count;
      }
      return true;
    });
  }
  return count;
}

void stimPlotWindow::logSelection(const stimTransitionMark& mark) const {
  TextOutFile* log = g_playback.commandLog;
  if (!log) return;
  log->Printf("%s", windowData && windowData->mouseState == kMouseBandAdd ? "Edit Shift_Select\n" : "Edit Select\n");
  log->Printf("Plot %d\n", mark.plot + 1);
  if (mark.yAxis == 3)
    log->Printf("Y_Axis Digital\n");
  else
    log->Printf("Y_Axis %d\n", mark.yAxis);
  stimDigital* digital = digitalOf(mark.stimulus);
  if (mark.repeat || !digital || !mark.entry || !mark.entry->isTransition()) return;
  log->Printf("%s %d %s\n", digital->nameText(), transitionNumber(*digital, mark.entry), EngToText(mark.time, 's', -6));
}

// --- the zoom history -------------------------------------------------------------------

int stimPlotWindow::pushZoom(int plot) {
  if (!windowData) return 0;
  MakeRecordsCurrent();
  const int ok = ZoomPush(plot);
  if (zoomHistoryChanged) zoomHistoryChanged();
  return ok;
}

int stimPlotWindow::popZoom() {
  if (!windowData) return 0;
  MakeRecordsCurrent();
  if (ZoomHistoryEmpty(windowData->currentPlot) || !BeginDraw(0, nullptr, nullptr)) return 0;
  // The popped ranges become the axes' own; the engine's group layout and
  // y scaling are the stimulus fitting here (the host's).
  const int done = ZoomPrevious();
  EndDraw(0);
  if (zoomHistoryChanged) zoomHistoryChanged();
  return done;
}

void stimPlotWindow::dropZoom() {
  if (!windowData) return;
  MakeRecordsCurrent();
  ViewHistoryDropLastOfGroup(windowData->currentPlot);
  if (zoomHistoryChanged) zoomHistoryChanged();
}
