// The appended part of a trace drawn on its own.
#include "plot/window/trace_tail.h"

#include <utility>
#include <vector>

#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"

namespace {

bool Missing(double v) { return v >= kMissingLimit; }

int Sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

}  // namespace

void DrawTraceTail(int plotIndex, int position, const double* x, const double* y, int from, int count) {
  PlotWindowData* w = CurrentPlotData();
  const Plot* p = w->plots[plotIndex];
  int axisIndex = 0;
  PlotTraceAt(p, position, &axisIndex);
  // On a logarithmic axis points in line by value are not in line on the screen, so the shortcut
  // for straight runs is kept to linear axes.
  const bool linear = !p->xAxis->logScale && !p->yAxes[axisIndex]->logScale;
  const int total = PlotTraceTotal(p);
  // Gives each trace its own symbol phase. With 4 traces, position 1 and a spacing of 2 inches it
  // starts at 3/4 * 2 - 0.1 = 1.4.
  double accumulator = static_cast<double>(total - position) / total * w->symbolSpacingInches - 0.1;
  int last = -1;
  for (int k = from; k < count && last < 0; ++k)
    if (!Missing(x[k]) && !Missing(y[k])) last = k;
  if (last < 0) return;
  int direction = 0;
  bool drew = false;
  std::vector<std::pair<int, int>> drawn;  // the segments, for the symbols and the marks
  for (int k = last + 1; k < count; ++k) {
    if (Missing(x[k]) || Missing(y[k])) continue;
    const bool hasNext = k + 1 < count && !Missing(x[k + 1]) && !Missing(y[k + 1]);
    if (linear && hasNext) {
      const double dx1 = x[k] - x[last], dy1 = y[k] - y[last];
      const double dx2 = x[k + 1] - x[k], dy2 = y[k + 1] - y[k];
      // Cross products compare the slopes without dividing, so vertical steps work. From (0,0)
      // over (1,2) to (2,4) both are 2 and the point is passed over; from (0,0) over (2,2) back to
      // (1,1) they agree too, but the signs differ and the turning point is kept.
      if (dx1 * dy2 == dy1 * dx2 && Sign(dx1) == Sign(dx2) && Sign(dy1) == Sign(dy2)) continue;
    }
    // Looks back two points, possibly before from, so x must also hold the old points.
    if (hasNext && k >= 2) {
      const int before = Sign(x[k - 1] - x[k - 2]), into = Sign(x[k] - x[k - 1]), after = Sign(x[k + 1] - x[k]);
      // For x values 0, 1, 0, 1, 0 the stroke from 1 to 0 fixes the direction at -1; the next
      // stroke, 0 to 1, only moves the pen.
      if (before != into && into != after) {
        if (direction == 0) direction = into;
        if (into != direction) {
          last = k;  // the pen moves without drawing
          continue;
        }
      }
    }
    DrawTraceSegment(kPassLine, x[last], y[last], x[k], y[k], plotIndex, position, &accumulator);
    drawn.emplace_back(last, k);
    last = k;
    drew = true;
  }
  if (drew) {
    // The symbols in the trace's colour, then the marks of the data points
    // in colour 0, which stays set.
    if (TraceSymbolsShown(plotIndex))
      for (const auto& [a, b] : drawn) DrawTraceSegment(kPassSymbols, x[a], y[a], x[b], y[b], plotIndex, position, &accumulator);
    if (w->markDataPoints) {
      PlotSetColor(0);
      for (const auto& [a, b] : drawn) DrawTraceSegment(kPassDataMarks, x[a], y[a], x[b], y[b], plotIndex, position, &accumulator);
    }
    return;
  }
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[axisIndex];
  // Reached only when no later point has a value, since the last one that has is always drawn to.
  if (PointInAxisRanges(xa, ya, x[last], y[last]))
    PlotPoint(AxisWorldToDeviceInt(xa, x[last], 1), AxisWorldToDeviceInt(ya, y[last], 1), 2);
}

