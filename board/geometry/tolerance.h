// The kernel's shared helpers. Its tolerant comparisons: every one goes through the suite's
// DiffBeyondTolerance at the board's tolerance of one micro-inch, so that
// "equal" means the same thing in every test.
#pragma once

#include "board/geometry/kernel.h"
#include "common/numbers.h"

namespace pcb_geometry {

// a - b, or exactly 0 when they differ by less than the tolerance.
inline double Diff(double a, double b) { return DiffBeyondTolerance(a, b, kPCBGeomTolerance); }
inline bool Equal(double a, double b) { return Diff(a, b) == 0.0; }
inline bool Below(double a, double b) { return Diff(a, b) < 0.0; }
inline bool Above(double a, double b) { return Diff(a, b) > 0.0; }
inline bool NotBelow(double a, double b) { return Diff(a, b) >= 0.0; }
inline bool NotAbove(double a, double b) { return Diff(a, b) <= 0.0; }

inline PCBPoint End1(const PCBSegShape& s) { return {s.x1, s.y1}; }
inline PCBPoint End2(const PCBSegShape& s) { return {s.x2, s.y2}; }
// A thin segment from p to q.
inline PCBSegShape Thin(const PCBPoint& p, const PCBPoint& q) {
  PCBSegShape s;
  s.x1 = p.x;
  s.y1 = p.y;
  s.x2 = q.x;
  s.y2 = q.y;
  return s;
}

// SegInsideSeg over outline edges already made: all four corners of a's
// outline (a1, a2) inside b's (b1, b2).
bool EdgesInsideEdges(const PCBSegShape& a1, const PCBSegShape& a2, const PCBSegShape& b1, const PCBSegShape& b2);

}  // namespace pcb_geometry
