// The axis commands of the current plot: the x axis's range, automatic
// range, logarithmic scale and x variable (for the whole plot group), and
// the current y axis's range, automatic range and scale, y axes added and
// deleted. Each checks the request against the data and refuses, with a
// message, what cannot be shown (above all a logarithmic axis holding 0).
#pragma once

// Request kinds of the x-axis commands; any other value checks and applies.
constexpr int kAxisRequestTest = 2;       // checks, then puts everything back
constexpr int kAxisRequestUnchecked = 3;  // applies without the checks

// The x-axis commands answer 1 when done (kind 2: when the check passed),
// 0 when refused; the group's x axis is laid out and the y axes of the
// window scaled after each change.

// A user range first..second (unit letter ' ' for none) on the x axis.
int XAxisSetRange(double first, double second, char unit, int kind);
// The x axis back to its automatic range.
int XAxisAutoRange(int kind);
// The x axis logarithmic.
int XAxisSetLog(int kind);
// The trace of text as the group's x variable; its traces are rebuilt. 0
// when refused or when a trace text of the group no longer compiles (the
// old traces are kept then).
int XAxisSetVariable(const char* text, int kind);

// The current y axis. The setters only store the setting: the caller lays
// out and redraws. 1 when done, 0 when refused.
int YAxisSetRange(double first, double second, char unit);
int YAxisAutoRange();
int YAxisSetLog(int logarithmic);
// A new, empty y axis on the current plot, made current ("Not enough memory
// for another axis" and no change when none can be made; nothing when the
// plot has all its axes).
void YAxisAdd();
// Removes the current y axis with its traces and title.
void YAxisDelete();
