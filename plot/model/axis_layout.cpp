// Axis layout and automatic scaling.
#include "plot/model/axis_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "common/engformat.h"
#include "plot/model/nice_scale.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/texts/plot_texts.h"

namespace {

// Fits plot axes into the device area. PlotComputeAxisLayout tries tick precisions on the y axes
// of a whole group, turns the label widths into one shared left edge, then sets the range, device
// ends and precision of the x axis. PlotAxisAutoScale gives one y axis its extent, rounded range
// and unit. Both change the axes reached through CurrentPlotData. The x axis fields must be filled
// in before its precision is chosen, because the labels are made from them.
constexpr char kCannotEvaluate[] = "Cannot evaluate the expression.";
constexpr int kFirstPrecision = 2;
constexpr int kLastYPrecision = 10;
constexpr int kPenKindCells = 9;

int LabelColumnsOf(const Plot& p) {
  int sum = 0;
  for (int j = 0; j < p.yAxisCount; ++j) {
    if (!p.yAxes[j]) continue;
    // Counted in characters: labels of width 5 take 8 columns, labels of width 2 the minimum of 6.
    // The third and later axes add one more, so three axes of width 5 need 8 + 8 + 9 = 25.
    sum += std::max(p.yAxes[j]->labelWidth + 3, 6);
    if (j >= 2) sum += 1;
  }
  return sum;
}

// Precision search of the first pass: the first precision with distinct
// labels (10 when none has them).
void FirstPassPrecision(int plotIndex, int j) {
  PlotAxis& a = *CurrentPlotData()->plots[plotIndex]->yAxes[j];
  a.endLabels = 0;
  int placed = 0;
  for (int prec = kFirstPrecision; prec <= kLastYPrecision; ++prec) {
    a.tickPrecision = static_cast<std::int16_t>(prec);
    if (a.rangeMode == kRangeNone) return;
    if (DrawYAxis(0, plotIndex, j, &placed, 0) & 1) return;
  }
}

// Second pass: the end labels wanted; precisions from the first pass's
// until the end labels print exactly.
void SecondPassPrecision(int plotIndex, int j) {
  PlotAxis& a = *CurrentPlotData()->plots[plotIndex]->yAxes[j];
  a.endLabels = 1;
  int placed = 0;
  const int first = a.tickPrecision;
  // Two precisions are allowed at first. Each time the last allowed one answers 0 the limit moves
  // up by one, so a search from 2 can run on to 11; any other answer there ends it.
  int limit = first + 2;
  bool exact = false;
  for (int prec = first; prec < limit && prec < 12; ++prec) {
    a.tickPrecision = static_cast<std::int16_t>(prec);
    if (a.rangeMode == kRangeNone) {
      exact = true;
      break;
    }
    int result = DrawYAxis(0, plotIndex, j, &placed, 0);
    if (result == 3) {
      exact = true;
      break;
    }
    if (result == 0 && prec == limit - 1) ++limit;
  }
  if (!exact) a.endLabels = 0;
}

// The tick precision of a degenerate x range: 8 digits less every trailing
// zero (a scale letter after a significant digit stays).
int DegeneratePrecision(const PlotAxis& xa) {
  char label[ENG_FORMAT_BUFFER_SIZE];
  // The unit the label ends with is not part of the number: the rule looks
  // at what comes before it.
  const char* unitText = xa.unit == 'H' ? "Hz" : (xa.unit == ' ' || xa.unit == 'x' || xa.unit == '\0') ? "" : nullptr;
  char oneLetter[2] = {xa.unit, '\0'};
  if (!unitText) unitText = oneLetter;
  const std::size_t unitLength = std::strlen(unitText);
  int prec = 8;
  for (; prec > kFirstPrecision; --prec) {
    AxisTickLabelText(xa, 0, prec, label);
    std::size_t n = std::strlen(label);
    if (unitLength && n > unitLength && std::strcmp(label + n - unitLength, unitText) == 0) n -= unitLength;
    if (n == 0) break;
    char last = label[n - 1];
    // A trailing zero, or a scale letter behind a zero, means that a digit can still go: 1.50k
    // lowers the precision, while 1.5k stops the loop.
    bool lower = last == '0' || !std::isdigit(static_cast<unsigned char>(last));
    if (std::isalpha(static_cast<unsigned char>(last)) && n >= 2 &&
        std::isdigit(static_cast<unsigned char>(label[n - 2])) && label[n - 2] != '0')
      lower = false;
    if (!lower) break;
  }
  return prec;
}

int SearchXPrecision(PlotAxis& xa, int plotIndex, int* placed) {
  for (int prec = kFirstPrecision; prec <= 8; ++prec) {
    xa.tickPrecision = static_cast<std::int16_t>(prec);
    if (DrawXAxis(0, plotIndex, placed, 2) == 1) return prec;
  }
  xa.tickPrecision = 9;
  return 9;
}

}  // namespace

int PlotComputeAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || !xAxis || w->plotCount <= 0) return 0;
  const PlotDevice& dev = *w->device;
  const int cw = dev.charWidth;

  int measurePlot = 0;
  for (int i = 0; i < w->plotCount; ++i) {
    if (w->plots[i] && w->plots[i]->xAxis == xAxis) {
      measurePlot = i;
      break;
    }
  }
  int first = 0, last = 0;
  PlotGetGroup(measurePlot, &first, &last);
  // The copy is taken before the first change to the axis, so that Equals at the end can tell -1
  // from 1.
  PlotAxis before(nullptr);
  before.CopyScalars(*xAxis);

  // The y-label columns, first without and then with the end labels.
  int widest = 2;
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    for (int j = 0; j < p->yAxisCount; ++j)
      if (p->yAxes[j]) FirstPassPrecision(i, j);
    widest = std::max(widest, LabelColumnsOf(*p));
  }
  // This loop must follow the first, since each axis starts from the precision found there. The
  // wider result of the two counts for the whole group, which gives its plots the same left edge.
  int widest2 = 2;
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    for (int j = 0; j < p->yAxisCount; ++j)
      if (p->yAxes[j]) SecondPassPrecision(i, j);
    widest2 = std::max(widest2, LabelColumnsOf(*p));
  }
  const int labelColumns = std::max(widest, widest2);
  for (int i = first; i <= last; ++i) w->plots[i]->labelColumns = labelColumns;

  // Where the x axis starts.
  int left;
  if (dev.penKind == kPenKindCells) {
    int most = 1, axes = 1;
    for (int i = first; i <= last; ++i) {
      const Plot* p = w->plots[i];
      most = std::max(most, PlotTraceTotal(p));
      if (p->digital && p->digital->rows > 0) most = std::max(most, p->digital->traceCount);
      axes = std::max<int>(axes, p->yAxisCount);
    }
    left = (most + 2 + 2 * axes) * dev.cellUnit;
  } else {
    left = labelColumns * cw;
    for (int i = first; i <= last; ++i) {
      if (w->plots[i]->digitalMode != 0) {
        left = std::max(left, static_cast<int>((xAxis->digitalNameSize + 3.5) * cw));
        break;
      }
    }
  }
  const Plot& firstPlot = *w->plots[first];
  const int length = firstPlot.right - left + 1;
  // The length in inches over divisionInches, rounded: 660 pixels at 100 per inch and 1 inch per
  // division give 7. The floor of 1 also catches a zero or negative length.
  int wanted = static_cast<int>(length / dev.xPixelsPerInch / w->divisionInches + 0.5);
  if (wanted < 1) wanted = 1;

  // The x variable and its range.
  if (xVariableSlot && xVariable != *xVariableSlot) {
    // Plots of the group that use the old variable are moved to the new one before the old one is
    // freed; otherwise they would point at freed memory. The slot owns its trace, so it is updated
    // first as well.
    PlotTrace* old = *xVariableSlot;
    for (int i = first; i <= last; ++i)
      if (w->plots[i]->xVariable == old) w->plots[i]->xVariable = xVariable;
    *xVariableSlot = xVariable;
    TraceFree(old);
  }
  int result = 1;
  double low = 0, high = 0;
  const bool manual = xAxis->rangeMode == kRangeManual;
  if (xVariable && xVariable->pointCount > 0) {
    if (!Host().TraceGetRange(xVariable, 1, &low, &high, xAxis, xVariable)) {
      // A failed evaluation does not stop the layout: the axis keeps its last range, or takes 0 to
      // 1 if it had none, and still gets its device ends and precision.
      result = 0;
      ShowMessage(kCannotEvaluate);
      if (xAxis->rangeMode == kRangeNone) {
        low = 0;
        high = 1;
      } else {
        low = xAxis->rangeMin;
        high = xAxis->rangeMax;
      }
    } else {
      if (w->dataLimited) {
        low = std::min(low, w->fileXMin);
        high = std::max(high, w->fileXMax);
        xVariable->cachedMin = low;
        xVariable->cachedMax = high;
      }
      // The user's limits replace the range only after the evaluation, so a failing variable is
      // reported on a manual axis too.
      if (manual || xAxis->xMode == kXModeFourier) {
        low = xAxis->userMin;
        high = xAxis->userMax;
      }
    }
  } else if (manual) {
    low = xAxis->userMin;
    high = xAxis->userMax;
  } else if (xVariable) {
    low = xVariable->cachedMin;
    high = xVariable->cachedMax;
  }

  if (xAxis->xMode == kXModeHistogram && wanted >= 3) {
    // One step is added at each end: 0 to 10 with 6 wanted divisions has step 2 and becomes -2 to
    // 12. Requiring 3 divisions keeps the divisor above zero.
    double step = (high - low) / (wanted - 1);
    if (step > 0) {
      low -= step;
      high += step;
    }
  }
  int divisions = 0;
  double mantissa = 1.0;
  // A single value has no width to divide, so it is spread: 5 becomes 2.5 to 7.5 on a linear axis
  // and 0.5 to 50 on a logarithmic one. Negative values swap the factors to keep low below high.
  // Divisions stay 0, which makes AxisTickValue use the middle of the axis.
  const bool degenerate = low == high;
  if (degenerate) {
    if (logScale == 1) {
      if (low < 0) {
        low *= 10;
        high *= 0.1;
      } else {
        low *= 0.1;
        high *= 10;
      }
    } else if (low < 0) {
      low *= 1.5;
      high *= 0.5;
    } else {
      low *= 0.5;
      high *= 1.5;
    }
  } else {
    AxisNiceScale(logScale, low, high, wanted, &low, &high, &divisions, &mantissa);
  }
  const int usable = length - cw / 2 - 1;
  // Cut to a multiple of the divisions so that each spans the same whole number of device units:
  // left 50, 503 usable units and 10 divisions end at 550. Without divisions the length is made
  // even, so its middle is a whole unit.
  const int deviceEnd = divisions > 0 ? left + (usable / divisions) * divisions : left + (usable / 2) * 2;

  xAxis->worldStart = manual ? xAxis->userMin : low;
  xAxis->worldEnd = manual ? xAxis->userMax : high;
  xAxis->rangeMin = low;
  xAxis->rangeMax = high;
  xAxis->deviceStart = left;
  xAxis->deviceEnd = deviceEnd;
  xAxis->divisions = divisions;
  xAxis->logScale = static_cast<std::int16_t>(logScale);
  xAxis->unit = xVariable ? xVariable->unitLetter : ' ';
  xAxis->traceCount = 0;
  xAxis->stepMantissa = mantissa;

  // The y-axis lines, the last one at the x axis start.
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    if (p->yAxisCount < 1) continue;
    int x = left;
    p->yAxisX[p->yAxisCount - 1] = x;
    // Placed from the innermost axis outwards, each one left of its neighbour by the neighbour's
    // width: a labelWidth of 5 and characters 8 units wide move it 9 * 8 = 72 units.
    for (int j = p->yAxisCount - 2; j >= 0; --j) {
      const PlotAxis* after = p->yAxes[j + 1];
      int width = dev.penKind == kPenKindCells ? after->traceCount + 2 : std::max(after->labelWidth + 4, 7);
      x -= cw * width;
      p->yAxisX[j] = x;
    }
  }
  xAxis->endLabels = divisions > 0 ? 1 : 0;

  if (degenerate) {
    xAxis->tickPrecision = static_cast<std::int16_t>(DegeneratePrecision(*xAxis));
  } else {
    int placed = 0;
    SearchXPrecision(*xAxis, measurePlot, &placed);
    // If nothing was placed, the end labels are given up and the precisions are tried again from
    // the start.
    if (!placed && xAxis->endLabels) {
      xAxis->endLabels = 0;
      SearchXPrecision(*xAxis, measurePlot, &placed);
    }
  }
  if (result == 0) return 0;
  return xAxis->Equals(before) ? -1 : 1;
}

int PlotAxisAutoScale(int plotIndex, int j, int recompute) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return -1;
  Plot* p = w->plots[plotIndex];
  if (!p || j < 0 || j >= p->yAxisCount || !p->yAxes[j]) return -1;
  PlotAxis& a = *p->yAxes[j];
  const PlotDevice& dev = *w->device;
  const int ch = dev.charHeight;

  // The axis starts above the legend rows plus half a character: bottom 100, two rows and a
  // character height of 16 give 140.
  const int deviceStart = p->bottom + DrawTraceLegend(0, plotIndex) * ch + ch / 2;
  const int length = p->analogTop - ch / 2 - deviceStart;
  int wanted = static_cast<int>(length / dev.yPixelsPerInch / w->divisionInches + 0.5);
  if (wanted < 1) wanted = 1;

  double low = kRangeStart, high = -kRangeStart;
  int divisions = wanted;
  bool haveRange = a.rangeMode != kRangeNone && Host().PlotAxisGetDataRange(p, &a, recompute, &low, &high);
  if (haveRange) {
    double mantissa = 1;
    double lo = 0, hi = 0;
    AxisNiceScale(a.logScale, low, high, wanted, &lo, &hi, &divisions, &mantissa);
    if (p->xAxis && p->xAxis->xMode == kXModeHistogram) lo = 0;
    a.rangeMin = lo;
    a.rangeMax = hi;
    a.stepMantissa = mantissa;
  } else if (a.rangeMode == kRangeAuto) {
    // An automatic axis without data changes to kRangeNone, and later calls keep it there until
    // other code sets the mode.
    a.rangeMode = kRangeNone;
    a.rangeMin = 0;
    a.rangeMax = 1;
  }
  const int deviceEnd = deviceStart + (divisions > 0 ? (length / divisions) * divisions : length);

  char unit = ' ';
  if (a.rangeMode == kRangeManual && a.userUnit != ' ') {
    unit = a.userUnit;
  } else {
    // Traces that share a unit pass it on to the axis; the first that differs turns it into 'x',
    // which then stays, so V, A, V gives 'x'. Without traces it remains blank.
    bool any = false;
    for (int k = 0; k < a.traceCount; ++k) {
      const PlotTrace* t = a.traces ? a.traces[k] : nullptr;
      if (!t) continue;
      if (!any)
        unit = t->unitLetter;
      else if (t->unitLetter != unit)
        unit = 'x';
      any = true;
    }
  }

  // Phase data that spans -180..180 degrees ends at -180 and 180 rather than
  // at the round -200 and 200 (the divisions stay, so ticks fall every 45).
  if (haveRange && unit == 'd' && low >= -180 && high <= 180) {
    if (std::fabs(a.rangeMin + 200) < 0.01) a.rangeMin = -180;
    if (std::fabs(a.rangeMax - 200) < 0.01) a.rangeMax = 180;
  }

  double worldStart, worldEnd;
  if (a.rangeMode == kRangeNone) {
    // The start lies slightly above 0 because tick positions on a logarithmic axis take the
    // logarithm of worldStart.
    worldStart = a.rangeMin = 1e-6;
    worldEnd = a.rangeMax = 1.0;
  } else if (a.rangeMode == kRangeManual) {
    worldStart = a.userMin;
    worldEnd = a.userMax;
  } else {
    worldStart = a.rangeMin;
    worldEnd = a.rangeMax;
  }

  bool changed = a.deviceStart != deviceStart || a.deviceEnd != deviceEnd || a.divisions != divisions ||
                 a.unit != unit;
  if (a.rangeMode != kRangeNone) changed = changed || a.worldStart != worldStart || a.worldEnd != worldEnd;
  a.worldStart = worldStart;
  a.worldEnd = worldEnd;
  a.deviceStart = deviceStart;
  a.deviceEnd = deviceEnd;
  a.divisions = divisions;
  a.unit = unit;
  // The fields are stored even when missing data makes the answer -1, so the axis still has an
  // extent.
  if (!haveRange) return -1;
  return changed ? 1 : 0;
}
