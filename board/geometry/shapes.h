// The plain shape records of the board's geometry: points, rectangles,
// thick segments, circles and arcs. Coordinates are doubles in inches with
// the y axis up; angles are degrees counter-clockwise from +x, stored in
// 0 <= a < 360. The records are values: nothing keeps or owns them.
//
// The free functions over them (overlap, clearance, distance) are in
// board/geometry/kernel.h; the placement transform in placement.h.
#pragma once

class PCBPlacement;

struct PCBPoint {
  double x = 0.0;
  double y = 0.0;

  // Maps the point by a placement (mirror, scale and rotate about the
  // placement's origin, then move); a null placement leaves it.
  void Transform(const PCBPlacement* placement);
};

// top >= bottom and right >= left; a point on an edge lies inside.
struct PCBRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  // 1 when other, grown by margin on every side, overlaps this rectangle
  // (edges included), else 0.
  int NearRect(const PCBRect* other, double margin) const;
};

// End styles of a thick segment.
enum PCBSegEnd : int {
  PCB_SEG_END_IGNORED = 0,  // ends the overlap tests ignore
  PCB_SEG_END_ROUND = 1,    // a half circle of radius width/2 about each end
  PCB_SEG_END_FLAT = 2,     // cut square at the end points
};

// A thick segment: the centre line from end 1 to end 2, its full width and
// end style. The thin-segment functions read only the end points.
struct PCBSegShape {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  double width = 0.0;
  int endStyle = PCB_SEG_END_IGNORED;

  // Moves the segment sideways by d. The end points are first put in
  // order of x; the move always has a non-positive x part, so a vertical
  // segment goes left by d and a horizontal one up by d.
  void OffsetSideways(double d);
  // Maps both end points by the placement and scales the width by its
  // scale; a null placement leaves the segment.
  void Transform(const PCBPlacement* placement);
};

struct PCBCircleShape {
  double cx = 0.0;
  double cy = 0.0;
  double r = 0.0;
};

// Runs counter-clockwise from the start to the end angle; equal angles make
// a full circle.
struct PCBArcShape {
  double cx = 0.0;
  double cy = 0.0;
  double r = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double width = 0.0;

  // The swept angle in degrees: 360 - (start - end) when the start is not
  // below the end by the tolerance of 1e-6 (so equal angles sweep the whole
  // circle), else end - start.
  double Sweep() const;
  // The points at the start and end angles; either may be null. An angle
  // of exactly 0 (and an end angle of exactly 360) gives exactly (cx + r, cy).
  void EndPoints(PCBPoint* start, PCBPoint* end) const;
  // 1 when the start point, the end point and the points at a half, a
  // quarter and three quarters of the sweep all lie inside rect (edges
  // included), else 0; what lies between them is not examined.
  int InsideRect(const PCBRect* rect) const;
  // Maps the arc by a placement: centre as a point, angles reflected when
  // it mirrors and turned by its angle, radius and width scaled.
  void Transform(const PCBPlacement* placement);
  // Mirrors the arc about the vertical line through its own centre; it
  // still runs counter-clockwise from start to end.
  void Mirror();
};

// The Euclidean distance between two points.
double Distance(double x1, double y1, double x2, double y2);
