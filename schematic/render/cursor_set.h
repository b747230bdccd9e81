// The schematic editor's cursor set: the program's pointer shapes chosen by
// number (0 arrow, 1 hourglass, 2 I-beam, 3 crosshair, 4 pencil, 5 to 12 the
// arrows of edge auto-pan, 13 move, ..., 22 the connection warning), one of
// them in force, and the count of the program's own hides of the pointer.
//
// The shapes and their images are the suite's one pointer table; the set is
// made once at start-up and destroyed at exit, which shows the pointer again
// as often as the program hid it.
#pragma once

#include "plot/window/pointer_shapes.h"

class IBusyIndicator;

enum CursorShape : int {
  CURSOR_ARROW = kPointerArrow,
  CURSOR_HOURGLASS = kPointerWait,
  CURSOR_IBEAM = kPointerIBeam,
  CURSOR_CROSSHAIR = kPointerCrosshair,
  CURSOR_PENCIL = kPointerPencil,
  CURSOR_ARROW_NORTH = kPointerArrowNorth,
  CURSOR_ARROW_NORTHEAST = kPointerArrowNorthEast,
  CURSOR_ARROW_NORTHWEST = kPointerArrowNorthWest,
  CURSOR_ARROW_EAST = kPointerArrowEast,
  CURSOR_ARROW_SOUTH = kPointerArrowSouth,
  CURSOR_ARROW_SOUTHWEST = kPointerArrowSouthWest,
  CURSOR_ARROW_SOUTHEAST = kPointerArrowSouthEast,
  CURSOR_ARROW_WEST = kPointerArrowWest,
  CURSOR_MOVE = kPointerMove4,
  CURSOR_CONNECTION_WARNING = kPointerConnWarn,
};

class CCursorSet : public CursorShapeTable {
 public:
  // Puts the shape of that number (0 to 22) in force on the program's set
  // and answers the number in force before; 0 and nothing done while no set
  // exists.
  static int SetShape(int index);
  // The number of the shape in force (0 while no set exists).
  static int GetShape();
  // True while the program's own shows balance its hides.
  bool IsShown() const { return IsPointerShown(); }
};

// The model's busy pointer (schematic/objects/busy_indicator.h) on the
// cursor set and the platform's cursor: the hourglass as CWaitShape shows
// it (unless already shown, for kHourglassUnlessShown: then End leaves it),
// or the platform's wait cursor with SetCursor, the cursor before put back
// at the end. drevna installs it at start-up.
IBusyIndicator& CursorSetBusyIndicator();

// Hides the pointer (one hide on the live set) for the life of the object,
// so that a redraw does not leave the pointer's image in it; shows it again
// at the end. Nothing while no set exists.
class CHiddenPointer {
 public:
  CHiddenPointer() : m_table(CursorShapeTable::Instance()) {
    if (m_table) m_table->Hide();
  }
  ~CHiddenPointer() {
    if (m_table) m_table->Show();
  }
  CHiddenPointer(const CHiddenPointer&) = delete;
  CHiddenPointer& operator=(const CHiddenPointer&) = delete;

 private:
  CursorShapeTable* m_table;
};
