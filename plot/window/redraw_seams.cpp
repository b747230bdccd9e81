// The parts of the redraw that later parts of the engine fill in.
#include "plot/window/redraw_seams.h"

#include "plot/window/cursors.h"
#include "plot/window/zoom_tools.h"

// The cursor marks first, the band over them.
int CursorMarksFor(int plotIndex) {
  int drawn = CursorMarksOfPlot(plotIndex);
  RubberBandMarksFor(plotIndex);
  return drawn;
}
