// The measured data of a spec curve marked over the model traces of its
// plot window, and the first, empty plot of a new plot window.
#pragma once

class device;

// Replaces the mark list with n points (borrowed from the spec curve that
// owns them); answers n.
int setSpecMarks(int n, const double* x, const double* y);
// The mark list as it stands (for the window's redraw and its tests).
int specMarkCount();
// The seven lines (x1, y1, x2, y2 in device coordinates) of one mark
// centred on (e, g) for a character height: a square of side 2f, f =
// charHeight / 2 - 1, with a vertical and a horizontal centre line, the
// horizontal one broken at the centre.
void specMarkLines(int e, int g, int charHeight, int lines[7][4]);
// Draws the marks of part (null: no part is edited, nothing is drawn) into
// the current plot of the current plot window: the curve of the window's
// caption is selected first, which renews the list.
void drawSpecMarks(device* part);
// The current plot window's records get one empty plot on an x axis
// "Time" from 0 to 10, made with PlotCreate (which makes the window when
// the records have none yet, titled title): 1, or 0 when it could not be
// made.
int initDefaultPlot(const char* title);
