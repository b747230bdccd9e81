// Operations of a stimulus plot that work on the stimuli it shows rather
// than on its geometry: drawing an analog stimulus as a trace, fitting the
// plot's time axis to its stimuli, and taking the selected stimuli out of
// the plot. Every analog trace of a stimulus plot is a stimulus of the
// window's library (the window state's table of the plot, by trace
// position over the y axes) and every digital row one of its digital
// stimuli.
#pragma once

#include <cstdint>

// The drawing pass of one analog stimulus trace of plot p: the program's
// analog trace routine (plot/render/draw_hooks.h). The trace runs from
// event to event of the stimulus, each corner at its own time, and samples
// one device unit at a time where the stimulus reports no later event.
// Nothing while the window's drawing is off, for a trace without a
// stimulus, one not shown (display flag bit 0) or one whose check fails
// (reported unless display flag bit 4 is set).
void drawStimulusTrace(int mode, int p, int trace);
inline void StimDrawAnalogTrace(int mode, int p, int trace) { drawStimulusTrace(mode, p, trace); }

// Sets plot p's time range from its stimuli (0 to the latest end time of
// its analog stimuli and digital rows) and fits its axes from their data.
// A plot without stimuli keeps its ranges.
void fitTimeAxis(int p);

// Takes the selected analog stimuli and digital rows out of plot p (edits
// that work on them end, edits on later traces or rows follow them): -2
// when nothing was selected, else 0.
std::int16_t deleteSelectedStimuli(int p);
