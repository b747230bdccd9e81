// Axis lines, ticks, tick labels and titles.
#include "plot/render/axis_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/engformat.h"
#include "plot/model/axis_ticks.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/render/text_cells.h"
#include "plot/render/trace_drawing.h"
#include "plot/texts/plot_texts.h"

namespace {

// Draws a plot's axis lines, tick marks, labels, titles and grid dots, or only measures the
// labels. DrawXAxis and DrawYAxis run the same label placement whether draw is set or not, and
// their result tells whether the texts at the current tick precision are distinct and exact
// enough. The grid comes out while the axes are drawn: the x axis starts dots along the y axes,
// and the current y axis starts dots along the x axis. Both kinds of dot lines take their
// direction from one shared state that turns round after each line.
constexpr int kLabelRoom = ENG_FORMAT_BUFFER_SIZE;
constexpr int kNameBlankCells = 11;

Plot* PlotAt(int index) {
  PlotWindowData* w = CurrentPlotData();
  return w && index >= 0 && index < w->plotCount ? w->plots[index] : nullptr;
}

int Length(const char* s) { return static_cast<int>(std::strlen(s)); }

// Lowest start and highest end of a plot's y axes.
void YAxisSpan(const Plot& p, int* low, int* high) {
  *low = 2147483647;
  *high = -2147483647;
  for (int j = 0; j < p.yAxisCount; ++j) {
    if (!p.yAxes[j]) continue;
    *low = std::min(*low, p.yAxes[j]->deviceStart);
    *high = std::max(*high, p.yAxes[j]->deviceEnd);
  }
  // Without a y axis low is still above high; both then become the plot's bottom, so callers get
  // an empty span there instead of the starting extremes.
  if (*low > *high) *low = *high = p.bottom;
}

// The value printed at more digits with its trailing zeros removed.
void ExactText(const PlotAxis& axis, double value, int precision, char* buffer) {
  // Callers ask for one or two digits more than the shown label has. Since zeros are trimmed, a
  // text longer than the label means that the label has lost digits.
  AxisValueText(axis, value, precision, buffer);
  TrimNumberZeros(buffer);
}

}  // namespace

// --- ticks and frame lines -----------------------------------------------------------

void AxisTickMark(int x, int y, int direction) {
  const PlotDevice& d = CurrentDevice();
  int a = d.charWidth / 2;
  // The vertical length is scaled by the pixel densities so that marks look equally long both
  // ways: a character width of 8 gives a = 4, and with twice as many pixels per inch vertically b
  // = 8.
  int b = static_cast<int>(std::lround(a * d.yPixelsPerInch / d.xPixelsPerInch));
  switch (direction) {
    case kTickUp: PlotLine(x, y, x, y + b); break;
    case kTickDown: PlotLine(x, y - b, x, y); break;
    case kTickLeft: PlotLine(x - a, y, x, y); break;
    case kTickRight: PlotLine(x, y, x + a, y); break;
    default: break;
  }
}

void FrameLineH(int x1, int x2, int y) {
  const PlotDevice& d = CurrentDevice();
  if (d.deviceClass == 4) {
    PlotLine(x1, y, x2, y);
    return;
  }
  // The dash pitch is at least 2, so the loop advances and a dash spans at least one pixel. From 0
  // to 20 with pitch 8 the loop draws 0 to 4 and 8 to 12, and the last line runs from 16 to 20, so
  // the frame always reaches its end.
  int lo = std::min(x1, x2), hi = std::max(x1, x2), s = std::max(d.charWidth, 2);
  int c = lo;
  for (; c <= hi - s; c += s) PlotLine(c, y, c + s / 2, y);
  PlotLine(c, y, hi, y);
}

void FrameLineV(int x, int y1, int y2) {
  const PlotDevice& d = CurrentDevice();
  if (d.deviceClass == 4) {
    PlotLine(x, y1, x, y2);
    return;
  }
  int lo = std::min(y1, y2), hi = std::max(y1, y2);
  // The pitch is converted to vertical pixels, which keeps the dashes as long to the eye as those
  // of FrameLineH.
  int s = std::max(static_cast<int>(std::lround(d.charWidth * d.yPixelsPerInch / d.xPixelsPerInch)), 2);
  int c = lo;
  for (; c <= hi - s; c += s) PlotLine(x, c, x, c + s / 2);
  PlotLine(x, c, x, hi);
}

// --- the grid ----------------------------------------------------------------------

namespace {

// Each value is 1 for a walk from tick 0 upwards and -1 for a walk from the last tick down.
struct GridWalk {
  int rows = 1;      // direction of the next row of dots along an x axis
  int columns = -1;  // direction of the next column along a y axis
};
// One state for all plots: it carries over from one axis drawing to the next until
// GridDirectionsReset, so the number of dot lines drawn before decides the direction of the next.
GridWalk g_grid;

// Dots along an axis at positions that the callback places on the device
// line; `dot` draws one at a device position along the axis.
template <class Dot>
void LinearDots(const PlotAxis& axis, int direction, Dot dot) {
  const int n = axis.divisions;
  // Steps of 2 or 4 are cut into 4 parts and others into 5, which puts dots at round values: a
  // step of 2 gets a dot each 0.5, a step of 5 one each 1.
  const int k = axis.stepMantissa == 2 || axis.stepMantissa == 4 ? 4 : 5;
  if (direction > 0) {
    // The walk runs one division past its last tick to fill the rest of the axis; the callers'
    // range tests drop what lies outside. A dot at r is left to the next division: ticks at 100
    // and 150 with k = 5 give 100, 110, 120, 130 and 140.
    for (int t = 1; t <= n + 1; ++t) {
      double o = AxisTickPositionRaw(axis, t - 1), r = AxisTickPositionRaw(axis, t);
      for (int j = 0; j < k; ++j) dot(static_cast<int>(std::lround(o + j * (r - o) / k)));
    }
  } else {
    for (int t = n - 1; t >= -1; --t) {
      double o = AxisTickPositionRaw(axis, t + 1), r = AxisTickPositionRaw(axis, t);
      for (int j = 0; j < k; ++j) dot(static_cast<int>(std::lround(o + j * (r - o) / k)));
    }
  }
}

// How the space between two ticks is filled: the ten multiples within a decade, each decade and
// its triple, equal device steps, ten equal value steps, or nothing.
enum class LogGridCase { Decade, DecadeAndThree, Even, InBetween, None };

// Dots of a logarithmic axis. decadeSteps are the divisions per decade that
// take the decade case.
template <class Dot>
void LogDots(const PlotAxis& axis, int direction, bool yAxisRules, Dot dot) {
  const PlotDevice& d = CurrentDevice();
  const double lnStart = std::log(std::fabs(axis.worldStart));
  const double L = std::log(std::fabs(axis.worldEnd)) - lnStart;
  const int ds = axis.deviceStart, de = axis.deviceEnd;
  // Maps a value to the device by its logarithm. Magnitudes are used, so an axis of negative
  // values works too. On an axis from 1 to 100 over device 0 to 200, the value 10 lands at 100. A
  // zero value or an axis without extent gets no dot.
  auto place = [&](double value) {
    if (L == 0 || value == 0) return;
    dot(static_cast<int>(std::lround(ds + (std::log(std::fabs(value)) - lnStart) / L * (de - ds))));
  };
  const int n = axis.divisions;
  double decades = std::fabs(std::round(std::log10(std::fabs(axis.rangeMax / axis.rangeMin))));
  // Divisions per decade select the case. A range of 1 to 1000 with 6 divisions has 3 decades and
  // per = 2, so the step of 2 visits just the ticks that are a whole decade apart.
  double per = decades > 0 ? n / decades : 0;
  auto near = [per](double v) { return std::fabs(per - v) < 0.001; };

  LogGridCase which;
  int step = 1, count = 0, even = 1;
  if (n <= 0) {
    which = yAxisRules ? LogGridCase::None : LogGridCase::Decade;
  } else if ((!yAxisRules && (near(10) || near(5))) || near(2) || near(1)) {
    which = LogGridCase::Decade;
    step = static_cast<int>(std::lround(per));
  } else if (near(0.5) || near(0.3333)) {
    which = LogGridCase::DecadeAndThree;
    // One division spans two or three decades here, and count is two dots for each of them.
    count = near(0.5) ? 4 : 6;
  } else if (std::fabs(per) > 1) {
    which = LogGridCase::InBetween;
  } else {
    which = LogGridCase::Even;
    // The number of decades in one division: per = 0.25 gives 4 equal parts, one dot per decade.
    even = std::max(1, static_cast<int>(std::lround(1 / per)));
  }
  if (which == LogGridCase::None) return;
  int last = std::max(n, 0);

  // Ticks in walking order.
  std::vector<int> ticks;
  if (direction > 0)
    for (int t = 0; t <= last; t += step) ticks.push_back(t);
  else
    for (int t = last; t >= 0; t -= step) ticks.push_back(t);
  // An axis without divisions is walked as a single interval between its two ends.
  if (n <= 0) ticks = direction > 0 ? std::vector<int>{0, 1} : std::vector<int>{1, 0};

  const bool grows = std::fabs(axis.worldEnd) > std::fabs(axis.worldStart);
  // Tells whether magnitudes rise in walking order, which depends on both the axis and the walk:
  // an axis from 1 to 100 walked backwards falls.
  const bool growsAlongWalk = (direction > 0) == grows;
  for (std::size_t q = 1; q < ticks.size(); ++q) {
    double v = n <= 0 ? (q == 1 ? axis.worldStart : axis.worldEnd) : AxisTickValue(axis, ticks[q - 1]);
    double v1 = AxisTickValue(axis, ticks[q]);
    double w = AxisTickPositionRaw(axis, ticks[q - 1]), r = AxisTickPositionRaw(axis, ticks[q]);
    switch (which) {
      case LogGridCase::Decade: {
        if (n <= 0) v = direction > 0 ? axis.worldStart : axis.worldEnd;
        // The decade reaches from v up to 10 v when magnitudes grow along the walk, otherwise from
        // v / 10 to v. On a rising axis v = 1 gives 1, 2 and so on to 10 walking forwards, and v =
        // 100 gives 100, 90 and so on to 10 walking backwards.
        double E = growsAlongWalk ? 10 : 1;
        for (int jj = 1; jj <= 10; ++jj) {
          int j = direction > 0 ? jj : 11 - jj;
          place(v * E * j / 10);
        }
        break;
      }
      case LogGridCase::DecadeAndThree: {
        double sign = (r >= w) ? 1 : -1;
        double perDecade = std::log(10.0) / std::fabs(L) * std::fabs(de - ds);
        double three = std::log(3.0) / std::fabs(L) * std::fabs(de - ds);
        for (int k = 0; k < (count + 1) / 2; ++k) {
          dot(static_cast<int>(std::lround(w + sign * k * perDecade)));
          // The triple lies 0.477 of a decade after its power of ten when magnitudes grow, and
          // 0.523 after the next higher power when they fall. With 100 pixels per decade and two
          // decades in the division, the dots come at 0, 48, 100 and 148, or at 0, 52, 100 and
          // 152.
          double t3 = growsAlongWalk ? k * perDecade + three : (k + 1) * perDecade - three;
          dot(static_cast<int>(std::lround(w + sign * t3)));
        }
        break;
      }
      case LogGridCase::Even:
        for (int j = 0; j < even; ++j) dot(static_cast<int>(std::lround(w + j * (r - w) / even)));
        break;
      case LogGridCase::InBetween:
        if (d.deviceClass == 4) {
          dot(static_cast<int>(w));
        } else {
          // Equal steps of value, not of distance: ticks 1 and 2 give 1.0, 1.1 and so on to 1.9,
          // which the logarithm draws closer together towards 2.
          for (int j = 0; j < 10; ++j) place(v + j * (v1 - v) / 10);
        }
        break;
      case LogGridCase::None: break;
    }
  }
  // Outside the decade case the intervals stop short of their end tick, so the last tick needs a
  // dot of its own.
  if (!ticks.empty()) dot(AxisTickPositionRaw(axis, ticks.back()));
}

template <class Dot>
void AxisDots(const PlotAxis& axis, int direction, bool yAxisRules, Dot dot) {
  if (axis.logScale == 1)
    LogDots(axis, direction, yAxisRules, dot);
  else
    LinearDots(axis, direction, dot);
}

}  // namespace

void GridDotsAlongX(const PlotAxis& xAxis, int y, int selector) {
  // An axis may run either way on the device, so the limits are sorted before dots are tested
  // against them.
  const int d = std::min(xAxis.deviceStart, xAxis.deviceEnd), e = std::max(xAxis.deviceStart, xAxis.deviceEnd);
  AxisDots(xAxis, g_grid.rows, false, [&](int x) {
    if (x >= d && x <= e) PlotGridDot(x, y, selector);
  });
  // The next row starts at the side where this one ended.
  g_grid.rows = -g_grid.rows;
}

void GridDotsAlongY(const PlotAxis& yAxis, int x, int selector) {
  const int d = std::min(yAxis.deviceStart, yAxis.deviceEnd), e = std::max(yAxis.deviceStart, yAxis.deviceEnd);
  if (yAxis.logScale == 6) {
    // The rows of a digital area: one dot per row.
    const int ch = std::max(CurrentDevice().charHeight, 1);
    // Dots sit half a character below the top of each row. With the area from 60 to 100 and a
    // height of 10 they come at 95, 85, 75 and 65. The height of at least 1 keeps the loop moving.
    for (int y = yAxis.deviceEnd - ch / 2; y > yAxis.deviceStart; y -= ch) PlotGridDot(x, y, selector);
  } else {
    AxisDots(yAxis, g_grid.columns, true, [&](int y) {
      if (y >= d && y <= e) PlotGridDot(x, y, selector);
    });
  }
  g_grid.columns = -g_grid.columns;
}

void GridDirections(int* rows, int* columns) {
  *rows = g_grid.rows;
  *columns = g_grid.columns;
}

void GridDirectionsReset() { g_grid = GridWalk{}; }

// --- the x axis ----------------------------------------------------------------------

int DrawXAxis(int draw, int plotIndex, int* endLabelsPlaced, int digitalPass) {
  // A pass of 0 draws the analog part, 1 the digital area and 2 both. The result is 0 when labels
  // repeat or the start label is inexact, otherwise 1. Without a plot or x axis it is 1 and
  // endLabelsPlaced is not written.
  Plot* p = PlotAt(plotIndex);
  if (!p || !p->xAxis) return 1;
  const PlotAxis& xa = *p->xAxis;
  const PlotDevice& dev = CurrentDevice();
  const int cw = dev.charWidth, ch = dev.charHeight;
  *endLabelsPlaced = 0;

  int g, top;
  YAxisSpan(*p, &g, &top);
  const bool digitalOnly = p->digitalMode == 1;
  const bool hasDigital = p->digital != nullptr && p->digitalMode != 0;
  const int digitalBottom = hasDigital ? p->digital->rowAxis.deviceStart : g;
  const int digitalTop = hasDigital ? p->digital->rowAxis.deviceEnd : top;
  // In the digital pass of a mixed plot the axis line, ticks and labels are not drawn, but the
  // labels are still measured, so the result is the same as in the other passes.
  const bool axisHidden = digitalPass == 1 && p->digitalMode == 2;
  const int lineY = digitalOnly ? digitalBottom : g;

  if (draw && !axisHidden) {
    if (digitalOnly)
      PlotLine(xa.deviceStart, lineY, xa.deviceEnd, lineY);
    else
      FrameLineH(xa.deviceStart, xa.deviceEnd, lineY);
  }

  int result = 1;
  const bool labelsWanted =
      p->startsGroup && (xa.xMode != kXModeHistogram || (p->yAxes[0] && p->yAxes[0]->traceCount > 0));
  if (labelsWanted) {
    const bool leftwards = xa.logScale == 1 && std::fabs(xa.worldEnd) < std::fabs(xa.worldStart);
    char label[kLabelRoom], previous[kLabelRoom] = "";
    bool havePrevious = false;
    int usable = 0, drawn = 0;
    int lastEdge = leftwards ? 2147483647 : -2147483647;  // far side of the last drawn label
    int firstLeft = 2147483647, lastRight = -2147483647;    // extent of the drawn labels
    char firstText[kLabelRoom] = "", lastText[kLabelRoom] = "";  // the leftmost and rightmost
    int previousPos = -1;
    // Labels are placed from the small magnitudes on: leftwards on a
    // logarithmic axis whose magnitude falls to the right.
    for (int step = 0; step <= xa.divisions; ++step) {
      const int k = leftwards ? xa.divisions - step : step;
      int pos = AxisTickPosition(xa, k);
      if (pos < 0) continue;
      if (draw && !axisHidden) AxisTickMark(pos, lineY, kTickDown);
      AxisTickLabelText(xa, k, xa.tickPrecision, label);
      int w = Length(label) * cw;
      int left = pos - w / 2, right = left + w;
      bool use = true;
      // A label that would stick out at the right end is moved to end at its tick. It is then used
      // only if the previous tick is more than one and a half label widths away: a label of 40
      // pixels needs over 60.
      if (pos + w / 2 > xa.deviceEnd) {
        left = pos - w;
        right = pos;
        int spacing = previousPos >= 0 ? std::abs(pos - previousPos) : 2147483647;
        use = spacing > 1.5 * w;
      }
      previousPos = pos;
      // Neighbouring ticks with the same text mean that the precision is too low. The test comes
      // before labels are dropped for lack of room, so undrawn labels count as well.
      if (havePrevious && std::strcmp(label, previous) == 0) result = 0;
      std::snprintf(previous, sizeof previous, "%s", label);
      havePrevious = true;
      if (!use) continue;
      ++usable;
      // More than one blank character must separate a label from the last one placed. Since only
      // placed labels move lastEdge, a skipped label leaves its space to the next.
      bool room = leftwards ? right < lastEdge - cw : left > lastEdge + cw;
      if (!room) continue;
      ++drawn;
      lastEdge = leftwards ? left : right;
      if (left < firstLeft) {
        firstLeft = left;
        std::snprintf(firstText, sizeof firstText, "%s", label);
      }
      if (right > lastRight) {
        lastRight = right;
        std::snprintf(lastText, sizeof lastText, "%s", label);
      }
      if (draw && !axisHidden) PlotText(label, left, lineY - ch, 2, 0, 7);
    }

    // The axis ends are labelled only when no usable tick label had to be dropped and the labels
    // are few: a precision of 3 allows at most 6 of them.
    if (xa.endLabels == 1 && drawn == usable && drawn > 0 && xa.tickPrecision + drawn < 10) {
      char start[kLabelRoom], end[kLabelRoom], exact[kLabelRoom];
      AxisValueText(xa, xa.worldStart, xa.tickPrecision, start);
      AxisValueText(xa, xa.worldEnd, xa.tickPrecision, end);
      bool startRoom = firstLeft - xa.deviceStart >= (Length(start) + 1) * cw;
      // The end text needs half its length as extra room: 4 characters of 8 pixels need (6 + 1) *
      // 8 = 56 pixels, where the start text would need 40.
      bool endRoom = xa.deviceEnd - lastRight >= (1.5 * Length(end) + 1) * cw;
      if (startRoom) {
        *endLabelsPlaced = 1;
        if (xa.tickPrecision < 5) {
          ExactText(xa, xa.worldStart, xa.tickPrecision + 2, exact);
          // Two more digits show whether the start label is rounded: a longer text or different
          // leading characters make the result 0.
          if (Length(start) < Length(exact) || std::strncmp(start, exact, std::strlen(start)) != 0) result = 0;
        }
        if (std::strcmp(start, firstText) == 0) result = 0;
        if (draw && !axisHidden) PlotText(start, xa.deviceStart, lineY - ch, 2, 3, 7);
      }
      if (endRoom) {
        *endLabelsPlaced = 1;
        if (std::strcmp(end, lastText) == 0) result = 0;
        if (draw && !axisHidden) PlotText(end, xa.deviceEnd, lineY - ch, 2, 5, 7);
      }
    }
  }
  if (!draw) return result;

  if (p->startsGroup && !axisHidden && p->xVariable && p->xVariable->text) {
    int mid = (xa.deviceStart + xa.deviceEnd) / 2;
    int y = p->bottom - 2 * ch;
    // Clears a strip of 11 cells around the middle of the axis before the name of the x variable
    // is written into it.
    ClearTextCells(mid - (kNameBlankCells / 2) * cw, y + ch - 1, 0, 3, 0, kNameBlankCells);
    PlotText(p->xVariable->text, mid, y, 2, 3, 7);
  }
  if (digitalPass == 0 || (digitalPass == 2 && !digitalOnly)) {
    if (!digitalOnly) FrameLineH(xa.deviceStart, xa.deviceEnd, top);
  }
  if (digitalPass != 0 && hasDigital) {
    FrameLineH(xa.deviceStart, xa.deviceEnd, digitalTop);
    if (p->digitalMode == 2) FrameLineH(xa.deviceStart, xa.deviceEnd, digitalBottom);
  }
  if (xa.xMode != kXModeHistogram) {
    PlotAxis* yCurrent = p->yAxes[p->currentYAxis];
    // Columns of dots stand at the inner ticks only, since the frame lines already mark the two
    // ends. Their spacing follows the current y axis, and the digital area gets its own by rows.
    for (int i = 1; i < xa.divisions; ++i) {
      int pos = AxisTickPosition(xa, i);
      if (pos < 0) continue;
      if (digitalPass != 1 && yCurrent && PlotTraceTotal(p) > 0) GridDotsAlongY(*yCurrent, pos, 1);
      if (digitalPass != 0 && hasDigital && p->digital->traceCount > 0) GridDotsAlongY(p->digital->rowAxis, pos, 1);
    }
  }
  if (digitalPass != 1 && !digitalOnly && xa.xMode != kXModeHistogram) DrawTraceLegend(1, plotIndex);
  return result;
}

// --- the y axes ----------------------------------------------------------------------------

int DrawYAxis(int draw, int plotIndex, int j, int* endLabelsPlaced, int digitalPass) {
  Plot* p = PlotAt(plotIndex);
  if (!p || j < 0 || j >= p->yAxisCount || !p->yAxes[j] || !p->xAxis) return 0;
  PlotAxis& ya = *p->yAxes[j];
  const PlotAxis& xa = *p->xAxis;
  PlotWindowData* wd = CurrentPlotData();
  const PlotDevice& dev = CurrentDevice();
  const int cw = dev.charWidth, ch = dev.charHeight;
  *endLabelsPlaced = 0;
  int low, high;
  YAxisSpan(*p, &low, &high);
  const bool hasDigital = p->digital != nullptr && p->digitalMode != 0;

  // The frame belongs to the whole plot, so it is drawn with the first y axis only; otherwise each
  // further axis would draw it again.
  if (j == 0 && draw) {
    if (digitalPass != 1 && p->digitalMode != 1) FrameLineV(xa.deviceEnd, low, high);
    if (digitalPass != 0 && hasDigital) {
      FrameLineV(xa.deviceEnd, p->digital->rowAxis.deviceStart, p->digital->rowAxis.deviceEnd);
      FrameLineV(xa.deviceStart, p->digital->rowAxis.deviceStart, p->digital->rowAxis.deviceEnd);
    }
  }
  if (digitalPass != 1 && draw && PlotTraceTotal(p) > 0 && j == p->currentYAxis) {
    for (int i = 1; i < ya.divisions; ++i) {
      int pos = AxisTickPosition(ya, i);
      if (pos >= 0) GridDotsAlongX(xa, pos, 1);
    }
  }
  if (digitalPass == 1 || p->digitalMode == 1) return 0;

  const int axisX = p->yAxisX[j];
  if (draw) {
    if (j == p->yAxisCount - 1)
      FrameLineV(axisX, low, high);
    else
      PlotLine(axisX, low, axisX, high);
  }

  // Starts as two set bits. An end label that loses digits clears bit 1 and leaves 1; equal
  // neighbouring labels make it 0, which later steps cannot raise again.
  int result = 3;
  const bool hasRange = ya.rangeMode != kRangeNone;
  const bool growsUp = ya.logScale == 1 && std::fabs(ya.rangeMax) > std::fabs(ya.rangeMin);
  char label[kLabelRoom], previous[kLabelRoom] = "";
  bool havePrevious = false;
  int longest = 0, inside = 0;
  // Labels go from the top down. This start lets a tick at the very top pass the distance test:
  // with the axis ending at 200 and a height of 10, 211 - 200 = 11 is more than 10.
  int lastDrawnY = ya.deviceEnd + ch + 1;
  int highestTick = -2147483647, lowestTick = 2147483647;
  char highestText[kLabelRoom] = "", lowestText[kLabelRoom] = "";
  for (int k = ya.divisions; k >= 0; --k) {
    int pos = AxisTickPosition(ya, k);
    if (pos < 0) continue;
    ++inside;
    if (draw) AxisTickMark(axisX, pos, kTickLeft);
    if (!hasRange) continue;
    AxisTickLabelText(ya, k, ya.tickPrecision, label);
    // Labels left out for lack of room count too, so the width is the same whether or not anything
    // is drawn.
    longest = std::max(longest, Length(label));
    if (havePrevious && std::strcmp(label, previous) == 0) result = 0;
    std::snprintf(previous, sizeof previous, "%s", label);
    havePrevious = true;
    if (pos > highestTick) {
      highestTick = pos;
      std::snprintf(highestText, sizeof highestText, "%s", label);
    }
    if (pos < lowestTick) {
      lowestTick = pos;
      std::snprintf(lowestText, sizeof lowestText, "%s", label);
    }
    int below = lastDrawnY - pos;
    bool show = below > ch || (growsUp && below != ch);
    if (draw && show) {
      PlotText(label, axisX - cw, pos, 3, 5, 7);
      lastDrawnY = pos;
    }
  }

  char text[kLabelRoom], exact[kLabelRoom];
  // The axis ends get labels when the axis asks for them, or when two or fewer ticks would leave
  // its range hard to read.
  if (hasRange && (ya.endLabels == 1 || inside <= 2)) {
    // An end needs clear distance from the nearest tick: with a height of 10 and the lowest tick
    // at 50, the start must lie below 20. With no tick inside, both ends are labelled.
    bool startShown = inside == 0 || (ya.deviceStart < lowestTick - 3 * ch && inside < 3);
    bool endShown = inside == 0 || (ya.deviceEnd > highestTick + 4 * ch && inside < 3);
    auto endLabel = [&](double value, int y, const char* neighbour) {
      AxisValueText(ya, value, ya.tickPrecision, text);
      longest = std::max(longest, Length(text));
      ExactText(ya, value, ya.tickPrecision + 1, exact);
      // Lost digits matter only when end labels were asked for; those added because ticks are
      // scarce may be rounded.
      if (ya.endLabels == 1 && Length(text) < Length(exact)) result &= ~2;
      if (neighbour[0] && std::strcmp(text, neighbour) == 0) result = 0;
      if (draw) PlotText(text, axisX - cw, y, 3, 5, 7);
      *endLabelsPlaced = 1;
    };
    if (startShown) endLabel(ya.worldStart, ya.deviceStart, lowestText);
    if (endShown) endLabel(ya.worldEnd, ya.deviceEnd, highestText);
  }
  // With two ticks and no requested end labels, an axis end that reads the same as its nearest
  // tick but lies elsewhere shows that the precision hides the difference.
  if (hasRange && ya.endLabels == 0 && inside == 2 && ya.tickPrecision < 10) {
    ExactText(ya, ya.worldStart, ya.tickPrecision + 1, exact);
    if (std::strcmp(exact, lowestText) == 0 && ya.deviceStart != lowestTick) result = 0;
    ExactText(ya, ya.worldEnd, ya.tickPrecision + 1, exact);
    if (std::strcmp(exact, highestText) == 0 && ya.deviceEnd != highestTick) result = 0;
  }

  if (draw) {
    int colors = dev.colorCount;
    // Axes cycle through the colors from 1 up, leaving out 0: with 16 colors the axes 0 to 14 take
    // 1 to 15, and axis 15 takes 1 again.
    int color = wd->traceColorMode == 1 && colors > 1 ? (j % (colors - 1)) + 1 : 0;
    const char* title = p->yAxisTitles[j];
    bool show = true;
    if (xa.xMode == kXModeHistogram) {
      // The histogram title is chosen by the character rows that fit, less two: 170 pixels at a
      // height of 10 give 15 rows and so the title for 14.
      int rows = (ya.deviceEnd - ya.deviceStart) / std::max(ch, 1) - 2;
      unsigned id = rows >= 18   ? kTextHistogramTitle18
                    : rows >= 14 ? kTextHistogramTitle14
                    : rows >= 7  ? kTextHistogramTitle7
                    : rows >= 3  ? kTextHistogramTitle3
                                 : kTextHistogramTitle0;
      title = GetErrorText(id);
    } else if (!title) {
      title = "";
      // An untitled axis is passed on only when there are several, because DrawYAxisTitle then
      // writes its number instead.
      show = p->yAxisCount > 1;
    }
    const PlotAxis* current = p->yAxes[p->currentYAxis];
    int labelStart = axisX - cw - longest * cw;
    // The title stands three characters left of the longest label: an axis at 100, a width of 8
    // and 5 characters put the labels at 52 and the title at 28. It is never placed left of the
    // device.
    int x = std::max(labelStart - 3 * cw, 0);
    int yTop = (current ? current->deviceEnd : ya.deviceEnd) - ch;
    char titleCopy[kLabelRoom * 4];
    std::snprintf(titleCopy, sizeof titleCopy, "%s", title);
    if (show) DrawYAxisTitle(plotIndex, j, titleCopy, x, yTop, j == p->currentYAxis, color);
  }
  // Keeps one character more than the longest label. When the labels were rejected the former
  // width stays.
  if (result != 0) ya.labelWidth = static_cast<std::int16_t>(longest + 1);
  return result;
}

void DrawYAxisTitle(int plotIndex, int j, const char* title, int x, int yTop, int selected, int color) {
  Plot* p = PlotAt(plotIndex);
  PlotWindowData* wd = CurrentPlotData();
  if (!p || !p->yAxes[0]) return;
  const PlotDevice& dev = CurrentDevice();
  const int cw = dev.charWidth, ch = dev.charHeight;
  // A title column that does not fit on the device is given up, and the selection marker with it.
  if (x < 0 || x + cw >= dev.width) return;
  int savedColor = wd->currentColor;

  char text[64];
  if (p->yAxisCount > 1 && (!title || !title[0]))
    std::snprintf(text, sizeof text, "%d ", j + 1);
  else
    std::snprintf(text, sizeof text, "%s", title ? title : "");

  const PlotAxis& first = *p->yAxes[0];
  const bool currentPlot = plotIndex == wd->currentPlot;
  // Strictly between half and one and a half character heights, counted in
  // half heights so that an odd height keeps its half unit.
  const int above2 = 2 * (yTop - first.deviceStart);
  // For a height of 11 this holds from 6 to 16 pixels above the axis start; the current plot's
  // title is then left out altogether.
  bool markerPlace = currentPlot && x < 5 * cw && above2 > ch && above2 < 3 * ch;
  if (!markerPlace) {
    // The title runs downwards, one character to a row, and ends at the first character that would
    // leave the span of the first y axis.
    for (int i = 0; text[i]; ++i) {
      int charTop = yTop - i * ch;
      int charBottom = charTop - ch + 1;
      if (charBottom < first.deviceStart || charTop > first.deviceEnd) break;
      char one[2] = {text[i], '\0'};
      PlotTextAt(one, x, charBottom, color);
    }
  }

  if (p->yAxisCount > 1) {
    PlotCanvas* canvas = CurrentCanvas();
    bool printing = canvas && canvas->isPrint;
    const char* marker = "     ";
    // The word SEL appears only for the current plot on a screen with several plots. All three
    // markers are five characters wide, so an unselected axis writes blanks over the same width.
    if (selected) marker = currentPlot && !printing && wd->plotCount > 1 ? "SEL>>" : "   >>";
    int mx = std::max(static_cast<int>(p->yAxisX[j] - 5.5 * cw), 0);
    PlotText(marker, mx, first.deviceStart + ch, 3, 0, color);
  }
  if (wd->traceColorMode == 1) PlotSetColor(savedColor);
}

void AxisTickMarksRedraw(int plotIndex, int yAxisIndex, int highlight) {
  Plot* p = PlotAt(plotIndex);
  PlotWindowData* wd = CurrentPlotData();
  if (!p || !p->xAxis || p->digitalMode == kPlotDigitalOnly || PlotTraceTotal(p) == 0) return;
  if (yAxisIndex < 0 || yAxisIndex >= p->yAxisCount || !p->yAxes[yAxisIndex]) return;
  const int savedColor = wd->currentColor;
  // Color 2 marks the highlighted axis, and 0 puts its ticks back to the plain color.
  const int marked = highlight == 1 ? 2 : 0;
  const PlotAxis& xa = *p->xAxis;
  PlotSetColor(marked);
  // The x ticks hang from the start of the given y axis and share its color, while the ticks of
  // the other y axes are redrawn in color 0.
  const int lineY = p->yAxes[yAxisIndex]->deviceStart;
  for (int k = 0; k <= xa.divisions; ++k) {
    const int pos = AxisTickPosition(xa, k);
    if (pos >= 0) AxisTickMark(pos, lineY, kTickDown);
  }
  for (int j = 0; j < p->yAxisCount; ++j) {
    const PlotAxis* ya = p->yAxes[j];
    if (!ya) continue;
    PlotSetColor(j == yAxisIndex ? marked : 0);
    for (int k = 0; k <= ya->divisions; ++k) {
      const int pos = AxisTickPosition(*ya, k);
      if (pos >= 0) AxisTickMark(p->yAxisX[j], pos, kTickLeft);
    }
  }
  // The window's color is put back, so that later drawing does not inherit the tick color.
  PlotSetColor(savedColor);
}
