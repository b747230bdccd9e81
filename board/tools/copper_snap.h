// Where a click of a placing or measuring tool lands: the grid point under
// the cursor, or the connection point of the copper the click picked when
// it picked a pin, a via or a segment near one of its ends.
#pragma once

#include "board/geometry/shapes.h"

class PCBItem;
class PCBWindowCanvas;

// The canvas's snapped cursor point, replaced by the connection point of
// the part of picked (the item the pick before the click found; null:
// none) that was actually hit, nearest to the raw cursor point, when that
// part is a pin or a via, or a segment with an end within reach of the raw
// cursor point.
PCBPoint SnapOntoCopper(PCBWindowCanvas* canvas, PCBItem* picked, double reach);
