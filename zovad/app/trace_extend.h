// Traces of a data file the simulator still writes: after each save the
// new rows are read, every trace of the current window grows by them (the
// values it had stay), axes whose range no longer holds the data are
// rescaled, and only the appended part is drawn.
#pragma once

// Reads the rows appended to the current document's data file and extends
// the x variable of plot 0, every analog trace and every digital trace. 0 extended (draw with
// TracesDrawExtension), 1 extended and a y axis was rescaled (redraw the
// window), -2 the appended rows could not be read, -1 no storage (the
// message shown, every trace at its old count, auto-update stopped).
// dataFileName names the file that grew (null: the document's).
int TracesExtend(const char* dataFileName);
// Draws the part of every analog trace that the last TracesExtend added.
void TracesDrawExtension();
