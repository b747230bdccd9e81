// The window layer's path display and file helpers. The display of a path
// in a menu (relative to the current directory, without the drive on the
// current drive, cut with "...") and the small file queries are operations
// of the utility library's string (UtlString::GetRelativeDisplayPath,
// UtlString::ShortenPath, IsExtensionShown and the file queries, in
// simulator/util/text_string.h), so that both editors reach them; this
// header brings them in with the layer's own two helpers.
#pragma once

#include "simulator/util/text_string.h"

// In place: a number text ending in a decimal point followed only by zeros
// (or by nothing) loses the point and the zeros ("2.000" becomes "2"); any
// other text ("2.500", "100", "1.000E3") is left as it is.
void dropZeroFraction(char* text);

// 1 when the path cannot be created on its volume: its full form is longer
// than 259 characters or breaks the naming rules of the volume's file
// system; 0 otherwise, also for an empty path or a volume that cannot be
// asked.
int IsPathInvalid(const char* path);
