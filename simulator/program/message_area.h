// MSGAREA: the message area of the main window: a status screen of 3 bands
// by 24 rows laid out like a 25-line, 80-column text screen, fitted to the
// window width, drawn in the display colours; the start-up banner, the
// minimised window's state icon and the colour dialog.
// (SetStatusText, SetStatusWarnings, StatusFieldClear, MainWindowRepaint and
// GetStatusText stay declared in program/run_record.h.)
#pragma once

#include <cstdint>

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

struct StatusRect;

// Sets one field. band 'L', 'C' or 'R'; rect in text cells; the value is
// right-aligned to 'width' characters; colour pair 1 or 2. A row outside the
// grid is ignored. Nothing in library-index mode.
void ShowStatusField(int row, char band, const StatusRect& rect, const char* label,
                     const char* value, int width, int colour);
// Empties every field whose row lies in rect and repaints those rows.
void ClearStatusRect(const StatusRect& rect);
// Repaints the rows 11..23 with a changed field (every row after filling the
// background when all is set); nothing while minimised.
void RepaintStatus(int all);
// Fits and draws one grid row (0..23).
void RepaintStatusRow(int row);
// "Warning messages generated" on status line 4 / 69 blanks there.
void ShowWarningsStatus();
void ClearWarningsStatus();
// "Simulating circuit:" with the title line of the circuit, then the devices.
void ShowSimulatingCircuit();
// "Devices:" with the count and the kinds present; "Memory Used:".
void ShowDeviceCounts();
// Start-up banner (display level 7 only); sets the run's status rectangles.
// The banner table and "distrib.by" files are scrambled from the fixed seed
// kBannerSeed; the argument does not change that.
constexpr int kBannerSeed = 0x1997;
void ShowBanner(int seed);
// Banner lines: 40 characters as 20 words (low byte first), each word plus
// the next value of the generator state := state * 25173 + 13849 (16 bits),
// the state running on from line to line. Unscrambled lines lose their
// outer blanks. ("distrib.by": 5 such lines, 200 bytes, from the seed.)
void BannerScrambleLine(const char* text, uint16_t* state, uint16_t words[20]);
void BannerUnscrambleLine(const uint16_t words[20], uint16_t* state, char out[41]);
// Allocates the grid's text buffers (1 on failure, else 0).
int MsgAreaAlloc();
// Empties every field (the start of a run).
void MsgAreaClear();
// Font metrics; minimum window size for 80 x 12 characters (+4 pixels);
// drawing origin (23 lines + 2 pixels above the client bottom).
void StatusWindowMetrics();
void StatusMinimumSize(int* width, int* height);
int StatusOrigin();
// Lays out the status fields for the present client size and font and
// recomputes the largest window size.
void StatusLayout();
// The main window's paint: the state icon when minimised, else every row,
// drawn on the paint DC.
void StatusPaint(HDC paintDc);
// Metrics of the display font (pixels).
int StatusCharWidth();
int StatusLineHeight();
// Minimised window: 1/129 busy while running else idle, 128 idle, 130 blink.
void DrawStateIcon(int event);
// The "Colors" dialog for one colour; true when OK stored a new colour.
bool ColourDialog(HWND owner, COLORREF* colour);

// Tests: what a grid row holds now (master copy) and as last fitted.
struct StatusFieldView {
  const char* label;
  const char* value;
  int labelLength, valueLength;
  int x;
  int colour;
  int changed;  // master copy: waiting to be drawn
};
StatusFieldView StatusFieldAt(int row, int band);         // master copy
StatusFieldView StatusFittedField(int row, int band);     // display copy
// Fits a row for a client width without drawing; returns the last step used
// (0 when it fitted at once, 1..9, 10 when even step 9 did not fit).
int StatusFitRow(int row, int clientWidth);
