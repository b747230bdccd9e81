// What kstv-wave eval and kstv-wave fourier share: a data file opened in a
// viewer document that is current for a plot without a window, the traces
// of expressions as the add-trace dialog makes them, and their values.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DUzavuZer;
struct PlotTrace;

// Starts the display, opens file in a document (every section of the
// chosen analysis taken without asking), makes it current with plot data
// and cursors of no window, and returns work's exit code; 2 when the file
// cannot be loaded. Codes 2 and 3 are reported on standard error. work
// frees every plot it attaches.
int WithLoadedDocument(const std::string& file, const std::function<int(DUzavuZer&)>& work);

// The traces of every expression, appended; false (reported on standard
// error) after a refusal.
bool MakeTraces(const std::vector<std::string>& expressions, std::vector<PlotTrace*>* traces);

// Computes the values of the x variable and of each trace; false when any
// of them cannot be computed.
bool ComputeValues(PlotTrace* xVariable, const std::vector<PlotTrace*>& traces);

// The name printed for a trace: its label, else its text, else "".
const char* TraceName(const PlotTrace& trace);
