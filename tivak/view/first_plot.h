// The first plot of a stimulus window: every window (a file opened, a new
// untitled one, a further view of an open library) starts with one plot
// over a time axis.
#pragma once

// Builds the plot in the engine's current window records and the current
// window state: row limits 75, the time axis and its x variable "Time"
// (0 .. defaultXMax seconds), the plot titled with the state's file name,
// the window laid out, the plot's stimulus tables made and its axes
// fitted. flag goes to the plot's creation (the window's argument).
void createFirstPlot(int flag);
