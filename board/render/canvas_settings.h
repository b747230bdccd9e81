// The paint settings of the program's ini section that a window canvas
// reads when it is made (the options dialog writes them), and the reader of
// a display colour value.
#pragma once

#include "common/settings.h"

struct PCBColour;

// "PaintPasses": "onePass" or "formal".
extern CStringSetting g_paintPassesSetting;
// "PaintStyle": "fill" or "outline".
extern CStringSetting g_paintStyleSetting;
// "PaintCurrentLast " (the key ends in a blank): 1 paints the current layer
// over the others.
extern CIntSetting g_paintCurrentLastSetting;

// Three integers red, green and blue separated by blanks or tabs into
// colour, each cut to 0..255: 1. A value of fewer than three numbers leaves
// colour as it was: 0.
int ParseColourValue(const char* text, PCBColour* colour);
