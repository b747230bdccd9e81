// The view history records of the plots of a group: pushing the shown
// ranges before a view change and dropping them when nothing changed.
#include "plot/window/view_history.h"

#include <cstdlib>
#include <cstring>

#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"

namespace {

constexpr int kHistoryBlock = 20;

bool Grow(ViewHistory& history) {
  if (history.count < history.capacity) return true;
  const int capacity = history.capacity + kHistoryBlock;
  auto* records = static_cast<double(*)[8]>(PlotAlloc(sizeof(double[8]) * static_cast<std::size_t>(capacity)));
  if (!records) return false;
  if (history.records)
    std::memcpy(records, history.records, sizeof(double[8]) * static_cast<std::size_t>(history.count));
  std::free(history.records);
  history.records = records;
  history.capacity = capacity;
  return true;
}

void Record(const Plot& plot, double record[8]) {
  const PlotAxis& x = *plot.xAxis;
  if (x.rangeMode == kRangeManual && x.userMin != x.userMax) {
    record[0] = x.userMin;
    record[1] = x.userMax;
  } else {
    record[0] = x.worldStart;
    record[1] = x.worldEnd;
  }
  for (int j = 0; j < kMaxYAxes; ++j) {
    const PlotAxis* y = j < plot.yAxisCount ? plot.yAxes[j] : nullptr;
    record[2 + j] = y ? y->worldStart : 0;
    record[5 + j] = y ? y->worldEnd : 0;
  }
}

}  // namespace

int ViewHistoryPush(int plotIndex) {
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
    if (p && p->viewHistory && p->viewHistory->count > 0) --p->viewHistory->count;
  }
}

void ViewHistoryDropLast() { ViewHistoryDropLastOfGroup(CurrentPlotData()->currentPlot); }
