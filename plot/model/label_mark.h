// A marked point: a text with the point's coordinates (or a given text)
// beside a world point of the current plot, tied to it by a leader line.
#pragma once

// Adds a TEXT label near (x, y) on y axis yAxis of the current plot and a
// CURSPT leader from the point to it; without a text, the text is
// "(x,y)" with digits significant digits each and both labels are drawn.
// The text stands above and to the right of the point, except near the
// top and the right edge of the plot. 1, or 0 when nothing was added.
int LabelMarkPoint(double x, double y, int yAxis, int digits, const char* text, int userLabel);
