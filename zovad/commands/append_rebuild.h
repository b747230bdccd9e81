// The current plot window around File Append: before the data file is
// appended, what the new data would not keep is put aside (a user x range;
// the Fourier views and performance analyses, saved as a temporary display
// and switched off); afterwards the window is set up over the grown data:
// the x range put back, the temporary display loaded again (and deleted),
// or else the plots rebuilt in place over the new sections.
#pragma once

#include <cstdint>

// The name of the display that carries the Fourier views and performance
// analyses of a window across an append.
inline constexpr char kTemporaryDisplay[] = "TempPAorFourDisplay";

// What SaveTemporaryDisplay put aside for the set-up after the append.
struct AppendSavedState {
  bool xRange = false;         // a user x range was saved
  int plotIndex = 0;           // the plot whose x axis had it
  double minimum = 0, maximum = 0;  // the axis's range then
  double userMin = 0, userMax = 0;  // its user bounds
  char userUnit = ' ';
  bool temporaryDisplay = false;  // kTemporaryDisplay was saved
};

// Before the append: the x range of the first plot with traces whose x axis
// has a user range; the Fourier view or performance analysis of each plot
// group with a plot with traces in it ended, the window saved as
// kTemporaryDisplay first (once). A capture that fails leaves the views on: *saved then carries no
// display.
void SaveTemporaryDisplay(AppendSavedState* saved);

// The plots rebuilt over the document's grown data: 2 when a group is in
// performance analysis, in the Fourier view or shows a histogram (the
// whole window is rebuilt through a display), else each group's x variable
// follows the data (its count, order and the window's file x range), every
// trace with a text is made again for all sections and the axes are
// scaled: 1. 0 when the window could not be rebuilt (the old traces stay).
// The current plot is the same afterwards.
int RebuildPlots();

// After the append (appended or not): the saved x range set again, then
// the temporary display loaded and deleted when one was saved, else (only
// when the data grew) RebuildPlots; the window laid out and drawn again.
void SetUpPlotWindowAfterAppend(const AppendSavedState& saved, bool appended);
