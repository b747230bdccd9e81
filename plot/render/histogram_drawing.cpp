// Histogram bars and the statistics box (see the header). Device y grows
// upwards; the box lies under the plot area, across the whole device width,
// its entries filling columns top to bottom and then left to right.
#include "plot/render/histogram_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "plot/model/coordinates.h"
#include "plot/model/histogram.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/window_layout.h"

namespace {

constexpr int kStatsEntries = 9;
constexpr int kDeviceLimit = 32767;
constexpr int kMinValueWidth = 5;
constexpr int kLabelColumns = 15;  // what a column needs besides its value text
constexpr int kValueOffset = 12;   // characters from a label to its value

// The labels of the statistics box are format texts without arguments.
constexpr const char* kStatsLabels[kStatsEntries] = {
    "n samples", "n divisions", "mean", "sigma", "minimum", "10th %%ile", "median", "90th %%ile", "maximum"};

Plot* PlotAt(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return nullptr;
  return w->plots[plotIndex];
}

// A format text without arguments as it prints: "%%" reads "%".
std::string FormatWithoutArguments(const char* format) {
  std::string out;
  for (const char* c = format; *c; ++c) {
    out += *c;
    if (c[0] == '%' && c[1] == '%') ++c;
  }
  return out;
}

// The value text of entry k ("%ld" samples, "%d" divisions, "%g" others).
std::string StatsValueText(const Histogram& h, int k) {
  char text[64];
  const double values[kStatsEntries] = {0, 0, h.mean, h.sigma, h.minimum, h.p10, h.median, h.p90, h.maximum};
  if (k == 0) std::snprintf(text, sizeof text, "%ld", static_cast<long>(h.samples));
  else if (k == 1) std::snprintf(text, sizeof text, "%d", static_cast<int>(h.divisions));
  else std::snprintf(text, sizeof text, "%g", values[k]);
  return text;
}

const Histogram* FirstTraceHistogram(const Plot& plot) {
  const PlotTrace* t = PlotTraceAt(&plot, 0);
  return t ? t->histogram : nullptr;
}

bool StatsShown(const Plot& plot) {
  const PlotWindowData* w = CurrentPlotData();
  return plot.xAxis && plot.xAxis->xMode == kXModeHistogram && w->histShowStats && !w->plotsCrowded;
}

// Columns of the box that fit the device width.
int StatsColumns(int plotIndex) {
  const PlotDevice& d = CurrentDevice();
  const int per = std::max(d.charWidth * HistogramStatsColumnWidth(plotIndex), 1);
  return (d.width - 4 * d.charWidth - 1) / per;
}

int RoundToDevice(double v) {
  return static_cast<int>(std::clamp(std::floor(v + 0.5), -static_cast<double>(kDeviceLimit),
                                     static_cast<double>(kDeviceLimit)));
}

// Sets one pixel of every third column and row of the rectangle, counted
// from two pixels inside its left edge and three below its top, and clears
// the others.
void FillDots(int left, int bottom, int right, int top) {
  for (int x = left; x <= right; ++x)
    for (int y = bottom; y <= top; ++y) {
      const bool dot = (x - (left + 2)) % 3 == 0 && x >= left + 2 && ((top - 3) - y) % 3 == 0 && y <= top - 3;
      PlotPoint(x, y, dot ? 1 : 0);
    }
}

void FillSolid(int left, int bottom, int right, int top) {
  for (int x = left; x <= right; ++x) PlotLine(x, bottom, x, top);
}

}  // namespace

void HistogramBarDraw(int plotIndex, int x1, int y1, int x2, int y2, int colour) {
  Plot* p = PlotAt(plotIndex);
  if (!p || !p->xAxis || !p->yAxes[0]) return;
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[0];
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int xLow = std::min(xa.deviceStart, xa.deviceEnd), xHigh = std::max(xa.deviceStart, xa.deviceEnd);
  const int yLow = std::min(ya.deviceStart, ya.deviceEnd), yHigh = std::max(ya.deviceStart, ya.deviceEnd);
  if (x2 < xLow || x1 > xHigh || y2 < yLow || y1 > yHigh) return;
  const bool cutLeft = x1 < xLow, cutRight = x2 > xHigh, cutTop = y2 > yHigh;
  x1 = std::max(x1, xLow);
  x2 = std::min(x2, xHigh);
  y1 = std::max(y1, yLow);
  y2 = std::min(y2, yHigh);
  PlotSetColor(colour);
  const int penKind = CurrentDevice().penKind;
  if (penKind == 49 || penKind == 53) FillSolid(x1, y1, x2, y2);
  else FillDots(x1, y1, x2, y2);
  if (!cutLeft) PlotLine(x1, y1, x1, y2);
  if (!cutTop) PlotLine(x1, y2, x2, y2);
  if (!cutRight) PlotLine(x2, y1, x2, y2);
  PlotSetColor(0);
}

void HistogramDraw(int plotIndex, const Histogram& h) {
  Plot* p = PlotAt(plotIndex);
  if (!p || !p->xAxis || !p->yAxes[0] || h.divisions <= 0) return;
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[0];
  const double w = (h.maximum - h.minimum) / h.divisions;
  for (int i = 0; i < h.divisions && i < static_cast<int>(h.counts.size()); ++i) {
    if (h.counts[i] == 0) continue;
    int x1, y1, x2, y2;
    if (w != 0) {
      const double percent = h.samples > 0 ? static_cast<double>(h.counts[i]) / h.samples * 100 : 0;
      double dx1, dy1, dx2, dy2;
      MapWorldToDevice(h.minimum + i * w, 0, h.minimum + (i + 1) * w, percent, xa, ya, &dx1, &dy1, &dx2, &dy2);
      x1 = RoundToDevice(dx1);
      y1 = RoundToDevice(dy1);
      x2 = RoundToDevice(dx2);
      y2 = RoundToDevice(dy2);
    } else {
      const int width = (xa.deviceEnd - xa.deviceStart) / h.divisions;
      x1 = (xa.deviceStart + xa.deviceEnd - width) / 2;
      x2 = x1 + width;
      y1 = ya.deviceStart;
      y2 = ya.deviceEnd;
    }
    HistogramBarDraw(plotIndex, x1, y1, x2, y2, 1);
  }
  const PlotWindowData* data = CurrentPlotData();
  if (data->histShowStats && !data->plotsCrowded) HistogramStatsDraw(plotIndex, &h, 1);
}

int HistogramStatsColumnWidth(int plotIndex) {
  const Plot* p = PlotAt(plotIndex);
  const Histogram* h = p ? FirstTraceHistogram(*p) : nullptr;
  int widest = kMinValueWidth;
  for (int k = 0; h && k < kStatsEntries; ++k) widest = std::max(widest, static_cast<int>(StatsValueText(*h, k).size()));
  return widest + kLabelColumns;
}

int HistogramStatsRows(int plotIndex) {
  const Plot* p = PlotAt(plotIndex);
  if (!p || !StatsShown(*p)) return 0;
  const int columns = StatsColumns(plotIndex);
  return columns > 0 ? (kStatsEntries + columns - 1) / columns + 2 : 0;
}

void HistogramStatsDraw(int plotIndex, const Histogram* h, int withText) {
  const Plot* p = PlotAt(plotIndex);
  if (!p || !StatsShown(*p)) return;
  const PlotDevice& d = CurrentDevice();
  const int columns = StatsColumns(plotIndex);
  const int rows = HistogramStatsRows(plotIndex);
  const int ch = d.charHeight, cw = d.charWidth;
  // The layout raised the plot's lower edge over its horizontal scroll bar;
  // the box stays below the bar.
  const int lowest = p->bottom - 4 * ch - PlotXBarHeight(plotIndex);
  const int top = lowest + ch + ch / 2;
  const int bottom = top - (rows - 1) * ch;
  PlotSetColor(0);
  PlotLine(0, top, d.width - 1, top);
  PlotLine(d.width - 1, top, d.width - 1, bottom);
  PlotLine(d.width - 1, bottom, 0, bottom);
  PlotLine(0, bottom, 0, top);
  if (!withText || !h || columns <= 0) return;
  const int perColumn = (kStatsEntries + columns - 1) / columns;
  const int needed = (kStatsEntries + perColumn - 1) / perColumn;
  const int step = (d.width - 1 - 4 * cw) / std::min(columns, needed);
  for (int k = 0; k < kStatsEntries; ++k) {
    const int x = 2 * cw + (k / perColumn) * step;
    const int y = lowest - (k % perColumn) * ch;
    PlotTextAt(FormatWithoutArguments(kStatsLabels[k]).c_str(), x, y, 7);
    PlotTextAt(("= " + StatsValueText(*h, k)).c_str(), x + kValueOffset * cw, y, 7);
  }
}
