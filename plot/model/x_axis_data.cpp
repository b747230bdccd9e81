// The x data record of a plot group's x axis and the holder counts of its
// shared lists.
#include "plot/model/x_axis_data.h"

#include <new>
#include <vector>

#include "plot/model/plot_host.h"

// Shares x value lists between records by pointer and gives them up through the host, one release
// for each field that is set. The holder counts walk the plots of the current window and add up
// the record fields that refer to a list or index array. A record named as releasing is counted
// even when no plot of the window leads to it.
XAxisData::XAxisData(XValueList* list) : xInUse(list), xSaved(list) {}

XAxisData::~XAxisData() { ReleaseData(); }

AxisData* XAxisData::Clone() const {
  auto* copy = new (std::nothrow) XAxisData(nullptr);
  if (!copy) return nullptr;
  copy->xInUse = xInUse;
  copy->xFourier = xFourier;
  copy->xSaved = xSaved;
  copy->sectionValues = sectionValues;
  copy->sectionIndexes = sectionIndexes;
  copy->frequencyStep = frequencyStep;
  copy->restrictLow = restrictLow;
  copy->restrictHigh = restrictHigh;
  copy->restricted = restricted;
  copy->oneValuePerSection = oneValuePerSection;
  return copy;
}

void XAxisData::ReleaseData() {
  // A field is cleared only after its release, so during the call the record still counts as a
  // holder through it. When xSaved and xInUse name one list, the first release finds both fields
  // set and the second finds only xInUse.
  for (XValueList** field : {&xSaved, &xInUse, &xFourier, &sectionValues}) {
    if (*field) Host().SectionSetRelease(*field, this);
    *field = nullptr;
  }
  if (sectionIndexes) Host().SectionIndexesRelease(sectionIndexes, this);
  sectionIndexes = nullptr;
}

XAxisData* AxisXData(const PlotAxis* axis) { return axis ? dynamic_cast<XAxisData*>(axis->dataLink) : nullptr; }

namespace {

// The x data records of the current window's group x axes and linked plots,
// each once.
std::vector<const XAxisData*> WindowRecords() {
  std::vector<const XAxisData*> records;
  auto take = [&](const Plot* plot) {
    const XAxisData* r = plot ? AxisXData(plot->xAxis) : nullptr;
    if (!r) return;
    // A record can be reached from several plots; counting it twice would make its lists look held
    // by more fields than there are.
    for (const XAxisData* seen : records)
      if (seen == r) return;
    records.push_back(r);
  };
  const PlotWindowData* w = CurrentPlotData();
  if (!w) return records;
  for (int i = 0; i < w->plotCount && i < kMaxPlots; ++i) {
    const Plot* plot = w->plots[i];
    if (!plot) continue;
    if (plot->startsGroup) take(plot);
    take(plot->linkedPlots[0]);
    take(plot->linkedPlots[1]);
  }
  return records;
}

template <typename Count>
int HoldersWithReleasing(const XAxisData* releasing, Count count) {
  int n = 0;
  bool releasingSeen = false;
  for (const XAxisData* r : WindowRecords()) {
    n += count(*r);
    releasingSeen = releasingSeen || r == releasing;
  }
  if (releasing && !releasingSeen) n += count(*releasing);
  return n;
}

}  // namespace

int XValueListWindowHolders(const XValueList* list, const XAxisData* releasing) {
  return HoldersWithReleasing(releasing, [list](const XAxisData& r) {
    // Each comparison adds 0 or 1, so a record whose xInUse and xSaved are both this list counts
    // 2.
    return (r.xInUse == list) + (r.xFourier == list) + (r.xSaved == list) + (r.sectionValues == list);
  });
}

int SectionIndexesWindowHolders(const std::int32_t* indexes, const XAxisData* releasing) {
  return HoldersWithReleasing(releasing, [indexes](const XAxisData& r) { return r.sectionIndexes == indexes ? 1 : 0; });
}
