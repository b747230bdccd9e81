// The parts of the redraw that later parts of the engine fill in.
#include "plot/window/redraw_seams.h"

#include <cstdlib>

#include "plot/model/plot_records.h"

void DigitalTraceRowDraw(int, int, int, int) {}
void PlotMarkSelection(int, int) {}
void TraceMarksRedraw(int, int) {}
void LabelsRedrawPlot(int) {}
void LabelsInsertPlot(int, int) {}

void LabelsDeletePlot(int plotIndex, int, int) {
  PlotWindowData* w = CurrentPlotData();
  if (plotIndex >= 0 || !w) return;
  std::free(w->title);
  w->title = nullptr;
}

int CursorMarksFor(int) { return 1; }
