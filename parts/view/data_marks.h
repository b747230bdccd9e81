// The measured data of a spec curve marked over the model traces of its
// plot window, and the first, empty plot of a new plot window.
#pragma once

class device;

// Replaces the mark list with n points (borrowed from the spec curve that
// owns them); answers n.
int setSpecMarks(int n, const double* x, const double* y);
// The mark list as it stands (for the window's redraw and its tests).
int specMarkCount();
// Draws the marks of part (null: no part is edited, nothing is drawn) into
// the current plot of the current plot window: the curve of the window's
// caption is selected first, which renews the list.
void drawSpecMarks(device* part);
// The current plot window's records get one empty plot on an x axis
// "Time" from 0 to 10, made with PlotCreate (which makes the window when
// the records have none yet, titled title): 1, or 0 when it could not be
// made.
int initDefaultPlot(const char* title);
