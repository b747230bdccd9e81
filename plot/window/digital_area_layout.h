// The rows of a plot's digital part: how many character rows the plot has
// room for, how many of them the digital part gets (all of them on a
// digital-only plot, its percentage otherwise), where the rows lie, and
// which row the rows are scrolled to.
#pragma once

struct DigitalArea;
struct Plot;

// rowsTotal, rows and the row limits (the row axis's device ends: the
// lower and the upper row limit, device y) of the digital part of plot,
// and the row axis's world range 0..rows.
void DigitalAreaLayout(DigitalArea& area, const Plot& plot, int rowHeight);
// Scrolls the rows so that row top is the first one shown: topRow,
// firstTrace (the trace holding that row) and rowOffset. 1 moved, 0 the
// same, -1 no trace holds the row. A top of 0 resets the three and answers
// whether any was set.
int DigitalAreaSetTop(DigitalArea& area, int top);
