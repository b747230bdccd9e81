// The scans of the search commands over a trace's points: level crossing,
// steepest slope, peak and trough, maximum and minimum inside a window, the
// point at an x value and the next data point, with the crossing of a
// segment's line with the search window. Each is a linear scan over the
// caller's arrays; nothing is allocated. A point is present when its x and
// its y are both below 1e31.
#pragma once

#include "plot/model/plot_records.h"

// The points X[0..n-1], Y[0..n-1] of a trace.
struct SearchTrace {
  const double* x;
  TraceValueBlock y;
  int n;

  bool Inside(int i) const { return i >= 0 && i < n; }
  bool Present(int i) const;
  // The first present index after i in direction dir (+1 or -1); may lie
  // outside the trace.
  int NextPresent(int i, int dir) const;
};

// The search window XLO..XHI x YLO..YHI.
struct SearchWindow {
  double xlo, xhi, ylo, yhi;
  bool Contains(double x, double y) const { return x >= xlo && x <= xhi && y >= ylo && y <= yhi; }
};

// Where a scan starts: the computed start point, the direction (+1 or -1),
// the consecutive points n (1 to 1000), and whether the start point was
// taken one step on from the current point.
struct SearchScan {
  int start;
  int direction;
  int consecutive;
  bool fromCurrent;
};

// A found point and the index that goes with it.
struct SearchFound {
  double x, y;
  int index;
};

// Slope senses of LEvel and SLope.
constexpr int kSenseEither = 0;
constexpr int kSensePositive = 1;
constexpr int kSenseNegative = -1;

// Each answers 1 with the found point, 0 when there is none (found is then
// left alone).
// Crossing of level (sense: rising only, falling only, either); the current
// point (1e31 when there is none) is not returned again.
int SearchLevel(const SearchTrace& t, const SearchWindow& w, const SearchScan& s, double level, int sense,
                double currentX, double currentY, SearchFound* found);
// Midpoint of the steepest segment of the next run of the sense.
int SearchSlope(const SearchTrace& t, const SearchWindow& w, const SearchScan& s, int sense, SearchFound* found);
// Next peak (or trough) standing out over n present points on each side.
int SearchPeak(const SearchTrace& t, const SearchWindow& w, const SearchScan& s, bool peak, SearchFound* found);
// Largest (or smallest) y inside the window over the whole trace, the
// window's borders included.
int SearchExtreme(const SearchTrace& t, const SearchWindow& w, bool maximum, SearchFound* found);
// The trace's value at x = v, interpolated between present points.
int SearchXValue(const SearchTrace& t, double v, SearchFound* found);
// The next data point from the start point.
int SearchPoint(const SearchTrace& t, const SearchScan& s, double currentX, SearchFound* found);

// The crossing points of the line through (x0, y0) with the slope of the
// segment to (x1, y1) with the window's border: 1 when two were found, then
// points = {xa, ya, xb, yb} with (xb, yb) where the segment leaves the
// window in its direction of travel.
int SegmentClipToWindow(double x0, double y0, double x1, double y1, const SearchWindow& w, double points[4]);
