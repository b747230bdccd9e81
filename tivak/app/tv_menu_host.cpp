/*
 * Each reader captures nothing and looks up the current window state again when the menu calls it,
 * so it follows a change of window and holds no pointer that could go stale. Without a state or
 * its records the readers answer false or 0. Zoom changes travel the other way: a static hook of
 * stimPlotWindow leads to the one menu connected last, which then refreshes its View items.
 */
#include "tivak/app/tv_menu_host.h"

#include "plot/model/plot_records.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/view_history.h"
#include "tivak/app/tv_menu.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_window.h"

namespace {

// The menu whose View items follow the zoom histories of the windows.
tvMenu* g_zoomMenu = nullptr;

void zoomHistoryChanged() {
  if (g_zoomMenu) g_zoomMenu->refreshViewMenus();
}

stimLibrary* currentLibrary() {
  stimWindowState* state = stimWindowState::current();
  return state ? state->library() : nullptr;
}

}  // namespace

void tvConnectMenuHost(tvMenu& menu) {
  tvMenuHost& host = menu.host();
  host.libraryOpen = [] { return currentLibrary() != nullptr; };
  // Deleted stimuli do not count.
  host.libraryHasStimuli = [] {
    stimLibrary* library = currentLibrary();
    return library != nullptr && library->countStimuli(kStimLiveFlags) > 0;
  };
  host.plotPresent = [] {
    stimWindowState* state = stimWindowState::current();
    return state != nullptr && state->records != nullptr && state->records->plotCount > 0;
  };
  host.zoomHistory = [] {
    stimWindowState* state = stimWindowState::current();
    if (!state || !state->records) return false;
    return ZoomHistoryEmptyOf(state->records, state->records->currentPlot) == 0;
  };
  host.plotCount = [] {
    stimWindowState* state = stimWindowState::current();
    return state && state->records ? static_cast<int>(state->records->plotCount) : 0;
  };
  // The engine's room for one more analog plot, checked without making it.
  host.roomForPlot = [] {
    stimWindowState* state = stimWindowState::current();
    PlotWindowData* w = state ? state->records : nullptr;
    // PlotWindowAddPlot is given no window, so the state's records must be the engine's current
    // ones. The range test guards the array: with plotCount 2, a currentPlot of -1 or 2 answers
    // false before plots is indexed.
    if (!w || w != CurrentPlotData() || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return false;
    const Plot* plot = w->plots[w->currentPlot];
    return plot && PlotWindowAddPlot(plot->xAxis, plot->xVariable, 0, 0, 0, 0) == 1;
  };
  host.plotHasDigitalRows = [] {
    stimWindowState* state = stimWindowState::current();
    PlotWindowData* w = state ? state->records : nullptr;
    if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount || !w->plots[w->currentPlot]) return false;
    const DigitalArea* area = w->plots[w->currentPlot]->digital;
    return area && area->traceCount > 0;
  };
  g_zoomMenu = &menu;
  stimPlotWindow::zoomHistoryChanged = &zoomHistoryChanged;
}

void tvDisconnectMenuHost(tvMenu& menu) {
  // After menus A and B connect in turn, disconnecting A changes nothing, as the hook now serves
  // B.
  if (g_zoomMenu != &menu) return;
  g_zoomMenu = nullptr;
  stimPlotWindow::zoomHistoryChanged = nullptr;
}
