// PlotPanTo and PlotPanByPercent.
#include "plot/window/pan.h"

#include <cmath>

#include "plot/model/axis_span.h"
#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"
#include "plot/window/view_change.h"
#include "plot/window/view_history.h"

namespace {

// A true result also means that yAxes[0] may be read, as both pan functions do for the device
// height.
bool HasYAxes(const Plot& p) { return p.digitalMode != kPlotDigitalOnly && p.yAxisCount > 0; }

// The limits themselves count as outside, and so does NaN, because both comparisons are false for
// it.
bool Inside(double v) { return v > -kWorldLimit && v < kWorldLimit; }

// Sets a user range; true when it differs from what the axis had.
bool Apply(PlotAxis& a, double low, double high) {
  // Compared before AxisSetUserRange overwrites the old values. Going to MANUAL counts as a change
  // even when the numbers are equal.
  const bool changed = a.rangeMode != kRangeManual || a.userMin != low || a.userMax != high;
  AxisSetUserRange(a, low, high);
  return changed;
}

// The y axes' new ranges applied to the MANUAL ones when every end lies
// within +-1e30; true when any changed.
bool ApplyY(Plot& p, const double* lows, const double* highs) {
  // Every end is checked before the first axis is touched, so one end out of range stops the whole
  // set, even when it belongs to an axis that is not MANUAL.
  for (int j = 0; j < p.yAxisCount; ++j)
    if (!Inside(lows[j]) || !Inside(highs[j])) return false;
  bool changed = false;
  // Apply stands left of the ||, so it still runs once changed is true.
  for (int j = 0; j < p.yAxisCount; ++j)
    if (p.yAxes[j]->rangeMode == kRangeManual) changed = Apply(*p.yAxes[j], lows[j], highs[j]) || changed;
  return changed;
}

}  // namespace

int PlotPanTo(int plotIndex, int x, int y) {
  Plot& p = *CurrentPlotData()->plots[plotIndex];
  // Has to come before any axis is altered, since it records the view to go back to;
  // ViewChangeFinish completes the step with the two change flags.
  ZoomPush(plotIndex);
  bool yChanged = false;
  if (HasYAxes(p)) {
    for (int j = 0; j < p.yAxisCount; ++j) {
      PlotAxis& a = *p.yAxes[j];
      // Turns each y axis MANUAL at the range it shows now. ApplyY skips axes in other modes, so
      // without this step they would not follow the pan.
      yChanged = Apply(a, a.worldStart, a.worldEnd) || yChanged;
    }
  }
  PlotAxis& xAxis = *p.xAxis;
  bool xChanged = false;
  if (xAxis.rangeMode != kRangeManual) xChanged = Apply(xAxis, xAxis.worldStart, xAxis.worldEnd);
  const int width = xAxis.deviceEnd - xAxis.deviceStart;
  // The end is taken as start + width, so an odd width loses no pixel: for an axis from 100 to 501
  // and x = 300, width is 401, start 100 and the end 501.
  const int start = x - width / 2;
  const double low = LogLimitPull(xAxis, AxisDeviceToWorld(xAxis, start));
  const double high = LogLimitPull(xAxis, AxisDeviceToWorld(xAxis, start + width));
  // Both ends are held within +-1e30, the high end too: a view reaching
  // beyond the world limit would be refused by every other command.
  if (Inside(low) && Inside(high)) xChanged = Apply(xAxis, low, high) || xChanged;
  if (HasYAxes(p)) {
    // The first y axis gives the height for all of them; each then converts the same two device
    // positions with its own scale.
    const int height = p.yAxes[0]->deviceEnd - p.yAxes[0]->deviceStart;
    const int bottom = y - height / 2;
    double lows[kMaxYAxes] = {}, highs[kMaxYAxes] = {};
    for (int j = 0; j < p.yAxisCount; ++j) {
      lows[j] = LogLimitPull(*p.yAxes[j], AxisDeviceToWorld(*p.yAxes[j], bottom));
      highs[j] = LogLimitPull(*p.yAxes[j], AxisDeviceToWorld(*p.yAxes[j], bottom + height));
    }
    yChanged = ApplyY(p, lows, highs) || yChanged;
  }
  return ViewChangeFinish(plotIndex, xChanged, yChanged);
}

namespace {

// The device interval of an axis moved by percent in direction sign.
void MovedSpan(const PlotAxis& a, double percent, int sign, double* start, double* end) {
  // For an axis from 100 to 500, percent 25 and sign 1: length 400, half 200, centre 300 + 100 =
  // 400, so the span becomes 200 to 600.
  const double length = a.deviceEnd - a.deviceStart;
  const double half = length * 0.5;
  const double centre = a.deviceStart + half + sign * length * percent * 0.01;
  *start = centre - half;
  *end = centre + half;
}

}  // namespace

int PlotPanByPercent(int plotIndex, double percent, int xDirection, int yDirection) {
  Plot& p = *CurrentPlotData()->plots[plotIndex];
  ZoomPush(plotIndex);
  PlotAxis& xAxis = *p.xAxis;
  // Fills in the shown range but leaves the mode alone; only Apply below makes the axis MANUAL, so
  // a purely vertical pan does not.
  if (xAxis.rangeMode != kRangeManual) {
    xAxis.userMin = xAxis.worldStart;
    xAxis.userMax = xAxis.worldEnd;
  }
  bool xChanged = false;
  if (xDirection == kPanForward || xDirection == kPanBack) {
    double start = 0, end = 0, low = 0, high = 0;
    MovedSpan(xAxis, percent, xDirection == kPanForward ? 1 : -1, &start, &end);
    AxisDeviceSpanToWorld(xAxis, start, end, &low, &high);
    low = LogLimitPull(xAxis, low);
    high = LogLimitPull(xAxis, high);
    if (Inside(low) && Inside(high)) xChanged = Apply(xAxis, low, high);
  }
  bool yChanged = false;
  // Unlike PlotPanTo, this does not make the y axes MANUAL first, so ApplyY leaves those in other
  // modes where they are.
  if ((yDirection == kPanUp || yDirection == kPanDown) && HasYAxes(p)) {
    double start = 0, end = 0;
    MovedSpan(*p.yAxes[0], percent, yDirection == kPanUp ? 1 : -1, &start, &end);
    double lows[kMaxYAxes] = {}, highs[kMaxYAxes] = {};
    for (int j = 0; j < p.yAxisCount; ++j) {
      AxisDeviceSpanToWorld(*p.yAxes[j], start, end, &lows[j], &highs[j]);
      lows[j] = LogLimitPull(*p.yAxes[j], lows[j]);
      highs[j] = LogLimitPull(*p.yAxes[j], highs[j]);
    }
    yChanged = ApplyY(p, lows, highs);
  }
  return ViewChangeFinish(plotIndex, xChanged, yChanged);
}
