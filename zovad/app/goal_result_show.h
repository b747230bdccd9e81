// Showing the result of a goal-function evaluation in the current plot:
// the argument traces of the goal-result plot that the evaluation hung on
// the current plot, their marks as mark labels and "name = value" as a
// text label near the top of the plot.
#pragma once

// Shows value under display name in the current plot of the current
// window; nothing without a goal-result plot on it. A plot in use gets a
// new plot after its group unless restoring; a plot not in use is reset to
// one automatic linear y axis first unless restoring. Restoring, the plot
// is used as it is, and the window is not redrawn.
void GoalResultShow(const char* name, double value, int restoring);
