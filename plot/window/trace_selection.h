// Which traces are selected: runs of section siblings ended by their named
// trace count as one item, and each selected digital trace as one.
#pragma once

// Over plot plotIndex (-1: every plot) of the current window: the number of
// selected items. For the first item: its plot, axis (3 for a digital
// trace), the first trace of its run and the run's length (1 for a digital
// trace). digitalIndex is the first selected digital trace or -1; plot is
// then that trace's plot.
int FindSelectedTraces(int plotIndex, int* plot, int* axis, int* firstTrace, int* digitalIndex, int* count);
