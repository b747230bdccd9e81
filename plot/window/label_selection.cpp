// The selection outlines of a plot window's labels, picking with the
// outline, and deleting the selected labels.
#include "plot/window/label_selection.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "plot/model/label_geometry.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/window/label_hooks.h"
#include "plot/window/plot_window.h"
#include "plot/window/rubber_band.h"

// Keeps two records of a selection in step: the selected flag in a label and an outline record in
// the window's selectionList that caches the label's device figure. SelectionAdd creates both
// together. The freeing routines drop outlines and reset flags only on request, because deletion
// still needs the flags after the outlines are gone. A polyline run has one outline, held by the
// run's first record, so picking and drawing go through that record. Drawing depends on the canvas
// mode, which LabelDrawBracket sets and restores around the calls.
const char kLabelNoSelectMemory[] = "Out of memory; Unable to select label";

namespace {

constexpr int kCanvasCopy = 0;
constexpr int kCanvasBlack = 1;
constexpr int kCanvasInvert = 2;

PlotWindowData& Window() {
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  return *w;
}

// Accepts a null s, so a walk along the list also ends at its last label. The kind of first is not
// tested: callers make sure that it is a polyline.
bool SameRun(const PlotLabel* s, const PlotLabel* first) {
  return s && s->kind == kLabelPolyline && s->groupId == first->groupId;
}

// A label drawn whole: a polyline outline stands for its run.
void DrawWhole(PlotLabel* l, int mode, int color) {
  LabelFrameScope focus(*l);
  if (l->kind != kLabelPolyline) {
    LabelDraw(l, mode, color);
    return;
  }
  // Walks forward only and stops at the first label outside the group, so l has to be the run's
  // first record and the run's segments have to be adjacent in the list.
  for (PlotLabel* s = l; SameRun(s, l); s = s->next) LabelDraw(s, mode, color);
}

void FillFromLabel(SelectionOutline* o) {
  LabelComputeGeometry(o->label, &o->draw, &o->data, &o->x1, &o->y1, &o->x2, &o->y2);
  // The inclination that the geometry returns is shared by every outline computed. The record
  // keeps its own copy, or computing a second ellipse would also turn this one. As data then
  // points into the record itself, a record must not be copied bytewise.
  if (o->kind == kLabelEllipse) {
    o->angle = *static_cast<const double*>(o->data);
    o->data = &o->angle;
  }
}

SelectionOutline* FindOutline(const PlotLabel* label) {
  for (auto* o = Window().selectionList; o; o = o->next)
    if (o->label == label) return o;
  return nullptr;
}

// Takes the window's rubber band off the screen when it lies on plot (any
// plot when plot < 0): it may outline labels that are about to go. (The
// label tools' own band helper works on the tool's window, which a caller
// here need not have set.)
void BandCancelOnPlot(int plot) {
  PlotWindowData& w = Window();
  const Plot* current = w.plots[w.currentPlot];
  PlotWindow* window = current ? current->window : nullptr;
  RubberBand* band = window ? window->rubberBand : nullptr;
  if (band && (plot < 0 || band->plot == plot)) band->Cancel();
}

}  // namespace

// Brackets may nest: when the canvas already has a device context, window_ stays null and closing
// is left to whoever opened it. A previousMode_ of -1 means there is no mode to restore.
LabelDrawBracket::LabelDrawBracket(int mode) {
  PlotWindowData& w = Window();
  Plot* plot = w.plots[w.currentPlot];
  PlotWindow* window = plot ? plot->window : nullptr;
  PlotCanvas* canvas = window ? window->canvas : nullptr;
  if (canvas && !canvas->hdc && window->BeginDraw(0, nullptr, nullptr)) window_ = window;
  canvas_ = CurrentCanvas();
  if (canvas_ && mode >= 0) previousMode_ = canvas_->SetDrawMode(mode);
}

LabelDrawBracket::~LabelDrawBracket() {
  // The mode goes back before EndDraw, while the drawing opened by this bracket is still active.
  if (canvas_ && previousMode_ >= 0) canvas_->SetDrawMode(previousMode_);
  if (window_) window_->EndDraw(0);
}

bool SelectionAdd(PlotLabel* label, SelectionOutline** list, SelectionOutline* next, int color) {
  if (!label || !LabelAxesExist(*label)) return false;
  auto* o = static_cast<SelectionOutline*>(PlotAlloc(sizeof(SelectionOutline)));
  if (!o) {
    ShowMessage(kLabelNoSelectMemory);
    return false;
  }
  o->next = next;
  *list = o;
  o->label = label;
  o->kind = label->kind;
  FillFromLabel(o);
  // The flag is set only once the record exists, so a failed allocation leaves the label
  // unselected.
  label->selected = 1;
  o->draw(o->data, o->x1, o->y1, o->x2, o->y2, kLabelModeOutline, color);
  LabelHookSelectionAdded();
  return true;
}

bool SelectionAddLabel(PlotLabel* label) {
  LabelDrawBracket bracket(kCanvasCopy);
  PlotWindowData& w = Window();
  // In front of the outlines there are: a new list in place of a kept one
  // would lose their records while their labels stay flagged.
  return SelectionAdd(label, &w.selectionList, w.selectionList, kLabelColorSelected);
}

void SelectionAddNewest() {
  LabelDrawBracket bracket(kCanvasInvert);
  PlotWindowData& w = Window();
  PlotLabel* head = w.labels;
  if (!head) return;
  SelectionOutline* first = w.selectionList;
  // A new segment at the list head becomes the first record of its run, so outline and flag move
  // to it. With s2, s1 in the list and s3 pasted, the outline passes from s2 to s3, and a walk
  // from s3 still reaches all three.
  if (head->kind == kLabelPolyline && first && first->kind == kLabelPolyline && first->label &&
      first->label->groupId == head->groupId) {
    first->label->selected = 0;
    first->label = head;
    first->data = head;
    head->selected = 1;
    LabelFrameScope focus(*head);
    LabelDraw(head, kLabelModeOutline, kLabelColorSelected);
    return;
  }
  SelectionAdd(head, &w.selectionList, w.selectionList, kLabelColorSelected);
}

void SelectionListFree(SelectionOutline** list, int plot, int yAxis, int clear) {
  // link addresses the pointer that leads to the current record, so removing the head needs no
  // special case. For plot 0 and outlines on plots 0, 1, 0, the head moves to the second record,
  // link steps past it, and the third is unlinked from it. A record without a label goes only when
  // plot < 0.
  SelectionOutline** link = list;
  while (SelectionOutline* o = *link) {
    const bool freed = plot < 0 || (o->label && o->label->plot == plot && (yAxis == -1 || o->label->yAxis == yAxis));
    if (!freed) {
      link = &o->next;
      continue;
    }
    *link = o->next;
    if (clear && o->label) o->label->selected = 0;
    std::free(o);
  }
}

void SelectionClear(int copy) {
  PlotWindowData& w = Window();
  {
    LabelDrawBracket bracket(copy ? kCanvasCopy : kCanvasBlack);
    // Labels are redrawn before the list is freed, since the list is what tells which ones to
    // redraw.
    for (auto* o = w.selectionList; o; o = o->next)
      if (o->label) DrawWhole(o->label, kLabelModeDraw, kLabelColorNormal);
  }
  SelectionListFree(&w.selectionList, -1, -1, 1);
}

void SelectionClearForPlot(int plot, int yAxis) {
  PlotWindowData& w = Window();
  SelectionListFree(&w.selectionList, plot, yAxis, 0);
  BandCancelOnPlot(plot);
}

void SelectionOutlinesDraw(SelectionOutline* list, int color) {
  for (auto* o = list; o; o = o->next)
    if (o->label) DrawWhole(o->label, kLabelModeDraw, color);
}

void SelectionOutlinesRecompute() {
  PlotWindowData& w = Window();
  if (!w.selectionList) return;
  const std::int16_t savedPlot = w.labelPlot, savedAxis = w.labelAxis;
  // A negative label plot stands for the current one, and an axis outside 0 to yAxisCount - 1 for
  // the plot's current axis: with two axes, 1 stays and 2 is replaced.
  if (w.labelPlot < 0) w.labelPlot = w.currentPlot;
  const Plot* plot = w.plots[w.labelPlot];
  if (!plot) return;
  if (w.labelAxis < 0 || w.labelAxis >= plot->yAxisCount) w.labelAxis = plot->currentYAxis;
  {
    LabelDrawBracket bracket(kCanvasInvert);
    for (auto* o = w.selectionList; o; o = o->next) {
      if (!o->label || o->label->plot != w.labelPlot || !LabelAxesExist(*o->label)) continue;
      // While pasted labels are being moved, the stored coordinates stay as they are, because the
      // drag draws its figures displaced from them.
      if (g_labelTool.toolCode == kToolMovePasted)
        o->draw(o->data, o->x1, o->y1, o->x2, o->y2, kLabelModeOutline, kLabelColorNormal);
      else
        FillFromLabel(o);
    }
  }
  w.labelPlot = savedPlot;
  w.labelAxis = savedAxis;
}

void SelectionDeselectAll() {
  PlotWindowData& w = Window();
  for (auto* o = w.selectionList; o; o = o->next) {
    if (!o->label) continue;
    LabelFrameScope focus(*o->label);
    // Draws from the cached device coordinates, unlike SelectionClear, which draws from the label
    // itself.
    o->draw(o->data, o->x1, o->y1, o->x2, o->y2, kLabelModeDraw, kLabelColorNormal);
  }
  SelectionListFree(&w.selectionList, -1, -1, 1);
}

bool LabelPickAtPoint(int x, int y, const LabelRect* band) {
  PlotLabel* label =
      g_labelTool.toolCode == kToolPointMark ? g_labelTool.pendingLabel : LabelHitTest(x, y, -1);
  // Outlines are filed under the first record of a run, so a hit on a later segment has to be
  // mapped to it before the flag is read and FindOutline searches.
  if (label && label->kind == kLabelPolyline) label = PolylineRunFirst(label);
  g_labelTool.pickLabel = label;
  g_labelTool.pickOutline = label && label->selected ? FindOutline(label) : nullptr;
  g_labelTool.pickInBand = 0;
  if (band) {
    // The band may have been pulled in either direction, so its corners are sorted first: left 300
    // and right 100 become 100 to 300, and x = 200 is inside. Points on the edges count as inside.
    const LabelRect r{std::min(band->left, band->right), std::min(band->bottom, band->top),
                      std::max(band->left, band->right), std::max(band->bottom, band->top)};
    g_labelTool.pickInBand = x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
  }
  return label || g_labelTool.pickInBand;
}

void LabelsDeleteSelected(int erase) {
  PlotWindowData& w = Window();
  w.labelPlot = w.currentPlot;
  const Plot* plot = w.plots[w.currentPlot];
  w.labelAxis = plot ? plot->currentYAxis : 0;
  LabelHookDeleteBegin();
  LabelDrawBracket bracket(-1);
  // A band left on screen would outline labels that are no longer there.
  BandCancelOnPlot(-1);
  // The outlines go first because they point at labels about to be removed. Flags are kept (clear
  // is 0), as the loop below finds its labels by them.
  SelectionListFree(&w.selectionList, -1, -1, 0);
  PlotLabel* kept = nullptr;
  PlotLabel* l = w.labels;
  while (l) {
    if (!l->selected) {
      kept = l;
      l = l->next;
      continue;
    }
    // A polyline run goes whole; should the flag sit on a later segment of
    // the run the last kept label may go with it: start again at the head.
    if (kept && l->kind == kLabelPolyline && SameRun(kept, l)) kept = nullptr;
    LabelListRemove(l, erase);
    // Resumes after the last kept label, not from l, which has left the list, perhaps with its
    // whole run. For A, B, C with B selected, kept is A and the walk goes on at C; with no kept
    // label it takes the new head.
    l = kept ? kept->next : w.labels;
  }
  LabelHookDeleteEnd();
}
