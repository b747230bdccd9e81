// The scroll bars of one plot slot of a plot window: a horizontal bar for
// the x axis (on the plot that starts a group), a vertical bar for the
// current y axis and one for the digital rows, the two corner squares
// ("grayRect") that fill the corners beside them, and the size handles of
// the digital name column and the digital rows. A bar shows when its axis
// is zoomed inside its full range, when the rows do not all fit, or always
// with the window's setting 8 (never with 9). Scrolling pans the group's
// view (x and y) or scrolls the digital rows.
#pragma once

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

class PlotWindow;
class SizeHandle;

// Control ids: plot slot x 11 plus these.
constexpr int kScrollIdsPerPlot = 11;
constexpr int kScrollXBar = 0;
constexpr int kScrollYBar = 1;
constexpr int kScrollDigitalBar = 2;
constexpr int kScrollCorner1 = 4;
constexpr int kScrollCorner2 = 5;
constexpr int kScrollNameHandles = 7;
constexpr int kScrollRowHandles = 8;
// Every bar's position range is 0 .. kScrollRange.
constexpr int kScrollRange = 10000;

// Test hook: the next registration of the "grayRect" class fails.
void PlotScrollBarsFailNextRegistration();

// One bar's geometry in its own units (device units, digital rows).
struct ScrollBarGeometry {
  double start = 0, end = 0;  // the visible part
  double view = 0;            // its size
  double line = 0;            // a line step
  double low = 0, high = 0;   // the full range
};

class PlotScrollBars {
 public:
  // The bars of plot slot plotSlot of owner; null when the "grayRect" class
  // cannot be registered.
  static PlotScrollBars* Make(PlotWindow* owner, int plotSlot, HBRUSH ownerBrush);
  ~PlotScrollBars();
  PlotScrollBars(const PlotScrollBars&) = delete;
  PlotScrollBars& operator=(const PlotScrollBars&) = delete;

  // Destroys the bars, corner squares and handles.
  void Destroy();
  // 0 no x bar, 1 enabled, 2 shown disabled; stores xState, groupLeader.
  int XBarNeeded();
  // 1 when the plot shows vertical bars; stores yState, digitalState.
  int VerticalBarsNeeded();
  // What the window layout reserves below and right of the plot.
  int XBarHeight() const;
  int VBarWidth() const;
  // Places, shows and hides every control for the plot's geometry, then
  // UpdateThumbs.
  void Layout();
  // The thumb of every enabled bar.
  void UpdateThumbs();
  // Scroll code 0..3, 4 (thumb at position), 6 (top), 7 (bottom) of the
  // bar controlId % 11; other codes are dropped.
  void OnScroll(int code, int position, int controlId);
  // bar kScrollXBar, kScrollYBar or kScrollDigitalBar.
  ScrollBarGeometry ScrollGeometry(int bar) const;
  // During a handle drag the handles shrink to one unit; Restore puts them
  // back where the last layout put them.
  void CollapseHandles();
  void RestoreHandles();

  int xState = 0, yState = 0, digitalState = 0;  // 0 hidden, 1 enabled, 2 disabled
  int groupLeader = 0;
  int hBarHeight = 0, vBarWidth = 0;
  int plotIndex;
  HWND xBar = nullptr, yBar = nullptr, digitalBar = nullptr;
  HWND corner1 = nullptr, corner2 = nullptr;
  SizeHandle* nameHandle = nullptr;        // black, in the bar row
  SizeHandle* rowHandle = nullptr;         // black, between the vertical bars
  SizeHandle* nameHandleInPlot = nullptr;  // background, down the plot
  SizeHandle* rowHandleInPlot = nullptr;   // background, across the plot

 private:
  PlotScrollBars(PlotWindow* owner, int plotSlot, HBRUSH ownerBrush);
  HWND MakeBar(int id, bool vertical);
  HWND MakeCorner(int id);
  bool YNeeded(int plot) const;
  bool DigitalNeeded(int plot) const;
  void ScrollDigital(int code, int position);
  void ScrollPan(int bar, int code, int position);
  // Where the visible start stands in the room the view has to move:
  // 0 .. 1, and as a thumb position.
  double CurrentFraction(const ScrollBarGeometry& g) const;
  int CurrentPosition(const ScrollBarGeometry& g) const;

  PlotWindow* owner_;
};
