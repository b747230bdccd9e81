// The zoom tools of a plot window's mouse handlers (View In, View Out,
// View Area with its rubber band, Pan to a new centre) and the part of a
// plot's redraw that belongs to them: the rubber band drawn again over its
// plot. The handlers themselves are PlotWindow's mouse slots (defined in
// zoom_tools.cpp).
#pragma once

// The rubber band of the current plot window drawn again when it is shown
// over plot plotIndex (the plot was just drawn).
void RubberBandMarksFor(int plotIndex);
