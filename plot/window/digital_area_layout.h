// The rows of a plot's digital part: how many character rows the plot has
// room for, how many of them the digital part gets (all of them on a
// digital-only plot, its percentage otherwise), where the rows lie, and
// which row the rows are scrolled to, and the scroll codes that move it.
// DigitalPartLayout is the one way a plot's digital part is laid out.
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
// Lays out the digital part of plot plotIndex of the current window with
// the current row height: its rows and row limits; on a plot that also has
// an analog area, the analog area (and so the x-axis line) starts at the
// rows' lower limit; then the scroll position is applied again from the
// top row, held to the rows there now are. Nothing for a plot without a
// digital part.
void DigitalPartLayout(int plotIndex);

// Scroll codes of DigitalAreaScroll (amount is the count, row or trace).
enum DigitalScrollCode {
  kDigitalPageUp = 0,
  kDigitalPageDown = 1,
  kDigitalRowsUp = 2,
  kDigitalRowsDown = 3,
  kDigitalTracesUp = 4,
  kDigitalTracesDown = 5,
  kDigitalToFirst = 6,
  kDigitalToEnd = 7,
  kDigitalToRow = 8,
  kDigitalToTrace = 9,
  kDigitalShowRow = 10,
  kDigitalShowTrace = 11,
};
// Scrolls the digital rows of plot plotIndex by code and amount: the new
// top row is held to 0 .. totalRows - rows. 0 when it stays, else
// DigitalAreaSetTop's answer; -1 when the plot has no digital part.
int DigitalAreaScroll(int plotIndex, int code, int amount);
