/*
 * Each command first asks currentWindow for the engine's plot records and the matching editor
 * state, and gives up without them. The two sides are joined by plot index alone, so a command
 * that adds, deletes or moves a plot moves the state's tables in step. Drawing is switched off
 * while the two sides disagree and put back before the redraw. The menu reaches the commands
 * through runPlotCommand, which installPlotCommands registers for each word in kHandled.
 */
#include "tivak/commands/plot_commands.h"

#include <algorithm>

#include "common/appenv.h"
#include "plot/model/plot_records.h"
#include "plot/model/plot_host.h"
#include "plot/render/digital_drawing.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "tivak/app/tv_menu.h"
#include "tivak/dialogs/axis_dialogs.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_ops.h"
#include "zovad/dialogs/small_dialogs.h"

namespace {

// The longest digital row name the size dialog offers.
constexpr int kMaxNameLength = 40;

// The editor's digital size dialog opens centred over the main window.
class stimDigitalSizeDialog : public CDigitalPlotSizeDlg {
 public:
  using CDigitalPlotSizeDlg::CDigitalPlotSizeDlg;
  int OnInitDialog() override {
    CenterOver(GetProgramMainWindow());
    return CDigitalPlotSizeDlg::OnInitDialog();
  }
};

// One list serves both installing and uninstalling; a command added here also needs its case in
// runPlotCommand, or it is taken from the menu and does nothing.
constexpr unsigned kHandled[] = {kTvPlotAdd, kTvPlotAxisSettings, kTvPlotDelete, kTvPlotDigitalSize, kTvPlotUnsync};

// The current window's records and state, both there and current.
bool currentWindow(PlotWindowData** w, stimWindowState** state) {
  *w = CurrentPlotData();
  *state = *w ? stimWindowState::ofRecords(*w) : nullptr;
  // The range and null tests let callers use plots[currentPlot] unchecked. On false, *w and *state
  // may still have been set, so the answer has to be tested first.
  return *state && (*w)->plotCount > 0 && (*w)->currentPlot >= 0 && (*w)->currentPlot < (*w)->plotCount &&
         (*w)->plots[(*w)->currentPlot];
}

void runPlotCommand(tvCommandCall& call) {
  switch (call.command) {
    case kTvPlotAdd: plotAdd(); break;
    case kTvPlotDelete: plotDelete(); break;
    case kTvPlotUnsync: plotUnsync(); break;
    case kTvPlotAxisSettings: plotAxisSettings(); break;
    case kTvPlotDigitalSize: plotDigitalSize(); break;
    default: break;
  }
}

}  // namespace

bool removeSelectedFromPlots() {
  PlotWindowData* w = nullptr;
  stimWindowState* state = nullptr;
  if (!currentWindow(&w, &state)) return false;
  bool changed = false;
  // An answer of -2 leaves the plot out of the relayout; any other counts as a change. Changed
  // plots get their digital area laid out at once, the whole window once after the loop.
  for (int p = 0; p < w->plotCount; ++p)
    if (w->plots[p] && deleteSelectedStimuli(p) != -2) {
      changed = true;
      StimDigitalAreaLayout(p);
    }
  if (!changed) return false;
  PlotWindowLayout();
  PlotRedrawAll();
  return true;
}

bool plotAdd() {
  PlotWindowData* w = nullptr;
  stimWindowState* state = nullptr;
  if (!currentWindow(&w, &state) || w->plotCount >= kMaxPlots) return false;
  const Plot* current = w->plots[w->currentPlot];
  // The new plot's number before the engine places it: with three plots the tables are prepared at
  // 3, one past the last.
  const int index = w->plotCount;
  // The new plot's tables are made first, so that a plot drawn while it is
  // added finds them; the engine puts the plot after the current one's
  // group, and the tables move with it.
  state->plot(index).freeTables();
  state->plot(index).allocateTables();
  state->plot(index).limits = stimPlotLimits{};
  // Both resolutions are copied before the add, while currentPlot still names the plot the user
  // was on.
  state->plot(index).limits.xResolution = state->plot(w->currentPlot).limits.xResolution;
  state->plot(index).limits.yResolution = state->plot(w->currentPlot).limits.yResolution;
  const bool drawing = state->drawing;
  state->drawing = false;
  const int added = PlotWindowAddPlot(current->xAxis, current->xVariable, 0, kPlotAnalog, 1, 0);
  state->drawing = drawing;
  if (added != 1) {
    // The engine refused: the prepared tables are freed again, so that none remain beyond the last
    // plot.
    state->plot(index).freeTables();
    return false;
  }
  // currentPlot is read afresh here, since the add may have changed it; the tables go from the
  // provisional number to that one.
  stimWindowState::movePlot(index, w->currentPlot);
  PlotRedrawAll();
  return true;
}

bool plotDelete() {
  PlotWindowData* w = nullptr;
  stimWindowState* state = nullptr;
  // The last remaining plot cannot be deleted.
  if (!currentWindow(&w, &state) || w->plotCount < 2) return false;
  const int index = w->currentPlot;
  const bool drawing = state->drawing;
  state->drawing = false;
  // Finished edits are closed first, so that top() then gives an edit still going on; one on the
  // doomed plot is ended before its tables go.
  state->edits.CloseFinished();
  if (StimEditObject* edit = state->edits.top()) {
    if (edit->plotIndex == index)
      state->edits.EndCurrent(true);
  }
  // Edits on later plots follow them down.
  if (StimEditObject* edit = state->edits.top())
    if (edit->plotIndex > index) --edit->plotIndex;
  // With plots 0 to 3 and 1 current, the tables of 1 are moved to 3 and freed there, which keeps
  // the remaining ones in a row without a gap.
  const int last = w->plotCount - 1;
  stimWindowState::movePlot(index, last);
  state->plot(last).freeTables();
  state->plot(last).limits = stimPlotLimits{};
  PlotDeleteCurrent(0);
  state->drawing = drawing;
  PlotRedrawAll();
  return true;
}

bool plotUnsync() {
  PlotWindowData* w = nullptr;
  stimWindowState* state = nullptr;
  if (!currentWindow(&w, &state)) return false;
  const int index = w->currentPlot;
  Plot* plot = w->plots[index];
  int group = 0;
  // The plot counts itself, so a group below 2 means that its x axis is already its own.
  for (int i = 0; i < w->plotCount; ++i)
    if (w->plots[i] && w->plots[i]->xAxis == plot->xAxis) ++group;
  if (group < 2) return false;
  if (PlotSeparateX(plot->digitalMode, 1) != 1) return false;
  // The engine may move the plot to the end of its group: the tables go
  // with it.
  for (int i = 0; i < w->plotCount; ++i)
    if (w->plots[i] == plot && i != index) stimWindowState::movePlot(index, i);
  PlotRedrawAll();
  return true;
}

int plotAxisSettings() {
  PlotWindowData* w = nullptr;
  stimWindowState* state = nullptr;
  if (!currentWindow(&w, &state)) return IDCANCEL;
  axisSettingsDialog dialog(*state);
  return dialog.run(GetProgramMainWindow());
}

int plotDigitalSize() {
  PlotWindowData* w = nullptr;
  stimWindowState* state = nullptr;
  if (!currentWindow(&w, &state)) return IDCANCEL;
  const int index = w->currentPlot;
  Plot* plot = w->plots[index];
  DigitalArea* area = plot->digital;
  if (!area || !plot->xAxis) return IDCANCEL;
  // The share is offered between a and 100 - a percent, a being two rows'
  // worth of the area's size figure.
  const int size = std::max(area->rows, 1);
  // Ten rows give 20 to 80 percent, five give 40 to 60. Four rows or fewer would leave no range
  // (200 / 4 = 50 against 50), so the fixed pair below is used.
  int low = 200 / size, high = 100 - low;
  if (low >= high) {
    low = 66;
    high = 67;
  }
  const int percentBefore = area->percent;
  const int nameBefore = plot->xAxis->digitalNameSize;
  stimDigitalSizeDialog dialog(low, std::clamp(percentBefore, low, high), high, 1,
                             std::clamp(nameBefore, 1, kMaxNameLength), kMaxNameLength);
  const int answer = dialog.DoModal(GetProgramMainWindow());
  if (answer != IDOK) return answer;
  bool changed = false;
  if (dialog.percent >= 1 && dialog.percent != percentBefore) {
    area->percent = dialog.percent;
    // The layout can change area->rows; when more rows fit than before, the area is scrolled to
    // its top row again.
    const int rowsBefore = area->rows;
    DigitalPartLayout(index);
    if (area->rows > rowsBefore && area->traceCount > 0) StimDigitalAreaScroll(index, kDigitalToRow, area->topRow);
    for (int j = 0; j < plot->yAxisCount; ++j) PlotGroupAxisAutoScale(index, j, 1);
    changed = true;
  }
  // Compared with the value before clamping: a stored length outside 1 to 40 counts as changed
  // when the dialog hands back the clamped one.
  if (dialog.nameLength > 0 && dialog.nameLength != nameBefore) {
    DigitalNameSizeSet(0, dialog.nameLength);
    changed = true;
  }
  if (changed) {
    PlotWindowLayout();
    PlotRedrawAll();
  }
  return answer;
}

void installPlotCommands(tvMenu& menu) {
  for (UINT command : kHandled) menu.setHandler(command, runPlotCommand);
}

void uninstallPlotCommands(tvMenu& menu) {
  for (UINT command : kHandled) menu.setHandler(command, tvHandler());
}
