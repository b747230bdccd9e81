// How a measurement cursor follows one analog trace of the current window:
// choosing a trace, attaching the cursor to it, the part of the trace that
// lies inside the plot's x range, walking along the trace as drawn by a
// distance in device units, placing the cursor under a device x, and the
// world values (x, y) of a cursor position on a drawn segment. Everything
// works on the current window's records (g_plotCurrent): cursor 0 and 1 are
// the two records of its CursorState, a trace position counts the traces
// over the y axes of the cursor's analog plot in order.
//
// A point of a trace is present when neither its x nor its y value is
// above kMissingLimit. Device coordinates are integers, y upwards.
#pragma once

#include <cstdint>

class PlotAxis;
struct CursorRecord;
struct Plot;

// 1 and the position of the first trace of the current plot that has a
// segment inside the plot; 0 after the message "There is no valid trace to
// exam.", which also sets the window's cursorsOn to 0. cursor is 0, 1 or 2
// (both); the cursors asked get the current plot as analog plot. keep is
// accepted for the callers' sake and changes nothing.
int CursorFindFirstTrace(int* trace, int keep, int cursor);

// Moves the cursor to the analog trace step (+1 or -1) positions on, with
// wrapping over the plot's traces, skipping traces without a present value;
// step 2 attaches trace itself. The cursor stays where it is when no trace
// of the plot has a present value; 0. A cursor on a digital trace of a plot
// that does not share the x variable of its analog plot is first put on an
// analog trace there (CursorToAnalogTrace). With the digital flag the cursor
// steps over the digital traces instead (DigitalCursorNextTrace; step 2
// takes digital trace trace and sets digitalOn): non-zero when a digital
// row had to be scrolled into view.
int CursorNextTrace(int cursor, int step, int trace, int digital);

// Puts the cursor on an analog trace of the plot it stands on, or else of
// another plot sharing its x variable (in index order), at its device x.
// Without one, analogOn becomes 0 and analogPlot = digitalPlot.
void CursorToAnalogTrace(CursorRecord& record, int cursor, int plot);

// Attach modes.
constexpr int kAttachFirst = 0;  // at the first visible point
constexpr int kAttachLast = 1;   // aimed at lastDeviceX by a walk along x from the first visible point
                                 // (at the last visible point when lastDeviceX is at or beyond it)
constexpr int kAttachAtX = 2;    // under lastDeviceX (CursorToDeviceX)
// Attaches the cursor to trace position trace of its analog plot.
void CursorAttachTrace(int trace, int cursor, int mode);

// firstVisible and lastVisible of the cursor's trace again (after a change
// of the x range).
void CursorUpdateVisibleRange(int cursor);

// Walks the cursor along the drawn trace from point index *pointIndex and
// device point (x0, y0): direction +1 or -1 in index order, distance in
// device units (0: onto the far end of the first segment in the walking
// direction); steep 1 lets steep segments measure the distance along y.
// 1 with the new index, device point and world values when the index or
// the device point changed; else 0 with nothing written.
int CursorMoveAlongTrace(int trace, std::int32_t* pointIndex, int x0, int y0, int direction, int distance,
                         int cursor, std::int32_t* deviceX, std::int32_t* deviceY, double* worldX, double* worldY,
                         int steep);

// Places the cursor on the trace under device x (nearest in y to device y
// where the trace passes x more than once): point index, device point
// (within the plot) and world values.
void CursorToDeviceX(int trace, int cursor, int x, int y, std::int32_t* pointIndex, std::int32_t* deviceX,
                     std::int32_t* deviceY, double* worldX, double* worldY);

// Moves *pointIndex towards the point whose x value is nearest the world x
// at device x, starting from the cursor's point, and gives that point's
// world values (*worldX in/out, *worldY out).
void CursorFindSegment(int trace, int direction, int cursor, int x, int y, std::int32_t* pointIndex,
                       double* worldX, double* worldY);

// Where a segment lies against the plot (CursorSegmentEdgeState).
struct SegmentEdgeState {
  int xState;   // 1 beyond one end (or walked onto it), 2 across both ends, 0 otherwise
  int yState;
  bool xPartly;  // an end lies outside the x range
  bool yPartly;
  bool outside;  // the walk position lies on the outer side of a crossing
};
// The edge state of the device segment (x1, y1)-(x2, y2) with walk position
// (wx, wy) and world ends (u1, v1)-(u2, v2).
SegmentEdgeState CursorSegmentEdgeState(double x1, double y1, double x2, double y2, double wx, double wy,
                                        double u1, double v1, double u2, double v2, const PlotAxis& xAxis,
                                        const PlotAxis& yAxis);

// The world x and y of device point (cx, cy) on the device segment
// (x1, y1)-(x2, y2) whose world ends are (u1, v1)-(u2, v2).
void CursorWorldValues(double cx, double cy, double x1, double y1, double x2, double y2, double u1, double v1,
                       double u2, double v2, const SegmentEdgeState& edges, const PlotAxis& xAxis,
                       const PlotAxis& yAxis, double* worldX, double* worldY);

// The world value at device coordinate p, interpolated between the axis's
// world ends (on the logarithms of the magnitudes, with the sign of
// worldStart, on a logarithmic axis); no snapping to the ends.
double CursorAxisWorldAt(const PlotAxis& axis, double p);
