// Performance analysis: a plot group's x axis turned into an axis with one
// point per loaded section (a stepped parameter, the temperature, the Monte
// Carlo pass or the section number), on which goal-function traces are
// drawn with one value per section; and the way back to the x axis shown
// before.
#pragma once

#include <string>

class PlotWindow;

// What changes from one section to the next, in order of precedence.
enum : int {
  kPerformanceTemperature = 1,
  kPerformanceStep = 2,
  kPerformanceMonteCarlo = 3,
  kPerformanceSectionNumber = 4,
};

// mode 0 starts on plot plotIndex (itself when reuse is set or when it has
// no traces, is alone in its group and has one y axis; else a new plot
// after its group): 1 started, -1 the layout failed, 0 refused (message
// shown). mode 1 only tests: the one-value-per-section result (also stored
// in the x data's flag), 0 when refused. mode 2 only asks: title, kind and
// the first and last section value are filled; -1 when more than one of
// temperature, step and Monte Carlo vary (or the stepped name changes),
// else 1; 0 when refused. Modes 1 and 2 show no messages.
int PerformanceAnalysisStart(int plotIndex, int reuse, int mode, std::string* title, int* kind, double* first,
                             double* last);

// Returns the current plot group to the x axis it had before.
// A new window's start: data whose sections hold one value each call for
// performance analysis, which then starts on the current plot (the start's
// own messages shown). 1 when it started.
int PerformanceAnalysisAtStartUp();
void PerformanceAnalysisEnd();
// The user's end: the cursors of window, which stand on the performance
// traces that go, are hidden first (when window shows them), then the
// analysis ends.
void PerformanceAnalysisEndHidingCursors(PlotWindow* window);

// The stepped parameter's name of a section title holding "Step" ("Step
// param RVAL = 5" gives "RVAL", "Step R R1 = 2" gives "R(R1)"); empty when
// the title holds none.
std::string PerformanceStepName(const std::string& title);
