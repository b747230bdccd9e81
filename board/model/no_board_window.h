// What the board model's seams to the editor answer when no board window is
// behind them (pcb_canvas.h, pcb_units.h): one line on standard error in the
// system's words, as the platform writes a box nobody answers when it runs
// without a display, and the system's code for it.
#pragma once

// The message number of "Internal error - no viewport".
constexpr int kBoardMsgNoViewport = 10263;

// Writes "Internal error - no viewport" (string 10263 of diagnostics.kres)
// and a line end to standard error; answers 10263.
int ReportNoBoardWindow();
