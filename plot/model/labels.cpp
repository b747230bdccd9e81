// The label list of the current window: adding, removing, counting, the
// labels of inserted and deleted plots, and the y extent of the labels.
#include "plot/model/labels.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plot/model/label_tool_state.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/label_drawing.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/label_selection.h"
#include "plot/window/label_tools.h"

const char kLabelNoRecordMemory[] = "Out of memory; Unable to add label";
const char kLabelNoStringMemory[] = "Out of memory; Unable to get string space";
const char kLabelUnknownKind[] = "Unknown label type\n";

namespace {

// The name is null for a kind that is valid but has no keyword. LabelKindName therefore returns
// null both for such a kind and for an unknown one, and LabelKindValid tells them apart.
struct KindRow {
  int kind;
  const char* name;
};
// The kinds in code order with their keywords.
constexpr KindRow kLabelKinds[] = {
    {kLabelText, "TEXT"},     {kLabelBox, "BOX"},       {kLabelLine, "LINE"},
    {kLabelPolyline, "POLYLINE"}, {kLabelArrow, "ARROW"}, {kLabelCircle, "CIRCLE"},
    {kLabelEllipse, "ELLIPSE"}, {kLabelCursorPoint, "CURSPT"}, {kLabelPointMark, nullptr},
};

constexpr double kDegreesToRadians = 0.017453292520882225;

// For functions that need a window. Those that may run without one ask CurrentPlotData themselves
// and return early on null.
PlotWindowData& Window() {
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  return *w;
}

// The link that points at label (the list head or a record's next).
PlotLabel** LinkTo(PlotLabel* label) {
  // Walks the links, not the records, so the list head and a record's next are changed in the same
  // way by the caller.
  PlotLabel** link = &Window().labels;
  while (*link && *link != label) link = &(*link)->next;
  assert(*link == label);
  return link;
}

// A record owns its text; for kinds without one the pointer is null and free does nothing.
void FreeRecord(PlotLabel* label) {
  std::free(label->text);
  std::free(label);
}

// Low and high y of one label; false when it contributes nothing.
bool LabelYExtent(const PlotLabel& l, const PlotAxis& axis, double* low, double* high) {
  // Set for circles and ellipses alone; the other kinds return inside the switch and do not reach
  // the code below it.
  double r;
  switch (l.kind) {
    case kLabelText:
    case kLabelPointMark:
      *low = *high = l.y;
      return true;
    case kLabelBox:
    case kLabelLine:
    case kLabelPolyline:
    case kLabelArrow:
    case kLabelCursorPoint:
      *low = std::fmin(l.y1, l.y2);
      *high = std::fmax(l.y1, l.y2);
      return true;
    case kLabelCircle:
      r = std::fabs(l.y2 - l.y1);
      break;
    case kLabelEllipse: {
      const double a = std::fabs(l.x2 - l.x1), b = std::fabs(l.y2 - l.y1);
      const double t = l.inclination * kDegreesToRadians;
      // The parameter at which the turned ellipse is highest; r is then its half height. With a =
      // 3 and b = 2, an inclination of 0 gives r = 2 and one of 90 degrees gives r = 3.
      const double phi = std::atan2(std::cos(t) * b, std::sin(t) * a);
      r = std::fabs(std::sin(phi) * std::cos(t) * b + std::cos(phi) * std::sin(t) * a);
      break;
    }
    default:
      return false;
  }
  if (axis.logScale) {
    *low = r <= 0 ? 1e-30 : l.y1 / r;
    *high = l.y1 * r;
  } else {
    *low = l.y1 - r;
    *high = l.y1 + r;
  }
  return true;
}

}  // namespace

const char* LabelKindName(int kind) {
  for (const KindRow& row : kLabelKinds)
    if (row.kind == kind) return row.name;
  return nullptr;
}

int LabelKindValid(int kind) {
  for (const KindRow& row : kLabelKinds)
    if (row.kind == kind) return 1;
  return 0;
}

void LabelReportUnknownKind() {
  MessageBufferPrintf("%s", kLabelUnknownKind);
  MessageBufferShow();
}

PlotLabel* LabelListAdd(const PlotLabel& label) {
  // The copy is shallow: on success the new record takes over label.text, and on failure the
  // caller still owns it and has to free it.
  auto* copy = static_cast<PlotLabel*>(PlotAlloc(sizeof(PlotLabel)));
  if (!copy) {
    ShowMessage(kLabelNoRecordMemory);
    return nullptr;
  }
  *copy = label;
  PlotWindowData& w = Window();
  // New labels go to the head, so the list runs from newest to oldest, and LabelHitTest relies on
  // this for its ties. Whatever next held in the label passed in is replaced.
  copy->next = w.labels;
  w.labels = copy;
  return copy;
}

PlotLabel* LabelAddText(double x, double y, int plot, int yAxis, const char* text, int userLabel) {
  PlotLabel label{};
  label.kind = kLabelText;
  label.plot = plot;
  label.yAxis = yAxis;
  label.userLabel = userLabel ? 1 : 0;
  label.x = x;
  label.y = y;
  // A null text is stored as an empty string, so a null after this line can only mean that memory
  // ran out.
  label.text = PlotStrDup(text ? text : "");
  if (!label.text) {
    ShowMessage(kLabelNoStringMemory);
    return nullptr;
  }
  PlotLabel* added = LabelListAdd(label);
  if (!added) std::free(label.text);
  return added;
}

PlotLabel* PolylineRunFirst(PlotLabel* segment) {
  assert(segment->kind == kLabelPolyline);
  PlotLabel* first = nullptr;
  // The list is linked forward only, so the run's start is found by walking from the head and
  // forgetting it whenever the run breaks. In the order segment A, text, segment B, segment C, all
  // of one groupId, C gives B and not A.
  for (PlotLabel* l = Window().labels; l; l = l->next) {
    const bool inGroup = l->kind == kLabelPolyline && l->groupId == segment->groupId;
    if (inGroup && !first) first = l;
    if (!inGroup) first = nullptr;
    if (l == segment) return first;
  }
  assert(!"segment not in the list");
  return segment;
}

PlotLabel* PolylineRunEnd(PlotLabel* segment) {
  // The result is the record after the run, not its last segment, and null when the run ends the
  // list. LabelListRemove uses it as the stop mark.
  PlotLabel* l = segment;
  while (l && l->kind == kLabelPolyline && l->groupId == segment->groupId) l = l->next;
  return l;
}

void LabelChainFree(PlotLabel* first, PlotLabel* stop) {
  while (first && first != stop) {
    // The successor has to be read before the record is freed. The links pointing into the chain
    // are not touched, so the caller unhooks the chain first or resets the head afterwards.
    PlotLabel* next = first->next;
    FreeRecord(first);
    first = next;
  }
}

void LabelListRemove(PlotLabel* label, int erase) {
  if (!label) return;
  PlotLabel* first = label;
  PlotLabel* stop = label->next;
  // Any segment stands for its whole run: the run is erased, unhooked and freed as one.
  if (label->kind == kLabelPolyline) {
    first = PolylineRunFirst(label);
    stop = PolylineRunEnd(label);
  }
  // Erasing comes first because it needs the records, which are still in the list at this point.
  if (erase) LabelErase(first);
  *LinkTo(first) = stop;
  LabelChainFree(first, stop);
}

int LabelCount(int plot, int yAxis) {
  int n = 0;
  for (const PlotLabel* l = Window().labels; l; l = l->next)
    if (l->plot == plot && (yAxis == -1 || l->yAxis == yAxis)) ++n;
  return n;
}

int LabelDataSize() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || !w->labels) return 0;
  // Each plot counts 12 and each label adds a fixed amount, a text its length as well: two plots
  // and the single text "Peak" give 24 + 4 + 29 = 57. A window without labels gives 0 whatever its
  // plots.
  int size = 12 * w->plotCount;
  for (const PlotLabel* l = w->labels; l; l = l->next) {
    switch (l->kind) {
      case kLabelText: size += static_cast<int>(l->text ? std::strlen(l->text) : 0) + 29; break;
      case kLabelPolyline: size += 44; break;
      case kLabelEllipse: size += 48; break;
      case kLabelBox:
      case kLabelLine:
      case kLabelArrow:
      case kLabelCircle:
      case kLabelCursorPoint: size += 40; break;
      default:
        LabelReportUnknownKind();
        size += 8;
        break;
    }
  }
  return size;
}

// min and max are read as well as written: the labels can widen the range passed in but not narrow
// it, so both must be set before the call. They stay as they are when the window, the plot or the
// axis is missing.
void LabelsGetYRange(int plotIndex, int yAxisIndex, double* min, double* max) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || !w->labels || plotIndex < 0 || plotIndex >= kMaxPlots || !w->plots[plotIndex]) return;
  const Plot& plot = *w->plots[plotIndex];
  if (yAxisIndex < 0 || yAxisIndex >= plot.yAxisCount || !plot.yAxes[yAxisIndex]) return;
  const PlotAxis& axis = *plot.yAxes[yAxisIndex];
  bool minFromText = false, maxFromText = false;
  for (const PlotLabel* l = w->labels; l; l = l->next) {
    if (l->plot != plotIndex || l->yAxis != yAxisIndex) continue;
    if (!LabelKindValid(l->kind)) {
      LabelReportUnknownKind();
      continue;
    }
    double low, high;
    if (!LabelYExtent(*l, axis, &low, &high)) continue;
    if (low < *min) {
      *min = low;
      // Records whether the current minimum comes from a text; a later, lower label of another
      // kind clears it again.
      minFromText = l->kind == kLabelText;
    }
    if (high > *max) {
      *max = high;
      maxFromText = l->kind == kLabelText;
    }
  }
  // Taken from the widened range before either end moves, so both ends get the same margin. With
  // texts at 0 and 100 as the extremes the range becomes -5 to 105; an end set by another kind
  // gets no margin.
  const double margin = (*max - *min) * 0.05;
  if (minFromText) *min -= margin;
  if (maxFromText) *max += margin;
}

// The first id is 1. The id is one above the largest in the list, so the number of a removed
// polyline can come back if it was the largest.
int PolylineNextGroupId() {
  int largest = 0;
  for (const PlotLabel* l = Window().labels; l; l = l->next)
    if (l->kind == kLabelPolyline && l->groupId > largest) largest = l->groupId;
  return largest + 1;
}

void LabelsInsertPlot(int plotIndex, int) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return;
  // Inserting at 1 turns labels of plots 1 and 2 into labels of plots 2 and 3, while those of plot
  // 0 stay.
  for (PlotLabel* l = w->labels; l; l = l->next)
    if (l->plot >= plotIndex) ++l->plot;
}

void LabelsDeletePlot(int plotIndex, int traceIndex, int renumber) {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  // A label still being drawn or placed is ended first: its plot and axis
  // may be the ones that go.
  if (g_labelTool.pendingLabel && g_labelTool.toolCode != kToolNone) PlotToolEnd();
  // The selection is cleared while the label records still exist, before any of them is freed
  // below.
  if (w->selectionList) SelectionClearForPlot(plotIndex, traceIndex);
  // A negative plot index empties the window: all labels go, and the title with them. Both
  // pointers are set to null so that nothing refers to freed memory.
  if (plotIndex < 0) {
    LabelChainFree(w->labels, nullptr);
    w->labels = nullptr;
    std::free(w->title);
    w->title = nullptr;
    return;
  }
  // link is the place that holds the current record's address. After a removal it already holds
  // the successor, so it is advanced only past records that stay.
  PlotLabel** link = &w->labels;
  while (PlotLabel* l = *link) {
    if (l->plot == plotIndex && (traceIndex < 0 || l->yAxis == traceIndex)) {
      *link = l->next;
      FreeRecord(l);
      continue;
    }
    // Closes the gap in the numbering: after plot 1 is deleted, labels of plot 2 belong to plot 1.
    // When a single y axis goes, the line below lowers the higher axis numbers on that plot alone.
    if (renumber && traceIndex < 0 && l->plot > plotIndex) --l->plot;
    if (renumber && traceIndex >= 0 && l->plot == plotIndex && l->yAxis > traceIndex) --l->yAxis;
    link = &l->next;
  }
}
