// The plot records: axes, traces, digital areas, the window's records and
// the cursor state, with their defaults, copies and frees.
#include "plot/model/plot_records.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "plot/model/digital_trace.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/window/label_selection.h"

// All pointers start null, so CurrentPlotData() is null until a window's records are set.
// PlotAxis::CopyFrom and the DigitalArea constructor test for that and size their arrays without
// the window's limits.
PlotEngineCurrent g_plotCurrent;

// The assert is gone in an NDEBUG build, so callers must have a current window with a device
// before they ask.
PlotDevice& CurrentDevice() {
  assert(g_plotCurrent.windowData && g_plotCurrent.windowData->device);
  return *g_plotCurrent.windowData->device;
}

// --- AxisData -------------------------------------------------------------------

AxisData::~AxisData() = default;
// PlotAxis::CopyFrom takes a null clone as a failed copy, so a class whose links are to survive
// the copy of an axis has to override this.
AxisData* AxisData::Clone() const { return nullptr; }
void AxisData::ReleaseData() {}

// --- PlotAxis -------------------------------------------------------------------

PlotAxis::PlotAxis(const PlotAxis* source) {
  // Without a source the member initialisers in the header already give the defaults. A copy that
  // fails is not reported here: the axis is then simply at its defaults.
  if (source) CopyFrom(*source);
}

PlotAxis::~PlotAxis() { Clear(); }

// Frees what the axis owns and resets the three fields that describe it; the other scalars keep
// their values. The pointers end null, so a second call, such as the destructor's after an
// explicit Clear, does nothing.
void PlotAxis::Clear() {
  delete dataLink;
  dataLink = nullptr;
  if (traces) {
    // Walks all slots, not just traceCount, so a half-filled array is released too; TraceFree
    // ignores the null ones.
    for (int i = 0; i < traceSlots; ++i) TraceFree(traces[i]);
    std::free(traces);
  }
  traces = nullptr;
  traceSlots = 0;
  traceCount = 0;
}

void PlotAxis::Assign(const PlotAxis& source) {
  // Without this test Clear would delete the very traces that are about to be copied.
  if (&source == this) return;
  Clear();
  CopyFrom(source);
}

// Overwrites the pointers without freeing them, hence the need for Clear beforehand.
void PlotAxis::SetDefaults() {
  // The defaults of a new axis; the trace array and the data link are gone
  // (callers Clear first when the axis owned any).
  traces = nullptr;
  traceSlots = 0;
  dataLink = nullptr;
  worldStart = worldEnd = fullMin = fullMax = rangeMin = rangeMax = stepMantissa = 0;
  userMin = userMax = 0;
  userUnit = unit = ' ';
  deviceStart = deviceEnd = divisions = 0;
  rangeMode = kRangeNone;
  logScale = tickPrecision = labelWidth = endLabels = spareFlag = traceCount = 0;
  savedRangeMode = kRangeNone;
  savedLogScale = 0;
  savedUserMin = savedUserMax = savedRangeMin = savedRangeMax = 0;
  savedUnit = ' ';
  xMode = kXModeNormal;
  performance = digitalNameSize = 0;
  fourierLimit = 0;
}

// A scalar added to the class has to be added here, in SetDefaults and in Equals alike. Since
// traceCount comes along without the traces, the caller must see to an array that matches it.
void PlotAxis::CopyScalars(const PlotAxis& source) {
  worldStart = source.worldStart;
  worldEnd = source.worldEnd;
  fullMin = source.fullMin;
  fullMax = source.fullMax;
  rangeMin = source.rangeMin;
  rangeMax = source.rangeMax;
  stepMantissa = source.stepMantissa;
  userMin = source.userMin;
  userMax = source.userMax;
  userUnit = source.userUnit;
  unit = source.unit;
  deviceStart = source.deviceStart;
  deviceEnd = source.deviceEnd;
  divisions = source.divisions;
  rangeMode = source.rangeMode;
  logScale = source.logScale;
  tickPrecision = source.tickPrecision;
  labelWidth = source.labelWidth;
  endLabels = source.endLabels;
  spareFlag = source.spareFlag;
  traceCount = source.traceCount;
  savedRangeMode = source.savedRangeMode;
  savedLogScale = source.savedLogScale;
  savedUserMin = source.savedUserMin;
  savedUserMax = source.savedUserMax;
  savedRangeMin = source.savedRangeMin;
  savedRangeMax = source.savedRangeMax;
  savedUnit = source.savedUnit;
  xMode = source.xMode;
  performance = source.performance;
  digitalNameSize = source.digitalNameSize;
  fourierLimit = source.fourierLimit;
}

bool PlotAxis::CopyFrom(const PlotAxis& source) {
  if (&source == this) return true;
  CopyScalars(source);
  // The old pointers are dropped, not freed: the target must own nothing at this point. Assign
  // ensures that with Clear, a constructor by being new.
  traces = nullptr;
  traceSlots = 0;
  dataLink = nullptr;

  bool failed = false;
  if (source.traces) {
    int slots = CurrentPlotData() ? CurrentPlotData()->maxTracesPerAxis : source.traceSlots;
    // The window's limit may be lower than what the source holds. With a limit of 100 and 130
    // traces the array gets 130 slots; with 5 traces it gets 100, the last 95 null because
    // PlotAlloc clears the block.
    slots = std::max<int>(slots, source.traceCount);
    traces = static_cast<PlotTrace**>(PlotAlloc(sizeof(PlotTrace*) * static_cast<std::size_t>(std::max(slots, 1))));
    if (!traces) {
      traceCount = 0;
      failed = true;
    } else {
      traceSlots = slots;
      for (int i = 0; i < source.traceCount; ++i) {
        traces[i] = TraceCopy(source.traces[i]);
        // A null slot in the source is copied as null and is no failure; only a trace that was
        // there and could not be copied is.
        if (source.traces[i] && !traces[i]) {
          traceCount = static_cast<std::int16_t>(i);
          failed = true;
          break;
        }
      }
    }
  }
  if (source.dataLink && !failed) {
    dataLink = source.dataLink->Clone();
    // Clone returns null for a link that cannot be copied as well as for lack of storage; both
    // fail the whole axis.
    if (!dataLink) failed = true;
  }
  if (failed) {
    // Clear must come first: it frees the traces copied so far, whose pointers SetDefaults would
    // only overwrite.
    Clear();
    SetDefaults();
    return false;
  }
  return true;
}

// Compares the doubles exactly, without a tolerance, so an axis with a NaN in one of them is not
// even equal to itself.
bool PlotAxis::Equals(const PlotAxis& o) const {
  return worldStart == o.worldStart && worldEnd == o.worldEnd && fullMin == o.fullMin && fullMax == o.fullMax &&
         rangeMin == o.rangeMin && rangeMax == o.rangeMax && stepMantissa == o.stepMantissa &&
         userMin == o.userMin && userMax == o.userMax && userUnit == o.userUnit && unit == o.unit &&
         deviceStart == o.deviceStart && deviceEnd == o.deviceEnd && divisions == o.divisions &&
         rangeMode == o.rangeMode && logScale == o.logScale && tickPrecision == o.tickPrecision &&
         labelWidth == o.labelWidth && endLabels == o.endLabels && spareFlag == o.spareFlag &&
         traceCount == o.traceCount && savedRangeMode == o.savedRangeMode && savedLogScale == o.savedLogScale &&
         savedUserMin == o.savedUserMin && savedUserMax == o.savedUserMax && savedRangeMin == o.savedRangeMin &&
         savedRangeMax == o.savedRangeMax && savedUnit == o.savedUnit && xMode == o.xMode &&
         performance == o.performance && digitalNameSize == o.digitalNameSize && fourierLimit == o.fourierLimit;
}

// --- traces -----------------------------------------------------------------------

PlotTrace* TraceNew() {
  // PlotAlloc clears the block, which gives every pointer and count its zero; only the fields
  // whose default is not zero are set below.
  auto* t = static_cast<PlotTrace*>(PlotAlloc(sizeof(PlotTrace)));
  if (!t) return nullptr;
  t->goalArgIndex = -1;
  t->colorIndex = -1;
  t->displayFlags = 1;
  return t;
}

namespace {

// Copies bytes, so T must be a plain type that owns nothing. A count of 0 still gives a block,
// which lets callers read null as lack of storage and nothing else.
template <class T>
T* CopyArray(const T* source, std::size_t count) {
  auto* copy = static_cast<T*>(PlotAlloc(sizeof(T) * std::max<std::size_t>(count, 1)));
  if (copy && count) std::memcpy(copy, source, sizeof(T) * count);
  return copy;
}

// Copies an owned text; false only when the source had one and no copy
// could be made.
bool CopyText(const char* source, char** target) {
  *target = PlotStrDup(source);
  // PlotStrDup gives null both for a null text and for a failed allocation; the source tells the
  // two apart.
  return !source || *target;
}

// The length includes the end mark, so that a copy is ended too: 4, 7, -1 gives 3. The scan has no
// other bound, so the list must contain its end value.
std::size_t ListLength(const std::int32_t* list, std::int32_t end) {
  std::size_t n = 0;
  while (list[n] != end) ++n;
  return n + 1;
}

// Each lent block shown by traces: what keeps it, and how many traces show it.
struct LentValues {
  // Being a shared_ptr to void, it can hold any kind of owner; dropping it with the entry gives up
  // this table's share in the block.
  std::shared_ptr<const void> keeper;
  int holders = 0;
  std::int32_t rangeCount = -1;  // the range below is that of this many values; -1 none
  double rangeMin = 0, rangeMax = 0;
};
// Keyed by the block's address, floats or doubles alike.
std::unordered_map<const void*, LentValues>& Lent() {
  // A block is lent exactly while it has an entry here; this is what decides between free and
  // letting go in TraceValuesRelease.
  static std::unordered_map<const void*, LentValues> lent;
  return lent;
}

// Only for a block that already has an entry: the lookup would otherwise create one without a
// keeper, and nothing would hold the values alive.
TraceValueBlock ShareLent(const TraceValueBlock& values) {
  ++Lent()[values.Address()].holders;
  return values;
}

// Makes the values lent to a trace; the ones it had before are released.
void LendValues(PlotTrace* trace, const TraceValueBlock& shown, std::int32_t count, std::shared_ptr<const void> keeper) {
  // Moved even when the block stays the same, because the point count may change and with it the
  // range of the values shown.
  TraceValuesChanged();
  if (!(shown == trace->values)) {
    LentValues& entry = Lent()[shown.Address()];
    // The first keeper stays for as long as the entry does; one handed over with a later loan of
    // the same block is dropped.
    if (!entry.keeper) entry.keeper = std::move(keeper);
    // The new block is counted before the old one is released. The reference stays valid through
    // that release, since erasing another entry of an unordered_map does not move this one.
    ++entry.holders;
    TraceValuesRelease(trace->values);
    trace->values = shown;
  }
  trace->pointCount = count;
}

// Returns false at the first part that cannot be copied and leaves the cleanup to TraceCopy. Each
// array is stored in t before it is filled, and its unfilled slots are null, so TraceFree can
// release it at any stage.
bool CopyParts(const PlotTrace& s, PlotTrace* t) {
  if (!CopyText(s.text, &t->text) || !CopyText(s.label, &t->label) ||
      !CopyText(s.evalExpression, &t->evalExpression))
    return false;
  if (s.codeLists) {
    t->codeLists = static_cast<std::int32_t**>(
        PlotAlloc(sizeof(std::int32_t*) * static_cast<std::size_t>(std::max(s.codeListCount, 1))));
    if (!t->codeLists) return false;
    for (int i = 0; i < s.codeListCount; ++i) {
      if (!s.codeLists[i]) continue;
      t->codeLists[i] = CopyArray(s.codeLists[i], ListLength(s.codeLists[i], -1));
      if (!t->codeLists[i]) return false;
    }
  }
  if (s.constants && !(t->constants = CopyArray(s.constants, static_cast<std::size_t>(s.constCount)))) return false;
  if (s.goalArgs) {
    t->goalArgs = static_cast<GoalArgRecord*>(
        PlotAlloc(sizeof(GoalArgRecord) * static_cast<std::size_t>(std::max(s.goalArgCount, 1))));
    if (!t->goalArgs) return false;
    for (int i = 0; i < s.goalArgCount; ++i) {
      t->goalArgs[i].argIndex = s.goalArgs[i].argIndex;
      t->goalArgs[i].dbFlag = s.goalArgs[i].dbFlag;
      if (!CopyText(s.goalArgs[i].expression, &t->goalArgs[i].expression)) return false;
    }
  }
  // A lent block gains a holder instead of being copied, so copying a trace of a data column costs
  // no storage for its values.
  if (s.values && TraceValuesAreLent(s.values)) t->values = ShareLent(s.values);
  else if (s.values && !(t->values = CopyArray(s.values.Doubles(), static_cast<std::size_t>(s.pointCount)))) return false;
  if (s.marks) {
    // Always the full 30 slots, whatever markCount says, because TraceFree walks all 30 labels.
    t->marks = static_cast<TraceMark*>(PlotAlloc(sizeof(TraceMark) * kMaxTraceMarks));
    if (!t->marks) return false;
    for (int i = 0; i < s.markCount && i < kMaxTraceMarks; ++i) {
      t->marks[i].x = s.marks[i].x;
      t->marks[i].y = s.marks[i].y;
      if (!CopyText(s.marks[i].label, &t->marks[i].label)) return false;
    }
  }
  if (s.histogram && !(t->histogram = Host().HistogramCopy(s.histogram))) return false;
  if (!CopyText(s.extraText, &t->extraText)) return false;
  if (s.penToggles && !(t->penToggles = CopyArray(s.penToggles, ListLength(s.penToggles, kPenToggleEnd))))
    return false;
  return true;
}

}  // namespace

namespace {
std::uint64_t g_traceValuesEpoch = 0;
int g_rangesOnceDepth = 0;
}  // namespace

void TraceValuesChanged() { ++g_traceValuesEpoch; }
std::uint64_t TraceValuesEpoch() { return g_traceValuesEpoch; }

TraceRangesOnce::TraceRangesOnce() {
  // Only the step from depth 0 to 1 moves the count; a nested object leaves it alone, so ranges
  // kept under the outer one go on serving.
  if (g_rangesOnceDepth++ == 0) TraceValuesChanged();
}

TraceRangesOnce::~TraceRangesOnce() {
  if (--g_rangesOnceDepth == 0) TraceValuesChanged();
}

bool TraceRangesOnceActive() { return g_rangesOnceDepth > 0; }

PlotTrace* TraceCopy(const PlotTrace* trace) {
  if (!trace) return nullptr;
  TraceValuesChanged();
  PlotTrace* t = TraceNew();
  if (!t) return nullptr;
  *t = *trace;
  // Nothing is shared with the source: every part not yet copied is null,
  // so that a copy that stops half-way frees only what it made.
  t->text = t->label = t->evalExpression = t->extraText = nullptr;
  t->codeLists = nullptr;
  t->constants = nullptr;
  t->goalArgs = nullptr;
  t->values = nullptr;
  t->marks = nullptr;
  t->histogram = nullptr;
  t->penToggles = nullptr;
  // The counts came over with the plain assignment above, so TraceFree knows how far to walk in
  // the arrays that were made, and skips those still null. A share in a lent block is given back
  // as well.
  if (!CopyParts(*trace, t)) {
    TraceFree(t);
    return nullptr;
  }
  return t;
}

bool TraceValuesAreLent(const TraceValueBlock& values) { return values && Lent().count(values.Address()) != 0; }

bool TraceValuesLentRange(const TraceValueBlock& values, std::int32_t n, double* min, double* max) {
  const auto it = values ? Lent().find(values.Address()) : Lent().end();
  // One range is kept per block, for one count: after a range kept for 100 values, a request for
  // 50 returns false and leaves min and max untouched.
  if (it == Lent().end() || it->second.rangeCount < 0 || it->second.rangeCount != n) return false;
  *min = it->second.rangeMin;
  *max = it->second.rangeMax;
  return true;
}

void TraceValuesLentRangeKeep(const TraceValueBlock& values, std::int32_t n, double min, double max) {
  const auto it = values ? Lent().find(values.Address()) : Lent().end();
  // Values that are a trace's own have no entry and nothing is kept for them, as they may be
  // rewritten in place.
  if (it == Lent().end()) return;
  it->second.rangeCount = n;
  it->second.rangeMin = min;
  it->second.rangeMax = max;
}

// The caller's block still holds the old address afterwards, so the caller has to replace it or
// free the trace at once.
void TraceValuesRelease(const TraceValueBlock& values) {
  auto it = values ? Lent().find(values.Address()) : Lent().end();
  if (it == Lent().end()) {
    std::free(values.Doubles());  // values of a trace's own are doubles
    return;
  }
  // Erasing the entry drops the keeper and the kept range together. The block itself may go with
  // it, so nothing may read the values after this.
  if (--it->second.holders <= 0) Lent().erase(it);
}

void TraceValuesLend(PlotTrace* trace, const double* values, std::int32_t count, std::shared_ptr<const void> keeper) {
  // never written through a trace while lent
  LendValues(trace, TraceValueBlock(const_cast<double*>(values)), count, std::move(keeper));
}

void TraceValuesLend(PlotTrace* trace, const float* values, std::int32_t count, std::shared_ptr<const void> keeper) {
  LendValues(trace, TraceValueBlock::OfFloats(values), count, std::move(keeper));
}

// Call this before writing to a trace's values. Values that are already its own are returned as
// they are, and null also comes back for a null trace or one without values.
double* TraceValuesOwn(PlotTrace* trace) {
  if (!trace || !TraceValuesAreLent(trace->values)) return trace ? trace->values.Doubles() : nullptr;
  const std::size_t n = static_cast<std::size_t>(std::max(trace->pointCount, 0));
  auto* own = static_cast<double*>(PlotAlloc(sizeof(double) * std::max<std::size_t>(n, 1)));
  if (!own) return nullptr;
  // The index operator widens floats, so the result is doubles whichever way the block was held.
  for (std::size_t i = 0; i < n; ++i) own[i] = trace->values[static_cast<std::ptrdiff_t>(i)];
  TraceValuesChanged();
  // Released only after the copy is complete: this trace may be the last holder, and the values
  // read above would then be gone.
  TraceValuesRelease(trace->values);
  trace->values = own;
  return own;
}

void TraceFree(PlotTrace* trace) {
  if (!trace) return;
  TraceValuesChanged();
  TraceValuesRelease(trace->values);
  if (trace->codeLists) {
    for (int i = 0; i < trace->codeListCount; ++i) std::free(trace->codeLists[i]);
    std::free(trace->codeLists);
  }
  std::free(trace->constants);
  if (trace->goalArgs) {
    for (int i = 0; i < trace->goalArgCount; ++i) std::free(trace->goalArgs[i].expression);
    std::free(trace->goalArgs);
  }
  if (trace->marks) {
    for (int i = 0; i < kMaxTraceMarks; ++i) std::free(trace->marks[i].label);
    std::free(trace->marks);
  }
  // The host is handed the trace rather than the histogram, so this has to happen while the record
  // still exists.
  if (trace->histogram) Host().HistogramFree(trace);
  std::free(trace->text);
  std::free(trace->extraText);
  std::free(trace->evalExpression);
  std::free(trace->penToggles);
  std::free(trace->label);
  std::free(trace);
}

// --- view history ---------------------------------------------------------------

ViewHistory* ViewHistoryNew() { return static_cast<ViewHistory*>(PlotAlloc(sizeof(ViewHistory))); }

// The records are a single block of rows, so one free releases every view.
void ViewHistoryFree(ViewHistory* history) {
  if (!history) return;
  std::free(history->records);
  std::free(history);
}

// --- digital area -----------------------------------------------------------------

namespace {
// Sets only what differs from a fresh axis or matters to the rows; the world range is 0 to 1 until
// the area has rows.
void RowAxisDefaults(PlotAxis& a) {
  a.rangeMode = kRangeNone;
  a.xMode = kXModeNormal;
  a.performance = 0;
  a.worldStart = 0;
  a.worldEnd = 1;
  a.stepMantissa = 1;
  a.divisions = 1;
}
}  // namespace

DigitalArea::DigitalArea(const DigitalArea* source) {
  int slots = CurrentPlotData() ? CurrentPlotData()->maxDigitalTraces : 0;
  if (source) {
    slots = std::max(slots, source->traceCount);
    rowsTotal = source->rowsTotal;
    rows = source->rows;
    percent = source->percent;
    firstTrace = source->firstTrace;
    currentTrace = source->currentTrace;
    totalRows = source->totalRows;
    rowOffset = source->rowOffset;
    topRow = source->topRow;
    rowAxis.CopyFrom(source->rowAxis);
  } else {
    RowAxisDefaults(rowAxis);
  }
  // At least 75 slots in every case: a window limit of 0 gives 75, while a source with 90 traces
  // gives 90.
  slots = std::max(slots, kMinDigitalTraces);
  traces = static_cast<DigitalTrace**>(PlotAlloc(sizeof(DigitalTrace*) * static_cast<std::size_t>(slots)));
  if (!traces) {
    failed = true;
    return;
  }
  // Set before any trace is copied, because DeleteTraces walks traceSlots when a copy fails below.
  traceSlots = slots;
  if (!source) return;
  for (int i = 0; i < source->traceCount; ++i) {
    traces[i] = DigitalTraceCopy(source->traces[i]);
    if (source->traces[i] && !traces[i]) {
      // The scalars and the row axis taken from the source remain; only the traces go, and ok()
      // then returns false.
      DeleteTraces();
      std::free(traces);
      traces = nullptr;
      traceSlots = 0;
      failed = true;
      return;
    }
    traceCount = i + 1;
  }
}

DigitalArea::~DigitalArea() {
  DeleteTraces();
  std::free(traces);
  traces = nullptr;
  traceSlots = 0;
  rowsTotal = rows = firstTrace = currentTrace = totalRows = rowOffset = topRow = 0;
  // The member's own destructor clears again and finds nothing left to free.
  rowAxis.Clear();
}

void DigitalArea::DeleteTraces() {
  if (traces) {
    // Covers every slot, since traceCount may lag behind the filled ones while the constructor is
    // copying.
    for (int i = 0; i < traceSlots; ++i) {
      DigitalTraceFree(traces[i]);
      traces[i] = nullptr;
    }
  }
  traceCount = 0;
}

// --- the window's records -------------------------------------------------------------

PlotWindowData::PlotWindowData() : device(new PlotDevice) {}

// The plots are not freed here, only the selection outlines, the labels, the device and the title.
PlotWindowData::~PlotWindowData() {
  SelectionListFree(&selectionList, -1, -1, 0);
  LabelChainFree(labels, nullptr);
  delete device;
  std::free(title);
}

CursorState::CursorState() {
  std::memset(cursors, 0, sizeof cursors);
  // Zero would name the first plot, so "none" needs its own value after the clearing.
  for (CursorRecord& c : cursors) c.analogPlot = c.digitalPlot = -1;
}

// --- trace positions ------------------------------------------------------------------

PlotTrace* PlotTraceAt(const Plot* plot, int position, int* axisIndex, int* indexOnAxis) {
  if (!plot || position < 0) return nullptr;
  for (int j = 0; j < plot->yAxisCount; ++j) {
    const PlotAxis* a = plot->yAxes[j];
    if (!a) continue;
    // The position is counted down axis by axis: with 3 and 2 traces, position 4 becomes 1 on the
    // second axis, giving axisIndex 1 and indexOnAxis 1. Position 5 runs past both and returns
    // null with the two outputs untouched.
    if (position < a->traceCount) {
      if (axisIndex) *axisIndex = j;
      if (indexOnAxis) *indexOnAxis = position;
      return a->traces ? a->traces[position] : nullptr;
    }
    position -= a->traceCount;
  }
  return nullptr;
}

int PlotTraceTotal(const Plot* plot) {
  int n = 0;
  // The test for a null plot sits in the loop condition, so such a plot counts 0 traces; null axes
  // are skipped as in PlotTraceAt, which keeps the total and the positions in step.
  for (int j = 0; plot && j < plot->yAxisCount; ++j)
    if (plot->yAxes[j]) n += plot->yAxes[j]->traceCount;
  return n;
}
