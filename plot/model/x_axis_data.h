// The x data of a plot group: the lists of x values its traces are
// evaluated on (the merged values of the loaded sections, a restricted
// list, the Fourier grid, one value per section), held by the group's x
// axis as its dataLink. Lists are shared between the fields of one record,
// the records of several x axes and the viewer's document; a holder gives
// a list up only through the host's SectionSetRelease, which frees it when
// the last holder lets go.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "plot/model/column_values.h"
#include "plot/model/plot_records.h"

// The values of an x value list: a vector of its own, or the first values
// of a vector that another record keeps (the x column of a data section,
// which a document with that one section uses as its list as it is, instead
// of a copy as large). Reads see the kept vector as it is at the time, so
// the list follows it when it grows or moves; writes first make the values
// the list's own. A copy is always the copy's own.
class XValues {
 public:
  using value_type = double;
  using const_iterator = const double*;
  using iterator = const double*;

  XValues() = default;
  XValues(std::initializer_list<double> values) : own_(values) {}
  XValues(const XValues& other) : own_(other.begin(), other.end()) {}
  XValues(XValues&& other) noexcept = default;
  XValues& operator=(const XValues& other) {
    if (this != &other) *this = std::vector<double>(other.begin(), other.end());
    return *this;
  }
  XValues& operator=(XValues&& other) noexcept = default;
  XValues& operator=(std::vector<double> values) {
    own_ = std::move(values);
    kept_ = nullptr;
    count_ = 0;
    return *this;
  }
  XValues& operator=(std::initializer_list<double> values) { return *this = std::vector<double>(values); }

  // The first count values of *kept stand for the list (count at most its
  // size, and kept outlives the list's use of it).
  void Refer(const ColumnValues* kept, std::size_t count) {
    own_.clear();
    own_.shrink_to_fit();
    kept_ = kept;
    count_ = count;
  }
  // No values, of its own.
  void clear() { *this = std::vector<double>(); }
  // The vector the list refers to, or null when its values are its own.
  const ColumnValues* Kept() const { return kept_; }
  // The values as a vector of the list's own (copied first from the kept
  // vector when it refers to one), for writing.
  std::vector<double>& Own() {
    if (kept_) *this = std::vector<double>(begin(), end());
    return own_;
  }

  const double* data() const { return kept_ ? kept_->data() : own_.data(); }
  // A kept vector that has become shorter (it is being emptied) bounds the count.
  std::size_t size() const { return kept_ ? std::min(count_, kept_->size()) : own_.size(); }
  bool empty() const { return size() == 0; }
  const double& operator[](std::size_t i) const { return data()[i]; }
  const double& front() const { return data()[0]; }
  const double& back() const { return data()[size() - 1]; }
  const double* begin() const { return data(); }
  const double* end() const { return data() + size(); }

  friend bool operator==(const XValues& a, const std::vector<double>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const XValues& a, const XValues& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<double> own_;
  const ColumnValues* kept_ = nullptr;
  std::size_t count_ = 0;
};

// One list of x values.
struct XValueList {
  XValues values;  // the list; its size is the count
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
