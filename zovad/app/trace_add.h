// Putting traces into a plot: the text of expressions parsed into traces,
// inserted into a y axis (in front of the selected traces, else at the end
// of the current y axis) within the trace limits, refused when they would
// put 0 into a logarithmic axis, with the "#n" references of the axis
// renumbered, laid out and drawn. Digital traces come with the digital
// trace definitions; the parser makes analog traces only.
#pragma once

#include <string>

// Parses text and adds its traces to plot plotIndex of the current window.
// drawMode 0 only adds (the caller redraws), 1 draws the new traces, 2
// redraws the plot (or its group); traceLimit caps the traces of one
// expression (0 none); linkFlag goes into every new trace. 0, or -1 when
// the text is refused or the first new trace is refused.
int TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag);

// Checks each expression of list alone (tabs count as blanks; pieces end at
// blanks and "!" outside double quotes): the pieces that do not parse are
// taken out of list and returned, each with a blank in front;
// *invalidCount is their number.
std::string TraceTextsFilterInvalid(std::string* list, int* invalidCount);
