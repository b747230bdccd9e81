// Merging the x grids of several sections. Each pass looks at every
// section's position on its own grid and appends at most one value: the
// last merged value plus the finest step that some section offers there
// (or a value all sections share). Sections that run against the common
// direction are reversed in memory for the merge and put back afterwards.
#include "zovad/data/merged_x_values.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_loading.h"

namespace {

constexpr double kHuge = 1e30;  // beyond it an x value is no value

// One analog section as the merge sees it, and its working state.
struct MergeSection {
  DataSection* section = nullptr;
  const std::vector<double>* x = nullptr;
  int rows = 0;
  int cursor = 0;
  bool done = false;
  bool reversed = false;
  double candidate = 0;
};

void ReverseColumns(DataSection& s) {
  for (AnalogColumnValues& c : s.analogValues) {
    std::vector<double>& re = c.re.Mine();
    std::reverse(re.begin(), re.end());
    std::reverse(c.im.begin(), c.im.end());
  }
}

std::vector<DataSection*> AnalogSections(const DUzavuZer& doc) {
  std::vector<DataSection*> out;
  for (DataSection* s : doc.sections)
    if (s->dataType != kDataDigital) out.push_back(s);
  return out;
}

// Loads the x column of every analog section (and keeps what else is in
// memory): the merge reverses whole sections, so every column read so far
// takes part.
bool LoadXColumns(DUzavuZer& doc, const std::vector<DataSection*>& analog) {
  std::vector<int> indexes;
  for (size_t i = 0; i < doc.sections.size(); ++i) {
    if (doc.sections[i]->dataType == kDataDigital) continue;
    if (i >= doc.firstAnalogIndex.size() || doc.firstAnalogIndex[i] < 0) return false;
    indexes.push_back(doc.firstAnalogIndex[i]);
  }
  if (!doc.ColumnsLoad(static_cast<int>(indexes.size()), indexes.data())) return false;
  for (DataSection* s : analog) {
    const AnalogColumnValues& x = s->analogValues.at(0);
    if (!x.loaded || x.re.size() < static_cast<size_t>(s->analogRows)) return false;
  }
  return true;
}

class Merge {
 public:
  Merge(std::vector<MergeSection> sections, bool stepFromLast) : s_(std::move(sections)), fromLast_(stepFromLast) {}

  void Run(MergedXValues* out);

 private:
  double X(const MergeSection& m, int i) const { return (*m.x)[static_cast<size_t>(i)]; }
  double First(const MergeSection& m) const { return X(m, 0); }
  double Last(const MergeSection& m) const { return X(m, m.rows - 1); }
  bool Beyond(double a, double b) const { return (a - b) * dir_ > 0; }
  double LastMerged() const { return list_.back(); }

  void FindExtremes();
  bool Pass();
  void LookAt(MergeSection& m, bool* passEnds);
  void Offer(double next);
  bool StartNextRun();
  void Append(double v);

  std::vector<MergeSection> s_;
  bool fromLast_;
  std::vector<double> list_;
  size_t total_ = 0;
  int dir_ = 1;
  double xMin_ = 0, xMax_ = 0, lowEnd_ = 0, highEnd_ = 0;
  // The next x values offered in the present pass: common while all agree.
  bool offered_ = false, agree_ = true;
  double common_ = 0;
  bool progress_ = false;
};

void Merge::FindExtremes() {
  xMin_ = kHuge;
  xMax_ = -kHuge;
  lowEnd_ = kHuge;
  highEnd_ = -kHuge;
  int rising = 0;
  for (const MergeSection& m : s_) {
    total_ += static_cast<size_t>(m.rows);
    for (int i = 0; i < m.rows; ++i) {
      xMin_ = std::min(xMin_, X(m, i));
      xMax_ = std::max(xMax_, X(m, i));
    }
    lowEnd_ = std::min(lowEnd_, std::min(First(m), Last(m)));
    highEnd_ = std::max(highEnd_, std::max(First(m), Last(m)));
    rising += Last(m) >= First(m) ? 1 : -1;
  }
  dir_ = rising < 0 ? -1 : 1;
}

void Merge::Offer(double next) {
  if (offered_ && next != common_) agree_ = false;
  offered_ = true;
  common_ = next;
}

// One section's part of a pass: its candidate step, or done. *passEnds is
// set when the pass ends here at once (the merge jumped to the first value
// of sections that have not begun yet).
void Merge::LookAt(MergeSection& m, bool* passEnds) {
  const double last = LastMerged();
  for (;;) {
    if (m.cursor == 0 && Beyond(First(m), last)) {
      m.candidate = First(m) - last;
      Offer(First(m));
      return;
    }
    if (m.cursor == m.rows - 2) {
      if (Beyond(Last(m), last)) {
        m.candidate = Last(m) - last;
        Offer(Last(m));
      } else {
        // Its last value is passed: the section has ended. (Left before its
        // last value it would look like a sweep that runs back, and a new
        // run would start the list over.)
        m.cursor = m.rows - 1;
        m.done = progress_ = true;
      }
      return;
    }
    if (m.cursor >= m.rows - 1) {
      m.done = progress_ = true;
      // When no section still running has begun, the merge jumps to the
      // nearest first value of those not done.
      bool begun = false;
      double nearest = kHuge;
      for (const MergeSection& o : s_) {
        if (o.done) continue;
        if (!Beyond(First(o), last)) begun = true;
        nearest = std::min(nearest, std::fabs(First(o) - last));
      }
      if (!begun && nearest < kHuge) {
        Append(last + dir_ * nearest);
        *passEnds = true;
      }
      return;
    }
    const double next = X(m, m.cursor + 1);
    const double here = X(m, m.cursor);
    if ((next - here) * dir_ < 0) {
      m.done = progress_ = true;
      return;
    }
    if (!Beyond(next, last)) {
      ++m.cursor;
      progress_ = true;
      continue;
    }
    double step = fromLast_ ? next - last : next - here;
    if (std::fabs(here) > kHuge) step = kHuge;
    if (m.cursor + 2 < m.rows) {
      const double ahead = X(m, m.cursor + 2) - last;
      if (ahead * dir_ > 0 && std::fabs(ahead) < std::fabs(step)) step = ahead;
    }
    m.candidate = step;
    Offer(next);
    return;
  }
}

// All sections done while some stand before their last value (their sweep
// ran back): a new run of the sweep begins at the first merged value.
bool Merge::StartNextRun() {
  bool any = false;
  for (MergeSection& m : s_)
    if (m.cursor < m.rows - 1) any = true;
  if (!any) return false;
  for (MergeSection& m : s_) {
    // A section at its last value has nothing left: it stays done (moving
    // its cursor on would leave its grid).
    if (m.cursor >= m.rows - 1) continue;
    m.done = false;
    ++m.cursor;
  }
  list_.push_back(list_.front());
  return true;
}

void Merge::Append(double v) {
  v = dir_ > 0 ? std::min(v, xMax_) : std::max(v, xMin_);
  if (v == LastMerged()) return;
  list_.push_back(v);
  progress_ = true;
  for (MergeSection& m : s_) {
    if (m.rows < 2 || m.done || m.cursor + 1 >= m.rows) continue;
    if (!Beyond(X(m, m.cursor + 1), v)) ++m.cursor;
  }
}

// One pass; false when the merge is over.
bool Merge::Pass() {
  offered_ = false;
  agree_ = true;
  progress_ = false;
  bool passEnds = false;
  for (MergeSection& m : s_) {
    m.candidate = 0;
    if (m.done) continue;
    LookAt(m, &passEnds);
    if (passEnds) return true;
  }
  if (std::all_of(s_.begin(), s_.end(), [](const MergeSection& m) { return m.done; }))
    return StartNextRun();
  const MergeSection* best = nullptr;
  for (const MergeSection& m : s_)
    if (m.candidate != 0 && std::fabs(m.candidate) < kHuge &&
        (!best || std::fabs(m.candidate) < std::fabs(best->candidate)))
      best = &m;
  if (best) {
    const double last = LastMerged();
    const bool useCommon = offered_ && agree_ && std::fabs(common_ - last) <= std::fabs(best->candidate);
    Append(useCommon ? common_ : last + best->candidate);
  }
  // A pass that changed nothing would be repeated for ever.
  return progress_;
}

void Merge::Run(MergedXValues* out) {
  FindExtremes();
  for (MergeSection& m : s_) {
    if ((Last(m) - First(m)) * dir_ >= 0 || m.rows < 2) continue;
    ReverseColumns(*m.section);
    m.reversed = true;
  }
  list_.reserve(total_ + 2);
  list_.push_back(dir_ > 0 ? xMin_ : xMax_);
  while (list_.size() <= total_ && Pass()) {
  }
  const double end = dir_ > 0 ? highEnd_ : lowEnd_;
  if (list_.size() > total_ + 1) list_.resize(total_ + 1);
  if (end != list_.back()) list_.push_back(end);
  assert(list_.size() <= total_ + 2);
  for (MergeSection& m : s_)
    if (m.reversed) ReverseColumns(*m.section);
  out->values = std::move(list_);
  out->direction = dir_;
}

}  // namespace

int MergedXValuesBuild(DUzavuZer& doc) {
  // The loading that called this puts its own text back when it is done.
  StatusLineShowText("Setting up data structure...  ");
  doc.mergedX = MergedXValues{};
  const std::vector<DataSection*> analog = AnalogSections(doc);
  if (analog.empty()) return 1;
  if (!LoadXColumns(doc, analog)) return 0;
  if (analog.size() == 1) {
    // One section's merged values are its x column: the list refers to the
    // column instead of holding a copy as large.
    const DataSection& s = *analog.front();
    const ColumnValues& x = s.analogValues[0].re;
    doc.mergedX.values.Refer(&x, static_cast<size_t>(std::max(s.analogRows, 0)));
    doc.mergedX.direction = s.analogRows > 0 && x[static_cast<size_t>(s.analogRows) - 1] > x[0] ? 1 : -1;
    return 1;
  }
  std::vector<MergeSection> work;
  for (DataSection* s : analog) {
    if (s->analogRows <= 0) continue;
    MergeSection m;
    m.section = s;
    m.x = &s->analogValues[0].re.Vector();
    m.rows = s->analogRows;
    work.push_back(m);
  }
  if (work.empty()) return 1;
  Merge(std::move(work), StartupSwitchN()).Run(&doc.mergedX);
  return 1;
}

int MergedXValuesExtend(DUzavuZer& doc) {
  const std::vector<DataSection*> analog = AnalogSections(doc);
  if (analog.size() == 1) {
    // One section's merged values are its x column: the rows it gained
    // follow the values already there.
    const DataSection& s = *analog.front();
    XValues& merged = doc.mergedX.values;
    const auto rows = static_cast<size_t>(std::max<std::int32_t>(s.analogRows, 0));
    const AnalogColumnValues* x = s.analogValues.empty() ? nullptr : &s.analogValues[0];
    if (x && x->loaded && x->re.size() >= rows && !merged.empty() && merged.size() <= rows) {
      if (merged.Kept() == &x->re) {
        merged.Refer(&x->re, rows);  // the column holds the values before too
      } else {
        std::vector<double>& own = merged.Own();
        own.insert(own.end(), x->re.begin() + static_cast<std::ptrdiff_t>(own.size()),
                   x->re.begin() + static_cast<std::ptrdiff_t>(rows));
      }
      doc.mergedX.direction = merged.back() > merged.front() ? 1 : -1;
      return 1;
    }
  }
  // No loading of its own puts a text back after the build here.
  const int built = MergedXValuesBuild(doc);
  StatusLineShowText("");
  return built;
}

std::int32_t MergedXValuesCountIn(const MergedXValues& merged, double a, double b) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  std::int32_t inside = 0;
  double low = 0, high = 0;  // the smallest and largest value inside
  for (double v : merged.values) {
    if (v < lo || v > hi) continue;
    if (inside == 0 || v < low) low = v;
    if (inside == 0 || v > high) high = v;
    ++inside;
  }
  if (inside == 0) return lo == hi ? 1 : 2;
  return inside + (lo != low ? 1 : 0) + (hi != high ? 1 : 0);
}

std::int32_t SectionsOneValueEach(const DUzavuZer& doc) {
  bool first = true;
  double x0 = 0;
  for (const DataSection* s : doc.sections) {
    if (s->dataType == kDataDigital || s->analogRows <= 0) continue;
    if (s->analogRows != 1) return 0;
    if (s->analogValues.empty() || !s->analogValues[0].loaded || s->analogValues[0].re.empty()) return 0;
    const double x = s->analogValues[0].re[0];
    if (!first && x != x0) return 0;
    first = false;
    x0 = x;
  }
  return 1;
}
