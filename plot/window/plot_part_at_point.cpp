// PlotPartAtPoint: the plot and plot part under a device point;
// HitTestXAxisLabels: the plot whose x-axis labels are under it.
#include "plot/window/plot_part_at_point.h"

#include <algorithm>

#include "plot/model/plot_records.h"

namespace {

bool Within(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// 1 with the part when y lies in a part of plot p.
int PartOf(const Plot& p, int y, int* part) {
  const PlotAxis* analog = p.digitalMode != kPlotDigitalOnly && p.yAxisCount > 0 ? p.yAxes[0] : nullptr;
  const PlotAxis* rows = p.digitalMode != kPlotAnalog && p.digital ? &p.digital->rowAxis : nullptr;
  if (analog && Within(y, analog->deviceStart, analog->deviceEnd)) {
    *part = kPartAnalog;
    return 1;
  }
  if (rows && Within(y, rows->deviceStart, rows->deviceEnd)) {
    *part = kPartDigital;
    return 1;
  }
  if (analog && rows) {
    const int low = std::min(std::max(analog->deviceStart, analog->deviceEnd), std::max(rows->deviceStart, rows->deviceEnd));
    const int high = std::max(std::min(analog->deviceStart, analog->deviceEnd), std::min(rows->deviceStart, rows->deviceEnd));
    if (y > low && y < high) {
      *part = kPartBetween;
      return 1;
    }
  }
  return 0;
}

}  // namespace

int PlotPartAtPoint(int x, int y, int* plotIndex, int* part) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w) return 0;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (!p || !p->xAxis || !Within(x, p->xAxis->deviceStart, p->xAxis->deviceEnd)) continue;
    if (!PartOf(*p, y, part)) continue;
    *plotIndex = i;
    return 1;
  }
  return 0;
}

int HitTestXAxisLabels(int x, int y, int* plotIndex) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || !w->device) return 0;
  const int band = w->device->charHeight * 3 / 2;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (!p || !p->startsGroup || !p->xAxis || !Within(x, p->xAxis->deviceStart, p->xAxis->deviceEnd)) continue;
    // The x axis line: the bottom of the analog area, or of the digital
    // rows of a plot without one.
    const PlotAxis* y0 = p->digitalMode != kPlotDigitalOnly && p->yAxisCount > 0 ? p->yAxes[0] : nullptr;
    const PlotAxis* rows = p->digital && p->digitalMode != kPlotAnalog ? &p->digital->rowAxis : nullptr;
    const PlotAxis* below = y0 ? y0 : rows;
    if (!below) continue;
    const int line = std::min(below->deviceStart, below->deviceEnd);
    if (y <= line && y >= line - band) {
      *plotIndex = i;
      return 1;
    }
  }
  return 0;
}
