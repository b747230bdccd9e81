// The view history records of the plots of a group: pushing the shown
// ranges before a view change and dropping them when nothing changed.
#include "plot/model/plot_host.h"
#include "plot/window/view_history.h"

#include <cstdlib>
#include <cstring>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/view_change.h"
#include "plot/window/window_layout.h"

namespace {

// From a capacity of 0, pushes 1, 21 and 41 allocate, and those between only write into room that
// is already there.
constexpr int kHistoryBlock = 20;

// Makes room for one more record without adding it; the caller raises count. On false the old
// records and capacity are unchanged, so the history stays usable.
bool Grow(ViewHistory& history) {
  if (history.count < history.capacity) return true;
  const int capacity = history.capacity + kHistoryBlock;
  auto* records = static_cast<double(*)[8]>(PlotAlloc(sizeof(double[8]) * static_cast<std::size_t>(capacity)));
  if (!records) return false;
  // A history that has never grown has null records, which memcpy must not be given even for zero
  // bytes.
  if (history.records)
    std::memcpy(records, history.records, sizeof(double[8]) * static_cast<std::size_t>(history.count));
  std::free(history.records);
  history.records = records;
  history.capacity = capacity;
  return true;
}

// The range an axis shows for its record: a user range that is not all
// zero, else the automatic range (which an axis in user-range mode keeps
// in rangeMin and rangeMax, and any other axis shows).
void AxisRange(const PlotAxis& a, double* low, double* high) {
  // Both ends must be 0 to count as unset: a user range of 0..5 is recorded as it stands.
  if (a.rangeMode == kRangeManual && !(a.userMin == 0 && a.userMax == 0)) {
    *low = a.userMin;
    *high = a.userMax;
  } else if (a.rangeMode == kRangeManual) {
    *low = a.rangeMin;
    *high = a.rangeMax;
  } else {
    *low = a.worldStart;
    *high = a.worldEnd;
  }
}

// Layout of a record: x low and high in 0 and 1, the y lows in 2 to 4, the y highs in 5 to 7. The
// second y axis (j = 1) is therefore in record[3] and record[6].
void Record(const Plot& plot, double record[8]) {
  AxisRange(*plot.xAxis, &record[0], &record[1]);
  for (int j = 0; j < kMaxYAxes; ++j) {
    const PlotAxis* y = j < plot.yAxisCount ? plot.yAxes[j] : nullptr;
    record[2 + j] = record[5 + j] = 0;
    if (y) AxisRange(*y, &record[2 + j], &record[5 + j]);
  }
}

}  // namespace

// Must run before any range is changed, since Record reads the axes as they stand.
int ZoomPush(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  int ok = 1;
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    if (!p || !p->viewHistory || !p->xAxis) continue;
    if (!Grow(*p->viewHistory)) {
      ok = 0;
      continue;
    }
    // Grow has made sure that slot count exists; the record goes there and is counted in the same
    // step.
    Record(*p, p->viewHistory->records[p->viewHistory->count++]);
  }
  return ok;
}

void ViewHistoryDropLastOfGroup(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    // Only the count falls: the storage stays and the next push overwrites the slot. An empty
    // history stays at 0.
    if (p && p->viewHistory && p->viewHistory->count > 0) --p->viewHistory->count;
  }
}

void ZoomDropLevel() { ViewHistoryDropLastOfGroup(CurrentPlotData()->currentPlot); }

int ZoomPrevious() {
  PlotWindowData* w = CurrentPlotData();
  const int current = w->currentPlot;
  if (ZoomHistoryEmpty(current)) return 0;
  Plot& plot = *w->plots[current];
  double record[8];
  // Copied out first, because the drop below releases the slot for reuse.
  std::memcpy(record, plot.viewHistory->records[plot.viewHistory->count - 1], sizeof record);
  // The top records of the group's other plots are discarded unread; the ranges shown come from
  // the current plot's record alone.
  ViewHistoryDropLastOfGroup(current);
  AxisSetUserRange(*plot.xAxis, record[0], record[1]);
  GroupXLayout(current);
  for (int j = 0; j < plot.yAxisCount && j < kMaxYAxes; ++j) {
    // An axis made after the record was taken has no range in it.
    if (record[2 + j] == 0 && record[5 + j] == 0) continue;
    AxisSetUserRange(*plot.yAxes[j], record[2 + j], record[5 + j]);
    PlotGroupAxisAutoScale(current, j, 1);
  }
  GroupXLayout(current);
  PlotWindowLayout();
  RescaleYAxes(current, false);
  ViewChangeRedraw(current);
  return 1;
}

void ZoomClear() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0) return;
  ZoomClear(w->currentPlot);
}

void ZoomClear(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return;
  // With last = -1 the loop runs zero times should PlotGetGroup leave both values alone.
  int first = 0, last = -1;
  PlotGetGroup(plotIndex, &first, &last);
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    // Records and capacity are kept, so later pushes reuse the storage.
    if (p && p->viewHistory) p->viewHistory->count = 0;
  }
}

int ZoomHistoryEmpty(int plotIndex) { return ZoomHistoryEmptyOf(CurrentPlotData(), plotIndex); }

int ZoomHistoryEmptyOf(const PlotWindowData* w, int plotIndex) {
  // The bound is kMaxPlots, not plotCount: a slot past the count is still looked at, and a null
  // one counts as empty.
  if (!w || plotIndex < 0 || plotIndex >= kMaxPlots) return 1;
  const Plot* p = w->plots[plotIndex];
  return !p || !p->viewHistory || p->viewHistory->count == 0 ? 1 : 0;
}

// The comparison is exact, without tolerance; a record holding a NaN is not even equal to itself.
bool ZoomRecordsEqual(const double a[8], const double b[8]) {
  for (int i = 0; i < 8; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
