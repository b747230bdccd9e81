// Adding, deleting and separating the plots of the current window: the
// edits of the window's plot list, each followed by the window layout.
#pragma once

class PlotAxis;
struct PlotTrace;

// A plot of kind (0 analog, 1 digital only, 2 both) on xAxis and xVariable
// after the current plot and the plots sharing its x axis; it becomes the
// current plot. With create 0 only the room is checked. 1 added (or room),
// 0 no room or no storage. With redraw the first window is marked for a
// full repaint.
int PlotWindowAddPlot(PlotAxis* xAxis, PlotTrace* xVariable, int redraw, int kind, int create, int startsGroup);
// Deletes the current plot (the window keeps at least one); the top plot
// becomes current. With redraw every plot is drawn again.
void PlotDeleteCurrent(int redraw);
// Gives the current plot (or, when it leads its group, the next plot) its
// own x axis and x variable. Without doIt only the room is checked. 1 done
// or possible, 0 no room.
int PlotSeparateX(int kind, int doIt);
