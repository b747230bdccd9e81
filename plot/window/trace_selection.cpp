// Finding the selected traces of the current window.
#include "plot/window/trace_selection.h"

#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"

int FindSelectedTraces(int plotIndex, int* plot, int* axis, int* firstTrace, int* digitalIndex, int* count) {
  PlotWindowData* w = CurrentPlotData();
  int items = 0;
  *digitalIndex = -1;
  const int from = plotIndex < 0 ? 0 : plotIndex;
  const int to = plotIndex < 0 ? w->plotCount - 1 : plotIndex;
  for (int i = from; i <= to; ++i) {
    const Plot* p = w->plots[i];
    if (!p) continue;
    for (int j = 0; j < p->yAxisCount; ++j) {
      const PlotAxis* a = p->yAxes[j];
      if (!a) continue;
      int runStart = -1;
      for (int k = 0; k < a->traceCount; ++k) {
        const PlotTrace* t = a->traces[k];
        if (t->selected && runStart < 0) runStart = k;
        if (!t->text || !t->text[0]) continue;  // a section sibling: the run goes on
        if (t->selected) {
          if (items++ == 0) {
            *plot = i;
            *axis = j;
            *firstTrace = runStart;
            *count = k - runStart + 1;
          }
        }
        runStart = -1;
      }
    }
    if (!p->digital) continue;
    for (int d = 0; d < p->digital->traceCount; ++d) {
      if (!p->digital->traces[d] || !p->digital->traces[d]->selected) continue;
      if (items++ == 0) {
        *axis = 3;
        *firstTrace = d;
        *count = 1;
      }
      if (*digitalIndex < 0) {
        *digitalIndex = d;
        *plot = i;
      }
    }
  }
  return items;
}
