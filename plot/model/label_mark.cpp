// Marking a point with its coordinates.
#include "plot/model/label_mark.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "plot/model/coordinates.h"
#include "plot/model/label_geometry.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/label_drawing.h"
#include "plot/render/primitives.h"
#include "plot/texts/cursor_value_text.h"

namespace {

// The "(x,y)" text of a point.
char* CoordinateText(double x, double y, int digits) {
  // The 4 extra characters hold the two parentheses, the comma and the terminating zero.
  char xt[kCursorValueTextRoom], yt[kCursorValueTextRoom], both[2 * kCursorValueTextRoom + 4];
  FormatCursorValue(x, digits, xt);
  FormatCursorValue(y, digits, yt);
  std::snprintf(both, sizeof both, "(%s,%s)", xt, yt);
  return PlotStrDup(both);
}

// Adds the text and its leader; draws them when drawn is set.
int AddMark(double x, double y, double textX, double textY, double leaderY, int yAxis, char* text, int userLabel,
            bool drawn) {
  PlotWindowData& w = *CurrentPlotData();
  PlotLabel label{};
  label.kind = kLabelText;
  label.plot = w.currentPlot;
  label.yAxis = yAxis;
  label.userLabel = userLabel ? 1 : 0;
  label.x = textX;
  label.y = textY;
  // The label takes over text. LabelListAdd copies the pointer, not the characters, so after a
  // successful add the list record owns the string, and after a failed one it is freed here.
  label.text = text;
  PlotLabel* added = LabelListAdd(label);
  if (!added) {
    std::free(text);
    return 0;
  }
  if (drawn) LabelDraw(added, kLabelModeDraw, kLabelColorNormal);
  PlotLabel leader{};
  leader.kind = kLabelCursorPoint;
  leader.plot = w.currentPlot;
  leader.yAxis = yAxis;
  leader.userLabel = label.userLabel;
  leader.x1 = x;
  leader.y1 = y;
  leader.x2 = textX;
  // The leader ends at the text's x but at its own y, so that it stops short of the text's centre.
  leader.y2 = leaderY;
  added = LabelListAdd(leader);
  if (!added) return 0;
  if (drawn) LabelDraw(added, kLabelModeDraw, kLabelColorNormal);
  return 1;
}

}  // namespace

int LabelMarkPoint(double x, double y, int yAxis, int digits, const char* text, int userLabel) {
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  // The current label plot and axis are switched to the marked point while the labels are added
  // and drawn. Both are put back before the single return below; an early return added in between
  // would leave them changed.
  const std::int16_t savedPlot = w->labelPlot, savedAxis = w->labelAxis;
  w->labelPlot = w->currentPlot;
  w->labelAxis = static_cast<std::int16_t>(yAxis);
  const Plot& plot = *w->plots[w->currentPlot];
  const PlotAxis& xAxis = LabelXAxis(w->currentPlot);
  const PlotAxis& yA = LabelYAxis(w->currentPlot, yAxis);
  std::int32_t px, py;
  LabelWorldPointToDevice(x, y, xAxis, yA, &px, &py);
  // Above and to the right, unless that would reach over the top or the
  // right edge of the plot.
  const int h = w->device->charHeight;
  // Device y grows upward here. With top = 1000 and h = 20, a point at 930 is below 940 and gets
  // its text above, at 970; a point at 950 gets it below, at 910.
  const int dy = py < plot.top - 3 * h ? 1 : -1;
  const int dx = px < plot.right - 2 * h ? 1 : -1;
  const int textDeviceY = py + 2 * h * dy;
  const double textX = AxisDeviceToWorld(xAxis, px + 2 * h * dx);
  const double textY = AxisDeviceToWorld(yA, textDeviceY);
  // Half a character height back towards the point: for a text at 970 with h = 20 the leader ends
  // at 960, and for one placed below at 910 it ends at 920.
  const double leaderY = AxisDeviceToWorld(yA, textDeviceY - (h * dy) / 2);
  // Either way copy is a fresh string that AddMark takes over, so the caller keeps its own text. A
  // null here means that the string could not be made, and then nothing is added.
  char* copy = text ? PlotStrDup(text) : CoordinateText(x, y, digits);
  int result = 0;
  if (!copy)
    ShowMessage(kLabelNoStringMemory);
  else
    result = AddMark(x, y, textX, textY, leaderY, yAxis, copy, userLabel, text == nullptr);
  w->labelPlot = savedPlot;
  w->labelAxis = savedAxis;
  return result;
}
