// The plain shape records of the board's geometry: points, rectangles,
// thick segments, circles and arcs. Coordinates are doubles in inches with
// the y axis up; angles are degrees counter-clockwise from +x, stored in
// 0 <= a < 360. The records are values: nothing keeps or owns them.
#pragma once

struct PCBPoint {
  double x = 0.0;
  double y = 0.0;
};

// top >= bottom and right >= left; a point on an edge lies inside.
struct PCBRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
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
};

// The Euclidean distance between two points.
double Distance(double x1, double y1, double x2, double y2);
