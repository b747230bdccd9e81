// The selection of labels in a plot window: one outline record per selected
// label (its device outline and the routine that draws it), selecting,
// deselecting, freeing the outlines of a plot, renewing them after a
// redraw, picking the label under the mouse with its outline, and deleting
// the selected labels.
#pragma once

#include <cstdint>

#include "plot/model/label_picking.h"
#include "plot/render/label_drawing.h"

struct PlotLabel;
class PlotCanvas;
class PlotWindow;

// Opens the current plot window's canvas for drawing outside a paint
// message when it holds no device context, and puts the canvas in a draw
// mode (0 copy, 1 black, 2 invert; mode < 0: as it is) until the bracket
// closes.
class LabelDrawBracket {
 public:
  explicit LabelDrawBracket(int mode);
  ~LabelDrawBracket();
  LabelDrawBracket(const LabelDrawBracket&) = delete;
  LabelDrawBracket& operator=(const LabelDrawBracket&) = delete;

 private:
  PlotWindow* window_ = nullptr;
  PlotCanvas* canvas_ = nullptr;
  int previousMode_ = -1;
};

// One record of the window's selection list (selectionList, newest first).
struct SelectionOutline {
  std::int32_t kind;                  // kind of the label
  std::int32_t x1, y1, x2, y2;        // device outline (LabelComputeGeometry)
  void* data;                         // the draw routine's data
  PlotLabel* label;                   // for a polyline the first record of its run
  LabelDeviceDraw draw;
  SelectionOutline* next;
  double angle;                       // an ellipse's device inclination; data points here
};

extern const char kLabelNoSelectMemory[];  // "Out of memory; Unable to select label"

// Makes label's outline record at the front of *list (its next = next),
// marks the label selected and draws the outline (mode 3, colour). False
// for no label, or after "Out of memory; Unable to select label".
bool SelectionAdd(PlotLabel* label, SelectionOutline** list, SelectionOutline* next, int color);
// SelectionAdd in colour 2 in front of the window's outlines, inside a
// drawing bracket with the canvas in copy mode.
bool SelectionAddLabel(PlotLabel* label);
// Selects the list head (a label just pasted); a polyline segment joins
// the outline of its group when that outline is the first.
void SelectionAddNewest();
// Frees the outlines of labels on plot (every one when plot < 0) and on
// yAxis (any for -1), others kept in order; clear resets the labels'
// selected flags.
void SelectionListFree(SelectionOutline** list, int plot, int yAxis, int clear);
// Redraws the selected labels normally (canvas in copy mode when copy is
// set, else black mode) and frees every outline, clearing the flags.
void SelectionClear(int copy);
// Frees the outlines of plot and yAxis, flags untouched (before the labels
// of a plot or axis are deleted).
void SelectionClearForPlot(int plot, int yAxis);
// Draws the label of every outline in mode 1 with colour.
void SelectionOutlinesDraw(SelectionOutline* list, int color);
// Renews the outlines of the selected labels of plot labelPlot from their
// world values (while pasted labels are moved: draws them instead).
void SelectionOutlinesRecompute();
// Draws every selected label normally at its outline and frees the
// outlines, clearing the flags.
void SelectionDeselectAll();

// The label under (x, y) and its outline (null when not selected), and
// whether the point lies in the finished rubber band band (null: none).
// The label is the pending one while the point-mark tool runs. The pick
// fields of g_labelTool are set; false when there is neither a label nor
// the band.
bool LabelPickAtPoint(int x, int y, const LabelRect* band);

// Removes every selected label of the current window, erasing them first
// when erase is set.
void LabelsDeleteSelected(int erase);
