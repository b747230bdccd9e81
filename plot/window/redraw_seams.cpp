// The parts of the redraw that later parts of the engine fill in.
#include "plot/window/redraw_seams.h"

void DigitalPartDraw(int) {}
void PlotMarkSelection(int, int) {}
void TraceMarksRedraw(int, int) {}
int CursorMarksFor(int) { return 1; }
