// Display switches of the current plot window.
#include "zovad/settings/display_switches.h"

#include <cstdint>

#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/settings/viewer_settings.h"

namespace {

// Sets an on/off field (-1 toggles); 1 when it changed.
template <typename Field>
int SwitchOnOff(Field* field, int value) {
  const int now = *field ? 1 : 0;
  // Any nonzero value other than -1 counts as on, so 5 stores 1, and -1 on a field holding 1 gives
  // 1 - 1 = 0. A field is compared by truth, so one holding 2 that is switched on reports no
  // change and keeps its 2.
  const int next = value == -1 ? 1 - now : (value ? 1 : 0);
  if (next == now) return 0;
  *field = static_cast<Field>(next);
  return 1;
}

void Repaint(int changed, int redraw) {
  if (changed && redraw) PlotInvalidateFirstWindow();
}

}  // namespace

int SetStatusLine(int value, int redraw) {
  (void)redraw;
  ViewerDisplayOptions* o = ViewerOptions();
  if (!o) return 0;
  // The main window keeps its status line whatever the value (it has no
  // switch of its own); the settings take the window's values back.
  (void)value;
  // The call is virtual and refreshes every key the options object mirrors from the current
  // window, not just one for the status line.
  o->ReadFromWindow();
  return 0;
}

int SetMarkDataPoints(int value, int redraw) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return 0;
  const int changed = SwitchOnOff(&w->markDataPoints, value);
  Repaint(changed, redraw);
  return changed;
}

int SetDisplayEvaluation(int value, int redraw) {
  (void)redraw;
  PlotWindowData* w = CurrentPlotData();
  if (w) SwitchOnOff(&w->displayEval, value);
  return 0;
}

int SetHistogramStatistics(int value, int redraw) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return 0;
  const int changed = SwitchOnOff(&w->histShowStats, value);
  // The layout follows the change itself, not the redraw flag, so a caller passing 0 still gets an
  // up-to-date layout and only the repaint is left out.
  if (changed) PlotWindowLayout();
  Repaint(changed, redraw);
  return changed;
}

int SetHighlightErrorStates(int value, int redraw) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return 0;
  const int changed = SwitchOnOff(&w->hiliteErrorStates, value);
  Repaint(changed, redraw);
  return changed;
}

int SetTraceSymbols(int value, int redraw) {
  PlotWindowData* w = CurrentPlotData();
  // -1 is no toggle here: it falls below the range and is refused like 3.
  if (!w || value < 0 || value > 2 || w->traceSymbols == value) return 0;
  w->traceSymbols = value;
  Repaint(1, redraw);
  return 1;
}

int SetTraceColorMode(int value, int redraw) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || value < 0 || value > 3 || w->traceColorMode == value) return 0;
  w->traceColorMode = static_cast<std::int16_t>(value);
  Repaint(1, redraw);
  return 1;
}

int SetScrollBarMode(int value, int redraw) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || (value != kChoiceAlways && value != kChoiceNever && value != kChoiceAuto) || w->scrollBars == value)
    return 0;
  w->scrollBars = value;
  PlotWindowLayout();
  // The last index is inclusive, so a window without plots must skip the call or it would pass the
  // range 0 to -1.
  if (w->plotCount > 0) PlotRelayoutRange(0, w->plotCount - 1);
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    // Slots may hold no plot, and a plot may lack a window or a scroll object; those are passed
    // over. This runs after the layout calls above.
    if (p && p->window && p->window->scrollObjects[i]) p->window->scrollObjects[i]->Layout();
  }
  Repaint(1, redraw);
  return 1;
}
