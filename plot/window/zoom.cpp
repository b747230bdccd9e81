// PlotZoomArea, PlotZoomByFactor and PlotViewFit.
#include "plot/window/zoom.h"

#include <algorithm>
#include <cmath>

#include "plot/model/coordinates.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/view_change.h"
#include "plot/window/view_history.h"
#include "plot/window/window_layout.h"

namespace {

// Both bounds belong to the dead zone: 0.98 and 1.02 do nothing, 0.97 zooms in and 1.03 zooms out.
// ZoomX and ZoomY test only the lower bound and rely on PlotZoomByFactor having turned the middle
// away.
constexpr double kNoZoomBelow = 0.98;  // factors from here ...
constexpr double kNoZoomAbove = 1.02;  // ... to here count as no zoom

bool HasYAxes(const Plot& p) { return p.digitalMode != kPlotDigitalOnly && p.yAxisCount > 0; }

// The absolute value lets falling ranges (high below low) pass the same test; a width of exactly
// kNarrowestRange is still accepted.
bool TooNarrow(double low, double high) { return std::fabs(high - low) < kNarrowestRange; }

// One end of a user range zoomed out: the new value while it stays within
// the limit, else the limit when that lies beyond the old end, else the
// old end. downward: the end moves towards smaller values.
double ZoomOutEnd(double old, double wanted, double limit, bool downward) {
  // Moving downward from old 2 with limit 0, wanted 1 gives 1 and wanted -3 gives 0. With limit 4
  // the old end is already past it, so wanted -3 gives 2: the end stays put.
  if (downward ? wanted >= limit : wanted <= limit) return wanted;
  if (downward ? limit < old : limit > old) return limit;
  return old;
}

// Widens the user range of a MANUAL axis to start..end within
// limitLow..limitHigh; true when it changed.
bool ZoomOutAxis(PlotAxis& a, double start, double end, double limitLow, double limitHigh) {
  // Data limits can lie across 0, so they are first brought to the axis's own side; otherwise a
  // logarithmic axis could be widened to 0 or past it.
  limitLow = LogLimitPull(a, limitLow);
  limitHigh = LogLimitPull(a, limitHigh);
  // On a falling axis userMin is the upper end and moves upwards. For 10..0 with limits 0..12,
  // userMin is held by 12 and userMax by 0.
  const bool rising = a.userMin <= a.userMax;
  const double newMin = ZoomOutEnd(a.userMin, start, rising ? limitLow : limitHigh, rising);
  const double newMax = ZoomOutEnd(a.userMax, end, rising ? limitHigh : limitLow, !rising);
  if (newMin == a.userMin && newMax == a.userMax) return false;
  a.userMin = newMin;
  a.userMax = newMax;
  return true;
}

// World ends of the device interval centre +- half of factor times the
// axis's device length.
void FactorRange(const PlotAxis& a, int centre, double factor, double* start, double* end) {
  // For device ends 100 and 500 and centre 300, factor 0.5 gives half = 100 and the interval
  // 200..400; factor 2 gives half = 400 and -100..700. Truncation can make half 0 on a very short
  // axis; both ends are then equal and TooNarrow refuses a zoom in.
  const int half = static_cast<int>((a.deviceEnd - a.deviceStart) * factor * 0.5);
  *start = AxisDeviceToWorld(a, centre - half);
  *end = AxisDeviceToWorld(a, centre + half);
}

// After the x user range grew: a logarithmic AUTO y axis of the group whose
// data range now holds 0 refuses it. True when every axis accepts.
bool LogYAxesAccept(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    if (!p || !HasYAxes(*p)) continue;
    for (int j = 0; j < p->yAxisCount; ++j) {
      PlotAxis& a = *p->yAxes[j];
      // A MANUAL axis keeps its user range whatever data comes into view, and a linear one can
      // show 0, so neither can refuse.
      if (!a.logScale || a.rangeMode != kRangeAuto) continue;
      double low = kRangeStart, high = -kRangeStart;
      // The product is 0 or less when the range touches or spans 0: -2..5 gives -10 and 0..5 gives
      // 0, while 1..5 and -5..-1 both give 5 and pass. An axis for which the host reports no range
      // accepts.
      if (Host().PlotAxisGetDataRange(p, &a, 1, &low, &high) && low * high <= 0) {
        ShowRangeMessage(kTextCantIncreaseX, low, high);
        return false;
      }
    }
  }
  return true;
}

// The x part of a zoom by factor: 1 changed, 0 unchanged, -1 refused.
int ZoomX(Plot& p, int plotIndex, int cx, double factor) {
  PlotAxis& x = *p.xAxis;
  double start = 0, end = 0;
  FactorRange(x, cx, factor, &start, &end);
  if (factor < kNoZoomBelow) {
    // Tested before the axis is written, so a refusal leaves it as it was. Zooming in has no data
    // limit and works from any range mode.
    if (TooNarrow(start, end)) {
      ShowMessage(kTextCantZoomIn);
      return -1;
    }
    AxisSetUserRange(x, start, end);
    return 1;
  }
  // Only a MANUAL axis has a user range to widen.
  if (x.rangeMode != kRangeManual) return 0;
  const double oldMin = x.userMin, oldMax = x.userMax;
  const double xVariableMin = p.xVariable ? p.xVariable->cachedMin : x.rangeMin;
  const double xVariableMax = p.xVariable ? p.xVariable->cachedMax : x.rangeMax;
  // The limit is the wider of the computed range and the x variable's extremes. The inner min and
  // max are needed because rangeMin may be the larger end.
  const double limitLow = std::min(std::min(x.rangeMin, x.rangeMax), xVariableMin);
  const double limitHigh = std::max(std::max(x.rangeMin, x.rangeMax), xVariableMax);
  if (!ZoomOutAxis(x, start, end, limitLow, limitHigh)) return 0;
  // The wider range must already be in the axis here, as the y data ranges are judged against it;
  // hence the old ends are saved above and put back on refusal.
  if (LogYAxesAccept(plotIndex)) return 1;
  x.userMin = oldMin;
  x.userMax = oldMax;
  // Returns 0 rather than -1, so with kZoomBoth the y part still runs.
  return 0;
}

// The y part: 1 changed, 0 unchanged, -1 refused.
int ZoomY(Plot& p, int cy, double factor) {
  double starts[kMaxYAxes] = {}, ends[kMaxYAxes] = {};
  // The first pass only computes and tests, the second writes. One range that is too narrow thus
  // refuses the zoom before any y axis has changed.
  for (int j = 0; j < p.yAxisCount; ++j) {
    if (p.yAxes[j]->rangeMode == kRangeNone) continue;
    FactorRange(*p.yAxes[j], cy, factor, &starts[j], &ends[j]);
    if (factor < kNoZoomBelow && TooNarrow(starts[j], ends[j])) {
      ShowMessage(kTextCantZoomIn);
      return -1;
    }
  }
  bool changed = false;
  for (int j = 0; j < p.yAxisCount; ++j) {
    PlotAxis& a = *p.yAxes[j];
    if (a.rangeMode == kRangeNone) continue;
    if (factor < kNoZoomBelow) {
      AxisSetUserRange(a, starts[j], ends[j]);
      changed = true;
    } else if (a.rangeMode == kRangeManual) {
      // The limits take in the axis's traces as well: a computed range of 0..10 with a trace
      // reaching 14 may be widened to 0..14.
      double low = std::min(a.rangeMin, a.rangeMax), high = std::max(a.rangeMin, a.rangeMax);
      for (int k = 0; k < a.traceCount; ++k) {
        if (!a.traces[k]) continue;
        low = std::min(low, a.traces[k]->cachedMin);
        high = std::max(high, a.traces[k]->cachedMax);
      }
      // The call stands left of the || so that it runs for each MANUAL axis; the other way round,
      // widening would stop after the first axis that changed.
      changed = ZoomOutAxis(a, starts[j], ends[j], low, high) || changed;
    }
  }
  return changed ? 1 : 0;
}

}  // namespace

int PlotZoomArea(int plotIndex, int x1, int y1, int x2, int y2) {
  Plot& p = *CurrentPlotData()->plots[plotIndex];
  ZoomPush(plotIndex);
  // A drag from right to left gives the same x range: 400 to 100 becomes 100..400. The y corners
  // keep their order and are sorted with min and max below.
  if (x2 < x1) std::swap(x1, x2);
  PlotAxis& x = *p.xAxis;
  // All corners are converted to world values before AxisSetUserRange and the layouts alter the
  // axes they were drawn on.
  const double xLow = AxisDeviceToWorld(x, x1), xHigh = AxisDeviceToWorld(x, x2);
  int plot1 = -1, part1 = -1, plot2 = -1, part2 = -1;
  PlotPartAtPoint(x1, y1, &plot1, &part1);
  PlotPartAtPoint(x2, y2, &plot2, &part2);
  // One corner outside the digital rows is enough to zoom y as well.
  const bool zoomY = !(part1 == kPartDigital && part2 == kPartDigital) && HasYAxes(p);
  double yLow[kMaxYAxes] = {}, yHigh[kMaxYAxes] = {};
  bool narrow = TooNarrow(xLow, xHigh);
  if (HasYAxes(p)) {
    for (int j = 0; j < p.yAxisCount; ++j) {
      yLow[j] = AxisDeviceToWorld(*p.yAxes[j], std::min(y1, y2));
      yHigh[j] = AxisDeviceToWorld(*p.yAxes[j], std::max(y1, y2));
      // One narrow range refuses the whole zoom, so on a plot with y axes a rectangle without
      // height (y1 == y2) is refused too.
      narrow = narrow || TooNarrow(yLow[j], yHigh[j]);
    }
  }
  if (narrow) {
    ShowMessage(kTextCantZoomIn);
    ViewHistoryDropLastOfGroup(plotIndex);
    return 0;
  }
  AxisSetUserRange(x, xLow, xHigh);
  GroupXLayout(plotIndex);
  if (zoomY)
    for (int j = 0; j < p.yAxisCount; ++j) AxisSetUserRange(*p.yAxes[j], yLow[j], yHigh[j]);
  // The x range belongs to the group, so the y axes of its other plots are scaled again as well.
  RescaleYAxes(plotIndex, true);
  PlotWindowLayout();
  ViewChangeRedraw(plotIndex);
  return 1;
}

int PlotZoomByFactor(int plotIndex, int cx, int cy, int which, double factor) {
  Plot& p = *CurrentPlotData()->plots[plotIndex];
  ZoomPush(plotIndex);
  if (factor >= kNoZoomBelow && factor <= kNoZoomAbove) {
    ViewHistoryDropLastOfGroup(plotIndex);
    return 0;
  }
  int xResult = 0, yResult = 0;
  if (which == kZoomX || which == kZoomBoth) xResult = ZoomX(p, plotIndex, cx, factor);
  // A refused x part skips y, so the user gets one message, not two.
  if (xResult >= 0 && (which == kZoomY || which == kZoomBoth) && HasYAxes(p)) yResult = ZoomY(p, cy, factor);
  if (xResult < 0 || yResult < 0) {
    ViewHistoryDropLastOfGroup(plotIndex);
    return 0;
  }
  // When neither part changed, ViewChangeFinish drops the record pushed above.
  return ViewChangeFinish(plotIndex, xResult == 1, yResult == 1);
}

namespace {

// Step 1 of the fit: true when the x axis became AUTO.
bool FitX(Plot& p) {
  PlotAxis& x = *p.xAxis;
  if (x.rangeMode == kRangeAuto) return false;
  // Checked before anything is written: an x variable running from -1 to 10 gives -10 and leaves a
  // logarithmic axis in its old mode.
  if (x.logScale && p.xVariable && p.xVariable->cachedMin * p.xVariable->cachedMax <= 0) {
    ShowRangeMessage(kTextCantAutoLogX, p.xVariable->cachedMin, p.xVariable->cachedMax);
    return false;
  }
  // This also overwrites the user range, which is why PlotViewFit saves both ends and not just the
  // mode.
  if (x.xMode == kXModeFourier) {
    x.userMin = 0;
    x.userMax = x.fullMax;
  }
  x.rangeMode = kRangeAuto;
  return true;
}

// Step 2 for one y axis: true when it changed. *undoX is set when a
// logarithmic AUTO axis refuses the new x range.
bool FitY(Plot& p, PlotAxis& a, bool xChanged, bool* undoX) {
  // An axis without traces has nothing to fit; it goes to kRangeNone and counts as changed only
  // the first time.
  if (a.traceCount == 0) {
    const bool changed = a.rangeMode != kRangeNone;
    a.rangeMode = kRangeNone;
    return changed;
  }
  const std::int16_t before = a.rangeMode;
  // An axis that is already AUTO needs another look only when the x range changed, since that can
  // bring other data into view.
  if (!xChanged && before == kRangeAuto) return false;
  if (a.logScale) {
    a.rangeMode = kRangeAuto;
    double low = kRangeStart, high = -kRangeStart;
    if (Host().PlotAxisGetDataRange(&p, &a, xChanged ? 1 : 0, &low, &high) && low * high <= 0) {
      a.rangeMode = before;
      // An axis that was AUTO before can only be refusing because of the new x range, so x is
      // given up. Otherwise this axis keeps its old mode and x stays AUTO.
      if (before == kRangeAuto) {
        ShowRangeMessage(kTextCantAutoX, low, high);
        *undoX = true;
      } else {
        ShowRangeMessage(kTextCantAutoLogY, low, high);
      }
      return false;
    }
  }
  a.rangeMode = kRangeAuto;
  return before != kRangeAuto;
}

}  // namespace

int PlotViewFit(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  Plot& p = *w->plots[plotIndex];
  ZoomPush(plotIndex);
  PlotAxis& x = *p.xAxis;
  // This holds the axis's rangeMode, not its xMode field, which the fit leaves alone.
  const std::int16_t xMode = x.rangeMode;
  const double xUserMin = x.userMin, xUserMax = x.userMax;
  bool xChanged = FitX(p);
  bool yChanged = false;
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  for (int i = first; i <= last; ++i) {
    Plot* q = w->plots[i];
    if (!q || !HasYAxes(*q)) continue;
    for (int j = 0; j < q->yAxisCount; ++j) {
      bool undoX = false;
      yChanged = FitY(*q, *q->yAxes[j], xChanged, &undoX) || yChanged;
      // Clearing xChanged makes FitY judge the remaining axes against the restored x range and
      // keeps the undo from running twice.
      if (undoX && xChanged) {
        x.rangeMode = xMode;
        x.userMin = xUserMin;
        x.userMax = xUserMax;
        xChanged = false;
      }
    }
  }
  // Laid out after the loop, when it is settled whether x stays AUTO, and also when nothing
  // changed, because its result is then the return value.
  const int layout = GroupXLayout(plotIndex);
  if (!xChanged && !yChanged) {
    ViewHistoryDropLastOfGroup(plotIndex);
    return layout;
  }
  RescaleYAxes(plotIndex, true);
  PlotWindowLayout();
  return ViewChangeRedraw(plotIndex);
}
