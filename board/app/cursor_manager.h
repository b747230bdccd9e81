// The board editor's cursor set: the suite's pointer table (its 23 shapes,
// by the numbers the tools choose them by: 0 arrow, 1 hourglass, 2 text
// beam, 3 crosshair, 4 pencil, 5 to 12 the edge arrows, 13 to 21 the move
// and size shapes, 22 the connection warning) with the one in force.
#pragma once

#include "plot/window/pointer_shapes.h"

class CursorManager : public CursorShapeTable {
 public:
  // Makes the shape of index (0 to 22) current at once: the index before.
  int SetCursor(int index) { return Set(index); }
  int GetCursorIndex() const { return Current(); }
};
