// The colour numbers of drawing exchange files: the one rule every writer
// of DXF entities uses to turn an RGB colour into the file's colour index.
#pragma once

#include "platform/gdi/gditypes.h"

// The DXF colour number of an RGB colour: 7 white, 1-6 the pure colours
// (red, yellow, green, cyan, blue, magenta), 249 black, 249..255 greys,
// else 10 * hue step (1..24) + shade (0..9: the darker the larger, odd
// for colours of little saturation).
int DxfColourNumber(COLORREF color);
