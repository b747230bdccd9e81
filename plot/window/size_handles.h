// Size handles: thin strips beside a plot's scroll bars and across the
// plot that the user drags to move the border between the digital rows and
// the analog area (a row handle) or the right edge of the digital name
// column (a column handle). A handle is a child window of the plot window;
// a press captures the mouse and the press, the moves and the release are
// reported to the plot window's drag operations in its own coordinates
// (held at 0 and above). The plot window's drag operations (defined here)
// draw the separator line in invert mode, keep it on whole character rows
// or columns within the limits and, at the release, store the new share of
// the digital rows or the new name width and log the change.
#pragma once

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

class PlotWindow;

constexpr int kHandleColumn = 0;  // between columns: the name column's edge
constexpr int kHandleRow = 1;     // between rows: the digital rows' border

// How a program's handles appear to the window system: the window class
// of each kind and the pointer shape (plot/window/pointer_shapes.h, -1
// none of its own) that the mouse takes over it. The viewer keeps the
// default: one class and the class's pointer.
struct SizeHandleStyle {
  const char* rowClass = "KstvPlotSizeHandle";
  const char* columnClass = "KstvPlotSizeHandle";
  int rowPointer = -1;
  int columnPointer = -1;
};
// The style of the handles made from now on.
void SetSizeHandleStyle(const SizeHandleStyle& style);
const SizeHandleStyle& GetSizeHandleStyle();

class SizeHandle {
 public:
  // A hidden handle of kind kHandleColumn or kHandleRow painted with brush
  // (not owned); hwnd is null when the window could not be made.
  SizeHandle(PlotWindow* owner, int id, int kind, HBRUSH brush);
  ~SizeHandle();
  SizeHandle(const SizeHandle&) = delete;
  SizeHandle& operator=(const SizeHandle&) = delete;

  // Where the layout puts the handle (parent's coordinates); shown or
  // hidden.
  void Place(int x, int y, int width, int height, bool show);
  // During a drag the handle shrinks to one unit at the parent's origin;
  // Restore puts it back where the layout put it.
  void Collapse();
  void Restore();

  // The mouse on the handle (the handle's own coordinates); every move
  // shows the style's pointer of the handle's kind.
  void OnButtonDown(int x, int y);
  void OnMove(int x, int y);
  void OnButtonUp(int x, int y);
  // The owner ends a drag it started (release of the capture included).
  void DragEnded();

  HWND hwnd = nullptr;
  PlotWindow* owner;
  int id;
  int kind;
  HBRUSH brush;
  int dragging = 0;
  int pointer = -1;  // the style's shape over this handle
  RECT place{};
  bool shown = false;

 private:
  POINT ToParent(int x, int y) const;
};

// Answers of a size-handle drag's limits for plot plotIndex of the current
// window (window coordinates), used by the drag and by its tests: the
// border of the digital rows may lie 2 .. r + 1 character rows below the
// plot's top; the name column's edge 6 (or the y-label columns) .. 43
// character widths right of its left edge, or the window width less 5.
void RowBorderLimits(int plotIndex, int* lower, int* upper);
void NameColumnLimits(int plotIndex, int* lower, int* upper);
