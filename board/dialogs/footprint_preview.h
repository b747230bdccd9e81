// A footprint drawn alone into a control of a dialog (an owner-drawn
// button): a scratch design named "carrier" borrows the board's layer
// table, so the layers show as they do on the board; the footprint's
// graphics and pins are drawn through a canvas on the control, fitted to
// it. Nothing is changed on the board.
#pragma once

#include "platform/gdi/gditypes.h"

class PCBDesign;
class PCBFootprint;

// Draws footprint (null: an empty footprint, so the control shows the
// background alone) into dc over the rectangle area of control, with the
// layers of board (null: the scratch design's own). 1 when drawn, 0
// without a device context.
int DrawFootprintPreview(PCBDesign* board, PCBFootprint* footprint, HWND control, HDC dc, const RECT& area);
