// The schematic editor's cursor manager: a table of pointer shapes chosen by
// number, one of them in force.
//
// Only what the editing helpers call is declared here so far; the views and
// editing tools define it. Shapes 5 to 12 are the eight arrows of edge
// auto-pan.
#pragma once

enum CursorShape : int {
  CURSOR_ARROW_NORTH = 5,
  CURSOR_ARROW_NORTHEAST = 6,
  CURSOR_ARROW_NORTHWEST = 7,
  CURSOR_ARROW_EAST = 8,
  CURSOR_ARROW_SOUTH = 9,
  CURSOR_ARROW_SOUTHWEST = 10,
  CURSOR_ARROW_SOUTHEAST = 11,
  CURSOR_ARROW_WEST = 12,
};

class CCursorSet {
 public:
  // Puts the shape of that number in force; answers the number in force
  // before.
  static int SetShape(int index);
  // The number of the shape in force.
  static int GetShape();
};
