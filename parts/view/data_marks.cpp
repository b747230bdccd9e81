// Data-point marks over the model traces and the default plot.
#include "parts/view/data_marks.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "parts/fit/numeric.h"
#include "parts/model/device.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/window_layout.h"

namespace {

// The marks: borrowed from the spec curve that owns the arrays.
int g_markCount = 0;
const double* g_markX = nullptr;
const double* g_markY = nullptr;

constexpr int kVariableNameLimit = 40;

}  // namespace

// Only the pointers are kept, so the arrays must stay in place until the next call replaces them.
// A count of 0 or a null array leaves drawSpecMarks with nothing to draw.
int setSpecMarks(int n, const double* x, const double* y) {
  g_markCount = n;
  g_markX = x;
  g_markY = y;
  return n;
}

int specMarkCount() { return g_markCount; }

void specMarkLines(int e, int g, int charHeight, int lines[7][4]) {
  // Integer division makes heights 16 and 17 both give f = 7. A mark centred on (100, 50) then has
  // verticals at x 93, 100 and 107 running from y 44 to 56, edges at y 43 and 57, and a middle row
  // from 94 to 99 and from 106 to 101, which leaves x = 100 out.
  const int f = charHeight / 2 - 1;
  const int shape[7][4] = {
      {e - f, g - f + 1, e - f, g + f - 1},  // the three verticals
      {e, g - f + 1, e, g + f - 1},
      {e + f, g - f + 1, e + f, g + f - 1},
      {e - f, g - f, e + f, g - f},          // the two edges across
      {e - f, g + f, e + f, g + f},
      {e - f + 1, g, e - 1, g},              // the middle row, broken at the centre
      {e + f - 1, g, e + 1, g},
  };
  std::memcpy(lines, shape, sizeof shape);
}

void drawSpecMarks(device* part) {
  if (!part) return;
  // The curve of the window's caption, which renews the list.
  part->showSpecData(nullptr);
  PlotWindowData* w = CurrentPlotData();
  // The list is tested only here, after showSpecData, because that call may have replaced or
  // emptied it.
  if (g_markCount <= 0 || !g_markX || !g_markY || !w || w->plotCount <= 0) return;
  const Plot* plot = w->plots[w->currentPlot];
  if (!plot || !plot->xAxis || !plot->yAxes[0]) return;
  const int h = w->device->charHeight;
  for (int i = 0; i < g_markCount; ++i) {
    int dx = 0, dy = 0;
    // A point that cannot be mapped onto the axes is skipped; the ones after it are still drawn.
    if (!mapPointToDevice(g_markX[i], g_markY[i], *plot->xAxis, *plot->yAxes[0], &dx, &dy)) continue;
    int lines[7][4];
    specMarkLines(dx, dy, h, lines);
    for (const auto& l : lines) PlotLine(l[0], l[1], l[2], l[3]);
  }
}

int initDefaultPlot(const char* title) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return 0;
  auto* axis = new (std::nothrow) PlotAxis(nullptr);
  PlotTrace* variable = TraceNew();
  if (axis && variable) {
    // The array is zero-filled and one longer than the limit, so strncpy always leaves a
    // terminated name.
    char name[kVariableNameLimit + 1] = {};
    std::strncpy(name, "Time", kVariableNameLimit);
    variable->text = PlotStrDup(name);
    variable->label = PlotStrDup(name);
    axis->rangeMode = kRangeManual;
    axis->userMin = 0;
    axis->userMax = 10;
  }
  Plot* plot = axis && variable && variable->text && variable->label
                   ? PlotCreate(axis, variable, kPlotAnalog, 1, 0, title ? title : "", 0)
                   : nullptr;
  if (!plot) {
    delete axis;
    TraceFree(variable);
    return 0;
  }
  // The records are completed before PlotWindowLayout runs: one plot, in slot 0, and current.
  w->plots[0] = plot;
  w->plotCount = 1;
  w->currentPlot = 0;
  PlotWindowLayout();
  return 1;
}
