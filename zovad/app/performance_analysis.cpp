// Performance analysis (see the header). The section values become the x
// data in use of the group's x axis (its sectionValues list, with the
// section of each value in sectionIndexes); a plot of the analysis keeps,
// in linkedPlots[0], a plot holding copies of the x axis and x variable
// shown before, from which the way back takes the x variable again.
#include "zovad/app/performance_analysis.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/current_document.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/section_set_release.h"
#include "zovad/app/viewer_document.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/merged_x_values.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_functions.h"

namespace {

// Puts one x point per distinct section value on a plot, and later brings the former x axis back.
// PerformanceAnalysisStart checks the current document, works out what varies over its sections,
// collects the values and, in mode 0, passes them to Start, which saves the old x state, picks or
// adds the target plot and installs the new data there. PerformanceAnalysisEnd deletes plots of
// the current group and lets Restore rebuild the one that stays. Both directions work on the
// current window's plot list and move its currentPlot, and both give up x value lists through
// SectionSetRelease, which counts the holders.
constexpr char kNoAnalogTraces[] = "Performance analysis is not allowed when no analog traces are available";
constexpr char kOneSection[] = "More than one data section is required for Performance Analysis";
constexpr char kNoGoalFunctions[] = "Error: no Goal Functions are defined";
constexpr char kOneAnalogSection[] = "More than one section, with analog data, is required for Performance Analysis";
constexpr char kNestedSweeps[] = "Nested DC Sweeps not allowed for Performance Analysis";
constexpr char kTemperatureAndStep[] = "Temperature changes and .STEP changes not allowed for Performance Analysis";
constexpr char kNominalOnly[] = "Using only Monte Carlo NOMINAL values";
constexpr char kNoMemory[] = "Insufficient memory for Performance Analysis";

constexpr char kStepWord[] = "Step";
constexpr char kMonteWord[] = "Monte";
constexpr char kNominalWord[] = "NOMINAL";
constexpr char kPassFormat[] = "Monte Carlo Pass %le";
constexpr char kTemperatureTitle[] = "Temperature";
constexpr char kHistogramTitle[] = "Histogram";
constexpr char kSectionNumberTitle[] = "Section Number";
constexpr char kDegreeLetter = 'd';

// Null without a current window or for an index outside 0..plotCount-1. Start and TargetPlot use
// the result untested, because PerformanceAnalysisStart has already checked the same index.
Plot* PlotAt(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return nullptr;
  return w->plots[plotIndex];
}

bool Holds(const std::string& title, const char* word) { return title.find(word) != std::string::npos; }

// A digital section, or one with no analog rows, has nothing to evaluate and so gives no point on
// the axis.
bool HasRows(const DataSection& s) { return s.dataType != kDataDigital && s.analogRows > 0; }

// What varies over the loaded sections.
struct SectionChanges {
  bool temperature = false;  // a temperature differs from the first section's
  bool step = false;         // titles hold "Step"
  bool monteCarlo = false;   // titles hold "Monte"
  bool stepNameChanges = false;
  std::string stepName;
  int kind = kPerformanceSectionNumber;
};

// Compares each section with the first one and scans the subtitles. The flags are kept beside the
// chosen kind because the caller refuses or reports some combinations that the kind alone would
// hide.
SectionChanges ChangesOf(const DUzavuZer& doc) {
  SectionChanges c;
  for (const DataSection* s : doc.sections) {
    c.temperature = c.temperature || s->temperature != doc.sections[0]->temperature;
    c.monteCarlo = c.monteCarlo || Holds(s->subtitle, kMonteWord);
    if (!Holds(s->subtitle, kStepWord)) continue;
    const std::string name = PerformanceStepName(s->subtitle);
    // The name is compared with that of the first "Step" title, so RVAL followed by CVAL sets
    // stepNameChanges. One axis title could not stand for both.
    if (c.step && name != c.stepName) c.stepNameChanges = true;
    if (!c.step) c.stepName = name;
    c.step = true;
  }
  // Order matters: temperature wins over a step, and a step over Monte Carlo. Steps with changing
  // names fit none of the branches, even with "Monte" titles present, and stay with the section
  // number.
  if (c.temperature) c.kind = kPerformanceTemperature;
  else if (c.step && !c.stepNameChanges) c.kind = kPerformanceStep;
  else if (c.monteCarlo && !c.step) c.kind = kPerformanceMonteCarlo;
  return c;
}

std::string TitleOf(const SectionChanges& c) {
  switch (c.kind) {
    case kPerformanceTemperature: return kTemperatureTitle;
    case kPerformanceStep: return c.stepName;
    case kPerformanceMonteCarlo: return kHistogramTitle;
    default: return kSectionNumberTitle;
  }
}

// The number after the "=" of a step title; 1e31 when none.
double StepValue(const std::string& title) {
  const std::size_t at = title.find(kStepWord);
  const std::size_t equals = at == std::string::npos ? at : title.find('=', at);
  if (equals == std::string::npos) return kMissingValue;
  const char* text = title.c_str() + equals + 1;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  return end == text ? kMissingValue : v;
}

// NOMINAL counts as pass 1, else the pass number; 1e31 when none.
double PassValue(const std::string& title) {
  if (Holds(title, kNominalWord)) return 1.0;
  double pass = kMissingValue;
  const std::size_t at = title.find(kMonteWord);
  if (at == std::string::npos || std::sscanf(title.c_str() + at, kPassFormat, &pass) != 1) return kMissingValue;
  return pass;
}

// The value is what the axis shows; section is the 0-based index into doc.sections, kept so that
// sorting does not lose where a value came from.
struct SectionValue {
  double value;
  int section;
};

// The value of every section the kind counts, at most as many as it
// allows, each value once, sorted rising (stable).
std::vector<SectionValue> SectionValuesCollect(const DUzavuZer& doc, int kind) {
  const int count = static_cast<int>(doc.sections.size());
  int allowed = 0;
  for (int i = 0; i < count; ++i) {
    const DataSection& s = *doc.sections[static_cast<std::size_t>(i)];
    switch (kind) {
      case kPerformanceTemperature: allowed += s.temperature != doc.sections[0]->temperature; break;
      case kPerformanceStep: allowed += Holds(s.subtitle, kStepWord); break;
      case kPerformanceMonteCarlo: allowed += Holds(s.subtitle, kMonteWord); break;
      default: allowed += HasRows(s); break;
    }
  }
  // The count above holds only sections that differ from the first one, so the first temperature
  // itself needs one more place.
  if (kind == kPerformanceTemperature) ++allowed;
  std::vector<SectionValue> values;
  for (int i = 0; i < count && static_cast<int>(values.size()) < allowed; ++i) {
    const DataSection& s = *doc.sections[static_cast<std::size_t>(i)];
    if (!HasRows(s)) continue;
    double v = i + 1;  // the section number
    if (kind == kPerformanceTemperature) {
      v = s.temperature;
    } else if (kind == kPerformanceStep) {
      if (!Holds(s.subtitle, kStepWord)) continue;
      v = StepValue(s.subtitle);
    } else if (kind == kPerformanceMonteCarlo) {
      if (!Holds(s.subtitle, kMonteWord)) continue;
      v = PassValue(s.subtitle);
    }
    // The first section with a value keeps it and later ones are dropped. Titles without a
    // readable number all give the missing value, so they share a single entry, which sorts behind
    // ordinary values.
    const bool seen = std::any_of(values.begin(), values.end(), [v](const SectionValue& e) { return e.value == v; });
    if (!seen) values.push_back({v, i});
  }
  std::stable_sort(values.begin(), values.end(), [](const SectionValue& a, const SectionValue& b) { return a.value < b.value; });
  return values;
}

bool AnyGoalFunction() {
  const ViewerContext* context = GoalContext();
  return context && context->goalFunctionCount > 0;
}

// The x variable of the analysis: kind 3, titled, one code list holding
// variable 0, no values of its own.
PlotTrace* PerformanceXVariableNew(const std::string& title, char unit, const XValueList& list) {
  PlotTrace* t = TraceNew();
  if (!t) return nullptr;
  t->kind = 3;
  t->text = PlotStrDup(title.c_str());
  t->codeLists = static_cast<std::int32_t**>(PlotAlloc(sizeof(std::int32_t*)));
  if (t->codeLists) {
    t->codeListCount = 1;
    t->codeLists[0] = static_cast<std::int32_t*>(PlotAlloc(2 * sizeof(std::int32_t)));
  }
  if (!t->text || !t->codeLists || !t->codeLists[0]) {
    // The count was set before the inner allocation was known to work; it goes back to 0 so that
    // the trace does not claim a code list it lacks.
    if (t->codeLists && !t->codeLists[0]) t->codeListCount = 0;
    TraceFree(t);
    return nullptr;
  }
  t->codeLists[0][0] = 0;
  t->codeLists[0][1] = kCodeEnd;
  t->unitLetter = unit;
  t->pointCount = list.Count();
  t->dataWord = static_cast<std::int16_t>(list.direction);
  return t;
}

// Reuse forces the plot itself. Otherwise it must have no traces, be alone in its group and have
// one y axis, since another plot or existing traces would still need the old x axis.
bool UsesItself(const Plot& p, int plotIndex, int reuse) {
  if (reuse) return true;
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  bool traces = false;
  for (int k = 0; k < p.yAxisCount; ++k) traces = traces || p.yAxes[k]->traceCount > 0;
  return !traces && first == last && p.yAxisCount == 1;
}

// The plot the analysis is shown on: plotIndex itself, or a new plot after
// its group on copies of its x axis and x variable (flagged); null when
// there is no room or storage.
Plot* TargetPlot(int plotIndex, bool itself) {
  Plot* p = PlotAt(plotIndex);
  if (itself) {
    std::free(p->yAxisTitles[0]);
    p->yAxisTitles[0] = nullptr;
    p->yAxes[0]->logScale = 0;
    return p;
  }
  auto* axis = new (std::nothrow) PlotAxis(p->xAxis);
  PlotTrace* variable = TraceCopy(p->xVariable);
  PlotWindowData* w = CurrentPlotData();
  // The new plot is placed relative to the current plot, so the source plot is made current first.
  // Afterwards currentPlot is the index of the added plot, which is read back below.
  w->currentPlot = static_cast<std::int16_t>(plotIndex);
  if (!axis || !variable || !PlotWindowAddPlot(axis, variable, 0, kPlotAnalog, 1, 1)) {
    // The axis and the variable belong to the new plot only once it has been added; until then
    // they are freed here.
    delete axis;
    TraceFree(variable);
    return nullptr;
  }
  Plot* added = w->plots[w->currentPlot];
  // PerformanceAnalysisEnd reads this flag to tell whether the first plot of a group may be
  // deleted too.
  added->fromPerformance = 1;
  return added;
}

// The section values become the x data in use of the plot's x axis and
// the plot's x variable is made for them. False when storage runs out
// (nothing changed then).
bool XDataInstall(Plot* p, const std::vector<SectionValue>& values, const SectionChanges& c) {
  XAxisData* x = AxisXData(p->xAxis);
  auto* list = new (std::nothrow) XValueList;
  auto* indexes = new (std::nothrow) std::int32_t[values.size()];
  PlotTrace* variable = nullptr;
  if (list && indexes) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      list->values.Own().push_back(values[i].value);
      indexes[i] = values[i].section;
    }
    // The values are distinct and sorted rising, so two or more give 1 and a single value gives
    // -1.
    list->direction = values.size() > 1 && values.back().value > values.front().value ? 1 : -1;
    variable = PerformanceXVariableNew(TitleOf(c), c.kind == kPerformanceTemperature ? kDegreeLetter : ' ', *list);
  }
  if (!x || !variable) {
    delete list;
    delete[] indexes;
    return false;
  }
  // Must run while xInUse still points to the old list, because the release counts that field as a
  // holder. A list that xSaved also names has at least two holders and so survives for Restore.
  SectionSetRelease(x->xInUse, x);
  x->xInUse = x->sectionValues = list;
  x->sectionIndexes = indexes;
  TraceFree(p->xVariable);
  p->xVariable = variable;
  return true;
}

// Runs after XDataInstall, since the unit is read from the new x variable. The performance flag
// together with the histogram mode also changes TraceAdd, which then replaces the axis's traces
// instead of adding to them.
void XAxisToPerformance(Plot* p, const SectionChanges& c) {
  PlotAxis& x = *p->xAxis;
  x.performance = 1;
  x.unit = p->xVariable->unitLetter;
  x.logScale = 0;
  if (c.kind == kPerformanceMonteCarlo) {
    x.rangeMode = kRangeNone;
    x.xMode = kXModeHistogram;
    p->yAxes[0]->xMode = kXModeHistogram;
  } else {
    x.rangeMode = kRangeAuto;
    x.xMode = kXModeNormal;
  }
  // The y axis has no range until a trace arrives: TraceAdd turns kRangeNone into kRangeAuto when
  // it stores one.
  p->yAxes[0]->rangeMode = kRangeNone;
}

int LayOut(Plot* p) {
  if (p->window) PlotWindowLayout();
  return PlotComputeAxisLayout(p->xAxis, &p->xVariable, p->xVariable, 0) ? 1 : -1;
}

int Start(int plotIndex, int reuse, const SectionChanges& c, const std::vector<SectionValue>& values) {
  Plot* p = PlotAt(plotIndex);
  // Comes before the copy below, so the saved plot holds the x axis as FourierOff leaves it and
  // not the Fourier one.
  if (p->xAxis->xMode == kXModeFourier) FourierOff(plotIndex, 1);
  const bool itself = UsesItself(*p, plotIndex, reuse);
  Plot* saved = PlotXAxisHolderCopy(*p);
  Plot* target = saved ? TargetPlot(plotIndex, itself) : nullptr;
  if (!target || !XDataInstall(target, values, c)) {
    PlotFree(saved);
    // Only a plot added by this call is removed; it is still the current one, which is what
    // PlotDeleteCurrent acts on.
    if (target && !itself) PlotDeleteCurrent(0);
    ShowMessage(kNoMemory);
    return 0;
  }
  // The target gives up the plot it kept before (a new plot came with a
  // copy of the one of the plot it follows).
  PlotFree(target->linkedPlots[0]);
  // The target owns the saved plot from here on; Restore copies its x variable and then frees it.
  target->linkedPlots[0] = saved;
  XAxisToPerformance(target, c);
  return LayOut(target);
}

// The plot left after the analysis's plots are deleted comes back to the
// x axis and x variable it had before.
void Restore(Plot* p) {
  for (int k = 1; k < p->yAxisCount; ++k) {
    delete p->yAxes[k];
    p->yAxes[k] = nullptr;
    std::free(p->yAxisTitles[k]);
    p->yAxisTitles[k] = nullptr;
  }
  PlotAxis& y = *p->yAxes[0];
  for (int t = 0; t < y.traceCount; ++t) {
    TraceFree(y.traces[t]);
    y.traces[t] = nullptr;
  }
  y.traceCount = 0;
  y.logScale = 0;
  y.xMode = kXModeNormal;
  y.rangeMode = kRangeNone;
  std::free(p->yAxisTitles[0]);
  p->yAxisTitles[0] = nullptr;
  p->yAxisCount = 1;
  p->currentYAxis = 0;

  XAxisData* x = AxisXData(p->xAxis);
  // XDataInstall put one list into both xInUse and sectionValues. The first release therefore
  // finds at least two holders and keeps it; after the field is cleared, the release of xInUse can
  // find one and free it. Without clearing in between, both calls would count two and the list
  // would stay allocated.
  SectionSetRelease(x->sectionValues, x);
  x->sectionValues = nullptr;
  SectionIndexesRelease(x->sectionIndexes, x);
  x->sectionIndexes = nullptr;
  SectionSetRelease(x->xInUse, x);
  x->xInUse = x->xSaved;
  Plot* saved = p->linkedPlots[0];
  // A copy is taken because the saved plot is freed below. If there is none, the present variable
  // stays and is reset in place.
  PlotTrace* variable = saved ? TraceCopy(saved->xVariable) : nullptr;
  if (variable) {
    TraceFree(p->xVariable);
    p->xVariable = variable;
  }
  p->xVariable->kind = 1;
  TraceValuesRelease(p->xVariable->values);
  p->xVariable->values = nullptr;
  TraceValuesChanged();
  // Count and direction come from the list just put back in use; without a list they are 0 and 1.
  p->xVariable->pointCount = x->xInUse ? x->xInUse->Count() : 0;
  p->xVariable->dataWord = static_cast<std::int16_t>(x->xInUse ? x->xInUse->direction : 1);
  PlotFree(saved);
  p->linkedPlots[0] = nullptr;

  PlotAxis& xa = *p->xAxis;
  xa.performance = 0;
  xa.xMode = kXModeNormal;
  xa.rangeMode = kRangeAuto;
  xa.unit = p->xVariable->unitLetter;
  const DUzavuZer* doc = CurrentDocument();
  // The scale is derived afresh from the first section's analysis name and not taken from the
  // saved plot: a name beginning with 'A' gives a logarithmic axis, any other or an empty one a
  // linear axis.
  xa.logScale = doc && !doc->sections.empty() && !doc->sections[0]->analysisName.empty() &&
                doc->sections[0]->analysisName[0] == 'A';
  if (p->window) PlotWindowLayout();
  PlotComputeAxisLayout(p->xAxis, &p->xVariable, p->xVariable, xa.logScale);
}

}  // namespace

// In "Step param RVAL = 5" the name starts at 11 and "=" is at 16, so 16 - 11 - 1 = 4 characters
// give "RVAL"; the 1 drops the blank before "=". In "Step R R1 = 2" the first blank of "R R1"
// becomes "(" and a ")" is added.
std::string PerformanceStepName(const std::string& title) {
  const std::size_t at = title.find(kStepWord);
  if (at == std::string::npos) return {};
  std::size_t start = at + 5;  // behind "Step" and a blank
  if (title.compare(start, 6, "param ") == 0) start += 6;
  const std::size_t equals = title.find('=', start);
  if (start >= title.size() || equals == std::string::npos || equals <= start) return {};
  std::string name = title.substr(start, equals - start - 1);
  const std::size_t blank = name.find(' ');
  if (blank != std::string::npos) {
    name[blank] = '(';
    name += ')';
  }
  return name;
}

int PerformanceAnalysisStart(int plotIndex, int reuse, int mode, std::string* title, int* kind, double* first,
                             double* last) {
  DUzavuZer* doc = CurrentDocument();
  Plot* plot = PlotAt(plotIndex);
  XAxisData* xData = plot ? AxisXData(plot->xAxis) : nullptr;
  if (!doc || !xData || !plot->xVariable) return 0;
  // Every refusal answers 0, but only mode 0 shows its text.
  auto refuse = [mode](const char* text) {
    if (mode == 0) ShowMessage(text);
    return 0;
  };
  const int sections = static_cast<int>(doc->sections.size());
  // A single section of one row still sets the flag, although the answer is 0 and no analysis
  // starts.
  if (sections == 1 && mode == 1 && doc->sections[0]->analogRows == 1) {
    xData->oneValuePerSection = 1;
    return 0;
  }
  const bool analog = std::any_of(doc->sections.begin(), doc->sections.end(),
                                  [](const DataSection* s) { return s->dataType != kDataDigital; });
  if (!analog || doc->analogTable.empty()) return refuse(kNoAnalogTraces);
  if (sections <= 1) return refuse(kOneSection);
  const int oneEach = SectionsOneValueEach(*doc);
  // A mode 2 query skips these checks, so it can reach the value list with no usable section; the
  // missing value then stands for first and last.
  if (mode != 2) {
    // Goal functions are needed only to reduce a section to one value, so data that already hold
    // one each pass without them.
    if (!oneEach && !AnyGoalFunction()) return refuse(kNoGoalFunctions);
    if (std::count_if(doc->sections.begin(), doc->sections.end(), [](const DataSection* s) { return HasRows(*s); }) <= 1)
      return refuse(kOneAnalogSection);
    if (std::any_of(doc->sections.begin(), doc->sections.end(),
                    [](const DataSection* s) { return !s->secondarySweepName.empty(); }))
      return refuse(kNestedSweeps);
  }
  const SectionChanges changes = ChangesOf(*doc);
  if (mode != 2 && changes.temperature && changes.step) return refuse(kTemperatureAndStep);
  if (mode == 0 && changes.monteCarlo && (changes.temperature || changes.step)) ShowMessage(kNominalOnly);
  if (mode == 1) {
    xData->oneValuePerSection = oneEach;
    return oneEach;
  }
  if (mode == 0) xData->oneValuePerSection = oneEach;
  const std::vector<SectionValue> values = SectionValuesCollect(*doc, changes.kind);
  if (mode == 2) {
    if (title) *title = TitleOf(changes);
    if (kind) *kind = changes.kind;
    if (first) *first = values.empty() ? kMissingValue : values.front().value;
    if (last) *last = values.empty() ? kMissingValue : values.back().value;
    // Each flag adds 1, so temperature with Monte Carlo makes 2 and the answer is -1.
    const int varying = changes.temperature + changes.step + changes.monteCarlo;
    return varying > 1 || changes.stepNameChanges ? -1 : 1;
  }
  // Still possible after the checks above, for example when "Step" appears only in titles of
  // sections without analog rows.
  if (values.empty()) return refuse(kOneAnalogSection);
  return Start(plotIndex, reuse, changes, values);
}

int PerformanceAnalysisAtStartUp() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount < 1) return 0;
  const int plot = w->currentPlot;
  // The silent test comes first, so unsuitable data bring up no message when a window opens. A
  // layout failure, -1 from the second call, also answers false.
  if (PerformanceAnalysisStart(plot, 0, 1, nullptr, nullptr, nullptr, nullptr) != 1) return 0;
  return PerformanceAnalysisStart(plot, 0, 0, nullptr, nullptr, nullptr, nullptr) == 1;
}

void PerformanceAnalysisEndHidingCursors(PlotWindow* window) {
  if (window && window->cursorMode != 0) window->CursorCommand(0, 0);
  PerformanceAnalysisEnd();
}

void PerformanceAnalysisEnd() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount < 1) return;
  int first = 0, last = 0;
  PlotGetGroup(w->currentPlot, &first, &last);
  // Going backwards keeps the indexes of the plots still to visit valid. For a group 2..4 whose
  // first plot is not flagged, 4 and 3 go and 2 stays; the window's last plot is kept in any case.
  for (int i = last; i >= first; --i) {
    if (w->plotCount == 1 || (i == first && !w->plots[i]->fromPerformance)) break;
    w->currentPlot = static_cast<std::int16_t>(i);
    PlotDeleteCurrent(0);
  }
  // If the first plot was deleted as well, its index may now lie past the end, so it is limited to
  // the last plot.
  const int remaining = std::min<int>(first, w->plotCount - 1);
  w->currentPlot = static_cast<std::int16_t>(remaining);
  Plot* p = w->plots[remaining];
  // Only a plot still in the analysis's mode has an x axis to give back; a
  // group the analysis was shown beside keeps its traces.
  if (p && p->xAxis && p->xAxis->performance && AxisXData(p->xAxis)) Restore(p);
}
