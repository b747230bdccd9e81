// The first plot of a stimulus window.
#include "tivak/view/first_plot.h"

#include <new>
#include <string>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/window_layout.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/stim_document.h"

namespace {

constexpr unsigned kTimeText = 8209;

// The settings' default time range, or the keys' defaults without an
// options object.
void defaultTimeRange(double* lo, double* hi) {
  const stimOptions* options = stimEditorOptions();
  *lo = options ? options->defaultXMin.m_value : 0.0;
  *hi = options ? options->defaultXMax.m_value : 1e-6;
}

// The time variable: "Time" in seconds, without values, its cached range
// the default time range.
PlotTrace* newTimeVariable() {
  PlotTrace* variable = TraceNew();
  if (!variable) return nullptr;
  variable->kind = 1;
  variable->text = PlotStrDup(stimText(kTimeText));
  variable->label = PlotStrDup(stimText(kTimeText));
  if (!variable->text || !variable->label) {
    TraceFree(variable);
    return nullptr;
  }
  variable->unitLetter = 's';
  variable->pointCount = 0;
  defaultTimeRange(&variable->cachedMin, &variable->cachedMax);
  return variable;
}

}  // namespace

void createFirstPlot(int flag) {
  PlotWindowData* w = CurrentPlotData();
  stimWindowState* state = stimWindowState::current();
  if (!w || !state) return;
  // The plot is new: what the state held for a plot 0 (a copied view's
  // tables) is not shown in it, nor read while it is laid out.
  state->plot(0).freeTables();
  w->maxTracesPerAxis = kStimRowLimit;
  w->maxDigitalTraces = kStimRowLimit;

  auto* axis = new (std::nothrow) PlotAxis(nullptr);
  PlotTrace* variable = newTimeVariable();
  if (!axis || !variable) {
    delete axis;
    TraceFree(variable);
    return;
  }
  axis->rangeMode = kRangeAuto;

  w->currentPlot = 0;
  w->plotCount = 1;
  w->plots[0] = nullptr;
  const std::string title = state->fileName();
  Plot* plot = PlotCreate(axis, variable, kPlotBoth, 1, 0, title.c_str(), flag);
  if (!plot) {
    // The creation said why; nothing of the plot stays.
    delete axis;
    TraceFree(variable);
    w->plotCount = 0;
    return;
  }
  w->plots[0] = plot;
  state->records = w;
  state->window = plot->window;

  PlotWindowLayout();
  state->plot(0).allocateTables();
  fitXAxisToStimuli(plot->xAxis, plot->xVariable);
  for (int j = 0; j < plot->yAxisCount; ++j) tivak::PlotAxisAutoScale(0, j, 1);
}
