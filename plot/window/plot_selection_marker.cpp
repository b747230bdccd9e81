// Plot and y-axis selection and their markers.
#include "plot/window/plot_selection_marker.h"

#include <algorithm>

#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "plot/model/plot_host.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_part_at_point.h"

namespace {

// Changes the current plot of a window and the current y axis of a plot, and shows both by text
// written left of the axes. The mouse entry points hit test the last mouse position and hand the
// plot found to PlotSelect. Everything works on the set CurrentPlotData returns, so the window's
// records must be current before a call. The three marker texts are all five characters long, and
// a marker is removed by writing the blank one in its place.
constexpr char kMarkerNone[] = "     ";
constexpr char kMarkerAxis[] = "   >>";
constexpr char kMarkerCurrent[] = "SEL>>";
constexpr int kTextCentred = 3;
constexpr int kPrinterClass = 3;
constexpr int kPlotterClass = 4;

// The marker's place beside y axis j: 5.5 characters left of the axis line
// (not below 0), one character height above the lower end of y axis 0.
void DrawMarker(const Plot& p, int j, const char* text) {
  const PlotWindowData* w = CurrentPlotData();
  const PlotDevice& d = *w->device;
  int x, y;
  if (p.digitalMode == kPlotDigitalOnly || !p.yAxes[0]) {
    x = p.left;
    y = p.bottom + d.charHeight;
  } else {
    // With characters 8 units wide an axis line at 100 puts the marker at 100 - 44 = 56; one at 40
    // would give -4 and is held at 0.
    x = std::max(static_cast<int>(p.yAxisX[j] - 5.5 * d.charWidth), 0);
    y = p.yAxes[0]->deviceStart + d.charHeight;
  }
  PlotText(text, x, y, kTextCentred, 0, w->currentColor);
}

bool OnScreen() {
  const int c = CurrentDevice().deviceClass;
  return c != kPrinterClass && c != kPlotterClass;
}

}  // namespace

void PlotMarkSelection(int plotIndex, int on) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return;
  const Plot& p = *w->plots[plotIndex];
  const bool digitalOnly = p.digitalMode == kPlotDigitalOnly;
  const char* text;
  // A plot with several axes keeps its axis marker when it stops being current, because its
  // current y axis stays chosen.
  if (!on)
    text = digitalOnly || p.yAxisCount == 1 ? kMarkerNone : kMarkerAxis;
  else if (w->plotCount == 1)
    text = p.yAxisCount == 1 ? nullptr : kMarkerAxis;
  else
    text = kMarkerCurrent;
  if (text) DrawMarker(p, p.currentYAxis, text);
}

int PlotSelect(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || plotIndex == w->currentPlot) return 0;
  // The old index has to be used before the next line overwrites it.
  PlotMarkSelection(w->currentPlot, 0);
  w->currentPlot = static_cast<std::int16_t>(plotIndex);
  PlotMarkSelection(plotIndex, 1);
  if (TextOutFile* log = g_playback.commandLog) log->Printf("Plot Select\n%d\n", plotIndex + 1);
  return 1;
}

int PlotSelectAtMouse() {
  int plot = -1, part = -1;
  if (!PlotPartAtPoint(g_plotMouse.deviceX, g_plotMouse.deviceY, &plot, &part)) return 0;
  return PlotSelect(plot);
}

int YAxisHitTest(int x, int y, int* plotIndex, int* axisIndex) {
  const PlotWindowData* w = CurrentPlotData();
  for (int i = 0; w && i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (!p || p->digitalMode == kPlotDigitalOnly) continue;
    for (int j = 0; j < p->yAxisCount; ++j) {
      const PlotAxis* a = p->yAxes[j];
      // Columns adjoin without overlap: with yAxisX 60 and 110, axis 0 takes x 0 to 60 and axis 1
      // takes 61 to 110.
      const int from = j == 0 ? 0 : p->yAxisX[j - 1] + 1;
      if (!a || x < from || x > p->yAxisX[j]) continue;
      if (y < std::min(a->deviceStart, a->deviceEnd) || y > std::max(a->deviceStart, a->deviceEnd)) continue;
      *plotIndex = i;
      *axisIndex = j;
      return 1;
    }
  }
  return 0;
}

int SelectYAxisAtMouse() {
  PlotWindowData* w = CurrentPlotData();
  int plot = -1, axis = -1;
  if (!w || !YAxisHitTest(g_plotMouse.deviceX, g_plotMouse.deviceY, &plot, &axis)) return 0;
  Plot& p = *w->plots[plot];
  // A click on the plot's current axis ends here, before PlotSelect, so it does not change the
  // current plot either.
  if (axis == p.currentYAxis) return 0;
  p.currentYAxis = static_cast<std::int16_t>(axis);
  // This redraw still sees the old current plot, so an axis chosen in another plot first gets the
  // axis marker; PlotSelect below then replaces it with the current one.
  YAxisMarkersRedraw(plot, axis, 1);
  if (TextOutFile* log = Host().ViewerLogStream()) log->Printf("Select_y_axis %d, %d\n", plot, axis);
  PlotSelect(plot);
  return 1;
}

void YAxisMarkersRedraw(int plotIndex, int axisIndex, int on) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  const bool several = w->plotCount > 1;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (!p) continue;
    const bool current = i == w->currentPlot;
    if (p->digitalMode == kPlotDigitalOnly) {
      DrawMarker(*p, 0, current && several ? kMarkerCurrent : kMarkerNone);
      continue;
    }
    for (int j = 0; j < p->yAxisCount; ++j) {
      // Axes that are not current get the blanks, which clears the marker of the axis chosen
      // before.
      const char* text = kMarkerNone;
      if (j == p->currentYAxis) {
        if (p->yAxisCount == 1)
          text = several && current ? kMarkerCurrent : kMarkerNone;
        else if (!current || !several)
          text = kMarkerAxis;
        else
          text = OnScreen() ? kMarkerCurrent : kMarkerAxis;
      }
      DrawMarker(*p, j, text);
    }
  }
  if (plotIndex >= 0 && plotIndex < w->plotCount) AxisTickMarksRedraw(plotIndex, axisIndex, on);
}
