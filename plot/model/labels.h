// The annotation labels of a plot window: the label record, the window's
// label list (newest first), adding and removing labels, the labels of a
// plot when plots are inserted or deleted, and the y extent of the labels
// that automatic scaling must include. Moving labels, inclinations and
// marked points are in label_moves.*; drawing in render/label_drawing.*,
// picking in label_picking.*, the selection in window/label_selection.*.
#pragma once

#include <cstdint>

// Kind codes of a label (the keyword of each in kLabelKindNames).
enum PlotLabelKind : std::int32_t {
  kLabelText = 1,
  kLabelBox = 2,
  kLabelLine = 3,
  kLabelPolyline = 4,
  kLabelArrow = 5,
  kLabelCircle = 6,
  kLabelEllipse = 7,
  kLabelCursorPoint = 8,  // leader from a marked point to its value text
  kLabelPointMark = 10,
};

// Keyword of a kind ("TEXT" ... "CURSPT"); null for the point mark and
// codes that are no kind. (The viewer makes no label of the hook-drawn
// custom kind 11, so it is not a kind here.)
const char* LabelKindName(int kind);
// 1 for the codes of the kinds above.
int LabelKindValid(int kind);

// One label. Points are world values of the x axis of plot `plot` and of
// its y axis `yAxis`. TEXT and the point mark use x, y; the two-point kinds
// x1, y1, x2, y2 (POLYLINE adds groupId, ELLIPSE inclination).
struct PlotLabel {
  std::int32_t kind;
  PlotLabel* next;          // next of the window's list; null at the end
  std::int32_t plot;        // index into the window's plots
  std::int32_t yAxis;       // index of the plot's y axis
  std::uint32_t selected;   // 1 while the label has a selection outline
  std::uint32_t userLabel;  // 1 for labels the user made (saved in displays)
  char* text;               // TEXT: owned, freed with the record
  double x, y;              // TEXT: centre; point mark: centre
  double x1, y1, x2, y2;    // two-point kinds
  std::int32_t groupId;     // POLYLINE: the polyline the segment belongs to
  double inclination;       // ELLIPSE: degrees, in world terms
};

// The messages of the label operations.
extern const char kLabelNoRecordMemory[];   // "Out of memory; Unable to add label"
extern const char kLabelNoStringMemory[];   // "Out of memory; Unable to get string space"
extern const char kLabelUnknownKind[];      // "Unknown label type\n"

// Reports a label of unknown kind through the message buffer, shown at once.
void LabelReportUnknownKind();

// Pushes a copy of label at the head of the current window's list; the
// copy takes over the text pointer. Null after "Out of memory; Unable to
// add label" (list unchanged; the text stays the caller's).
PlotLabel* LabelListAdd(const PlotLabel& label);
// Adds a TEXT label (not selected) with a copy of text; does not draw.
// Null after a message when no storage is left.
PlotLabel* LabelAddText(double x, double y, int plot, int yAxis, const char* text, int userLabel);
// Unlinks label (a POLYLINE segment: its whole run), erasing it first when
// erase is set, and frees the records and texts.
void LabelListRemove(PlotLabel* label, int erase);
// Frees the records from first up to, not including, stop.
void LabelChainFree(PlotLabel* first, PlotLabel* stop);
// Number of labels on plot (and on yAxis unless it is -1).
int LabelCount(int plot, int yAxis);
// The size in bytes of the current window's labels in the label record
// format: 0 without labels; else 12 per plot and, per label, its text
// length + 29 for TEXT, 44 for POLYLINE, 48 for ELLIPSE and 40 for the
// other kinds 1 to 8. Any other kind is reported ("Unknown label type\n")
// and counts 8.
int LabelDataSize();
// Widens min and max by the y extents of the labels on y axis yAxisIndex of
// plot plotIndex of the current window, with a margin of 5 % of the range
// on a side that a text set.
void LabelsGetYRange(int plotIndex, int yAxisIndex, double* min, double* max);
// One more than the largest POLYLINE groupId of the list (1 when none).
int PolylineNextGroupId();
// The first record of the polyline run that segment belongs to (searched
// from the list head), and the first record after the run.
PlotLabel* PolylineRunFirst(PlotLabel* segment);
PlotLabel* PolylineRunEnd(PlotLabel* segment);

// Labels of plots at or above plotIndex move up one plot (nothing for an
// index outside 0 .. plotCount - 1).
void LabelsInsertPlot(int plotIndex, int traceIndex);
// Deletes the labels of plot plotIndex on y axis traceIndex (every axis for
// -1) and, with renumber, moves those of higher plots down one plot (axis
// -1) or those of the same plot on higher axes down one axis; a negative
// plotIndex deletes every label and the window title. The selection
// outlines of the plot go first.
void LabelsDeletePlot(int plotIndex, int traceIndex, int renumber);
