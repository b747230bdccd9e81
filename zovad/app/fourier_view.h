// The Fourier view of a plot group: its x data becomes the resampled grid
// with frequencies (times for AC data) on the x axis and every trace shows
// its spectrum; switching it off puts the x data, the x variable and the
// axes' settings back.
#pragma once

// Switches the group of plot plotIndex of the current window to the
// Fourier view. keep 0 saves the x axis's settings first and rebuilds the
// traces afterwards; keep 1 does neither (a display being restored). 1 when
// the view is on, 0 after "Not enough memory for Fourier.  Action aborted!".
// A grid or twiddles that cannot be made change nothing; a failure after
// them (the x axis's layout, or with keep 0 the traces' rebuilding) leaves
// the group in the Fourier view, the y axes' settings saved.
int FourierOn(int plotIndex, int keep);

// Switches the group of plot plotIndex back from the Fourier view. rebuild 1
// gives the y axes their saved settings back and rebuilds the traces
// ("Cannot reevaluate all traces" when that fails).
void FourierOff(int plotIndex, int rebuild);

// Computes the values and ranges of every trace of the group of plot
// plotIndex afresh over its x data in use; false when one cannot be
// computed.
bool PlotGroupTracesRecompute(int plotIndex);
