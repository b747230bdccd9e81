// The board's geometry kernel: stateless functions over the shape records
// that decide whether two pieces of copper overlap or touch (the rule check
// and the area fill), measure the clearance between them (the rule check)
// and how far a point is from an item (picking by the canvas and tools).
//
// Conventions of every function here:
// - Comparisons are tolerant: two values are equal when they differ by less
//   than kPCBGeomTolerance (1e-6 inch), through DiffBeyondTolerance.
// - kPCBGeomNoDistance (1e6) stands for no distance: every minimum search
//   starts from it.
// - A function answers 0 (no contact, nothing computed) when a required
//   pointer is null; outputs are optional unless said and written only when
//   given.
// - Overlap tests answer one of PCBOverlap; the contact point, where one is
//   asked for, is a PCBPoint.
// - An outline (the boundary of a fill, void, keep-in or keep-out) is an
//   array of segment records: each is one boundary edge with its own width
//   and end style, and the first points of the records, in order, are the
//   vertices of the closed polygon.
#pragma once

#include "board/geometry/shapes.h"

inline constexpr double kPCBGeomTolerance = 1e-6;
inline constexpr double kPCBGeomNoDistance = 1e6;
// Degrees to radians, as every angle of the board is turned.
inline constexpr double kPCBDegreesToRadians = 0.01745329252;
// The corner radius of the octagon whose sides touch a circle of radius 1
// (1 / cos 22.5 degrees): an obstacle or clearance octagon around a circle
// then keeps at least the circle's distance everywhere.
inline constexpr double kPCBOctagonOverCircle = 1.082392200292394;

// Results of the overlap tests.
enum PCBOverlap : int {
  PCB_OVERLAP_APART = 0,
  PCB_OVERLAP_INSIDE = 1,    // one shape inside the other (outline tests only)
  PCB_OVERLAP_CROSSING = 2,  // crossing or partly inside
  PCB_OVERLAP_TOUCHING = 3,  // exactly at the contact distance
};

// Points and thin segments ---------------------------------------------

// The direction of the vector from p to q in degrees, 0 <= a < 360 (0 when
// the points are equal).
double DirectionAngle(const PCBPoint* p, const PCBPoint* q);
// 1 when the point lies within the segment's bounding box grown by 1e-5 on
// every side, else 0.
int PointInSegBox(const PCBPoint* point, const PCBSegShape* seg);
// The crossing of the infinite lines through two segments: -2 when either
// segment has no length, -1 when the lines are parallel; else the point is
// written and the answer is 1 when it lies in both segments' boxes, else 0.
int LineLineIntersect(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point);
// Distance from a point to a thin segment.
double PointSegDistance(const PCBPoint* point, const PCBSegShape* seg);
// The radial gap between a point and the arc's whole circle: the sweep is
// not consulted, so a point on the missing part of the circle is at 0.
double PointArcDistance(const PCBPoint* point, const PCBArcShape* arc);
// 1 when two thin segments cross (an end on the other counts), writing the
// crossing point; parallel segments, even overlapping ones, give 0.
int LineSegIntersect(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point);
// 1 when two thin segments lie on one line and share a stretch, writing a
// point of the shared stretch; else 0.
int SegSegCollinearOverlap(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point);
// A contact code of two thin segments: collinearMode 0 examines crossing
// lines (point required), any other value parallel or degenerate pairs
// that touch. 0 for no contact; else 1 when b's first end lies in a's box,
// plus 2 for b's second end, plus 10 and 20 for a's ends in b's box; a
// crossing with none of those answers 44.
int SegSegContact(const PCBSegShape* a, const PCBSegShape* b, int collinearMode, PCBPoint* point);

// Thick segments -------------------------------------------------------

// The two long edges of the segment's outline, running in opposite
// directions: edge1's end and edge2's start make the cap at end 2, edge2's
// end and edge1's start the cap at end 1. Both outputs are required.
void SegOutlineEdges(const PCBSegShape* seg, PCBSegShape* edge1, PCBSegShape* edge2);
// The two corners of a flat end at endPoint, halfWidth either side of the
// centre line: 1, or 0 when a pointer is null.
int SegEndCorners(const PCBSegShape* seg, const PCBPoint* endPoint, double halfWidth, PCBPoint* cornerMinus,
                  PCBPoint* cornerPlus);
// 1 when the point lies inside the quadrilateral of a thick segment's two
// outline edges (a point on a corner counts as inside).
int PointInSegOutline(const PCBPoint* point, const PCBSegShape* edge1, const PCBSegShape* edge2);
// True when a's outline lies wholly inside b's: all four corners of a's
// outline lie inside b's.
bool SegInsideSeg(const PCBSegShape* a, const PCBSegShape* b);

// Overlap tests ----------------------------------------------------------

int CircleCircleOverlap(const PCBCircleShape* a, const PCBCircleShape* b, PCBPoint* point);
// The circle against a thin segment.
int CircleSegOverlap(const PCBCircleShape* circle, const PCBSegShape* seg, PCBPoint* point);
// The circle against a thick segment with its end style.
int CircleThickSegOverlap(const PCBCircleShape* circle, const PCBSegShape* seg, PCBPoint* point);
// Two thick segments with their end styles; the point is required.
int SegSegOverlap(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point);
// 1 when the point lies inside the outline's polygon, else 0.
int PointInOutline(const PCBPoint* point, const PCBSegShape* outline, int count);
int SegOutlineOverlap(const PCBSegShape* seg, const PCBSegShape* outline, int count, PCBPoint* point);
int CircleOutlineOverlap(const PCBCircleShape* circle, const PCBSegShape* outline, int count, PCBPoint* point);
int OutlineOutlineOverlap(const PCBSegShape* a, int countA, const PCBSegShape* b, int countB, PCBPoint* point);

// Clearance measures: 1 when a distance was computed into *distance (the
// output is optional: null still answers whether one can be), 0 when none
// was (the output then stays as it was).

// Edge to edge; 0 when the segments overlap or touch. Nothing is computed
// for a width not above 0 or an end style of 0.
int SegSegClearance(const PCBSegShape* a, const PCBSegShape* b, double* distance);
// Never below 0. Nothing is computed for a width not above 0 or an end
// style of 0.
int SegCircleClearance(const PCBSegShape* seg, const PCBCircleShape* circle, double* distance);
// Negative for overlapping circles.
int CircleCircleClearance(const PCBCircleShape* a, const PCBCircleShape* b, double* distance);

// The polygon point-inside test: 1 when the point lies inside the closed
// ring of count vertices or within 1e-5 of a vertex, 0 outside or for fewer
// than three vertices. A ray is cast from the point and its crossings with
// the edges counted; a ray that meets a vertex is turned and cast again.
int PointInVertexRing(const PCBPoint* point, const PCBPoint* ring, int count);
