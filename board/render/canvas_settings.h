// The paint settings of the program's ini section that a window canvas
// reads when it is made (board_settings.h holds them with the other keys),
// and the reader of a display colour value.
#pragma once

#include "board/model/board_settings.h"

struct PCBColour;

// Three integers red, green and blue separated by blanks or tabs into
// colour, each cut to 0..255: 1. A value of fewer than three numbers leaves
// colour as it was: 0.
int ParseColourValue(const char* text, PCBColour* colour);
// The display colour of key ("backgrRGB", "hiliteRGB", "selectRGB",
// "snapgrRGB") from the settings files' "TRAZELON DISPLAY COLORS" section
// into colour, as ParseColourValue takes it: 0, or -1 when the key gives no
// three numbers (colour as it was).
int ReadDisplayColour(const char* key, PCBColour* colour);
