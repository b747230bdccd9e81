// The parts of the redraw that later parts of the engine fill in.
#include "plot/window/redraw_seams.h"

#include "plot/window/zoom_tools.h"

void DigitalPartDraw(int) {}
void TraceMarksRedraw(int, int) {}

int CursorMarksFor(int plotIndex) {
  RubberBandMarksFor(plotIndex);
  return 1;
}
