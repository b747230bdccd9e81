// Pieces of text layout shared by the text items: the angle of an
// orientation letter and the overbar notation (a backslash opens or closes
// an overbar; the text drawn is the text without its backslashes). The
// setting "53DRAWINGMODE" that chooses how texts follow rotated and
// mirrored owners is g_drawingMode (selection_queries.h).
#pragma once

#include <string>

#include "schematic/objects/display_attrs.h"
#include "schematic/objects/output_device.h"

// The font of texts drawn with attrs: their face and font height, at the
// escapement angle (tenths of a degree).
CFontDesc TextFont(const CDisplayAttrs& attrs, int angle);

// 'd' 2700, 'u' 1800, 'v' 900, any other letter 0.
int OrientationAngle(int letter);

// The text holds at least one backslash.
bool HasOverbarMarks(const char* text);
// The text with every backslash removed ("" for null).
std::string RemoveOverbarMarks(const char* text);
