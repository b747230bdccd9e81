// The annotation labels of a plot window, as far as the rest of the engine
// and the viewer reach them.
#pragma once

// Widens min and max by the y extents of the labels on y axis yAxisIndex of
// plot plotIndex of the current window.
void LabelsGetYRange(int plotIndex, int yAxisIndex, double* min, double* max);
