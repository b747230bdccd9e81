// The x data of a plot group: the lists of x values its traces are
// evaluated on (the merged values of the loaded sections, a restricted
// list, the Fourier grid, one value per section), held by the group's x
// axis as its dataLink. Lists are shared between the fields of one record,
// the records of several x axes and the viewer's document; a holder gives
// a list up only through the host's SectionSetRelease, which frees it when
// the last holder lets go.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/model/plot_records.h"

// One list of x values.
struct XValueList {
  std::vector<double> values;  // the list; its size is the count
  std::int32_t direction = 1;  // +1 rising, -1 falling

  std::int32_t Count() const { return static_cast<std::int32_t>(values.size()); }
};

class XAxisData : public AxisData {
 public:
  // Every field empty; xInUse and xSaved both refer to list (may be null).
  explicit XAxisData(XValueList* list);
  // Releases the lists as ReleaseData does.
  ~XAxisData() override;
  XAxisData(const XAxisData&) = delete;
  XAxisData& operator=(const XAxisData&) = delete;

  // A record with the same field values, sharing the lists; null when no
  // storage is left.
  AxisData* Clone() const override;
  // Releases xSaved, xInUse, xFourier and sectionValues, then
  // sectionIndexes, each set to null after its release.
  void ReleaseData() override;

  XValueList* xInUse = nullptr;         // the x values the traces are evaluated on
  XValueList* xFourier = nullptr;       // the resampled grid while the Fourier view is on
  XValueList* xSaved = nullptr;         // the x data outside the Fourier view
  XValueList* sectionValues = nullptr;  // one x value per section (performance analysis)
  std::int32_t* sectionIndexes = nullptr;  // section of each section value (owned through the release rule)
  double frequencyStep = 0;             // hertz (or 1/hertz): 1 / (last x - first x) of the transformed data
  double restrictLow = 0, restrictHigh = 0;
  std::int32_t restricted = 0;
  std::int32_t oneValuePerSection = 0;
};

// The x data record of an x axis, or null when the axis has none.
XAxisData* AxisXData(const PlotAxis* axis);

// How many holders the list has among the x data records of the current
// window: each of the four list fields of the record of every plot that
// starts a group and of both linked plots of every plot that refers to the
// list counts once; releasing, when named and not among those records,
// adds its own fields.
int XValueListWindowHolders(const XValueList* list, const XAxisData* releasing);
// The same count over the sectionIndexes fields.
int SectionIndexesWindowHolders(const std::int32_t* indexes, const XAxisData* releasing);
