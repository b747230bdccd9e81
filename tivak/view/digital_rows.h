// The digital rows of a stimulus plot: every row of a plot's digital part
// shows one digital stimulus of the window (the window state's row entry
// says which, in what radix and whether with the bars of its repeats). A
// row has its name in the name column, then a one-bit stimulus as a signal
// (levels, X and Z bands, slanted R and F bands) or a wider one as a bus
// (boxes holding the values), and, when asked, one line more for every
// level of nested repeats with a bracket over each loop.
//
// The engine's digital part draws the rows: the program registers
// drawDigitalRow as its row routine (plot/render/draw_hooks.h). The row
// records (DigitalTrace) are kept in step with the stimuli here: the record
// of a row holds the stimulus's name in its definition and display name,
// its kind (0 one bit, else the radix) and width, and its first line and
// line count in the area.
//
// Device coordinates are the engine's (y upwards); H is the device's
// character height, the height of one line; all divisions truncate.
#pragma once

#include "tivak/model/bus_value.h"

class stimBase;
class stimDigital;
class stimRepeat;
struct DigitalArea;
struct DigitalTrace;

// Colour numbers of the rows, by bit state 0 1 X R F Z and the value
// classes of busValue::classify; entry 6 is the colour of values a repeat
// gives again after its first pass and of mixed bus values.
constexpr int kRowColorRepeated = 6;
int rowStateColor(int stateOrClass);

// Where one signal row lies: the x axis's ends in world values, the level
// lines L1 (1) and L0 (0), the middle M, the quarters Q1 and Q0 (the band of
// X, Z, R and F), the slope width s of the slanted bands and the distance d
// of their hatching.
struct stimSignalGeometry {
  double xmin = 0, xmax = 0;
  int L1 = 0, L0 = 0, M = 0, Q1 = 0, Q0 = 0;
  int s = 1, d = 10;
};

// One stretch of a waveform between two events: its times, its state (or
// bus value, by the bus drawing) and the state it changes to, its device
// ends, and whether its start lies before the axis and its end after it.
struct stimSegment {
  double start = 0, end = 0;
  int state = 2, nextState = 2;
  int x0 = 0, x1 = 0;
  bool leftClipped = false, rightClipped = false;
};

// Where one bus row lies: top T, bottom B, middle Mb, the character width,
// the row ordinate y and the radix of its values.
struct stimBusGeometry {
  double xmin = 0, xmax = 0;
  int T = 0, B = 0, Mb = 0, cw = 8, y = 0;
  int radix = 4;
};

// The line of a row that a repeat's bracket is drawn on: the plot, the x
// axis's world ends, the middle ordinate m = y - H / 2, y, H, the character
// width and the drawing mode (1 rows; 0 to 4 the feedback of edits: 0
// erases, 1 row colours, 2 to 4 the caller's colour, 3 and 4 a selection).
struct stimLineGeometry {
  int plot = 0;
  double xmin = 0, xmax = 0;
  int m = 0, y = 0, H = 16, cw = 8;
  int mode = 1;
};

// One row (plot, row) with its first line's centre at y: its name (in
// colour 2 when selected is 1 and the row is the area's current one), its
// waveform and, when the entry asks, its repeat bars. Nothing while the
// window's drawing is off or the row has no digital stimulus.
void drawDigitalRow(int plot, int row, int y, int selected);
// The waveform of a one-bit stimulus at row ordinate y.
void drawDigitalSignal(int plot, stimDigital& stimulus, int y);
// The waveform of a stimulus as a bus with its values in radix.
void drawBus(int plot, stimDigital& stimulus, int y, int radix);
// The pieces of a waveform: a segment's level (in its state), the edge at
// its end (to the next state), a bus segment holding value.
void drawSignalLevel(const stimSignalGeometry& g, const stimSegment& segment, bool highlight);
void drawSignalEdge(const stimSignalGeometry& g, const stimSegment& segment, bool highlight);
void drawBusSegment(const stimBusGeometry& g, const stimSegment& segment, const busValue& value, bool highlight);
// A repeat's bracket on a line, in the line's mode.
void drawRepeatBracket(const stimLineGeometry& line, const stimRepeat& repeat);
// The bracket of repeat on its line of row (the stimulus's), for the edits'
// feedback; nothing when that line is not shown.
void drawRepeatBracketAt(int plot, stimDigital& stimulus, int row, const stimRepeat& repeat, int mode);

// Refreshes the record of row (plot) from its stimulus: a record whose kind
// no longer fits the width is emptied, a missing one made; kind, width and
// the two names set. Nothing for a plot without a digital part.
void syncDigitalTrace(stimDigital& stimulus, int plot, int row);
// First line and line count of every row of the plot (the height of the
// stimulus's tree when the row shows its repeats and the stimulus is no
// clock, else 1), and the area's total lines: the row count.
int layoutDigitalRows(int plot);
// Draws one row again, its band (waveform and name column) cleared first
// with erase; the zoom band is taken off and put back around it. Nothing
// when the row is not shown.
void redrawDigitalRow(int plot, int row, bool erase);

// The operations on a plot's digital area by the names the editor's
// commands use.
inline int StimDigitalAreaLayout(int plot) { return layoutDigitalRows(plot); }
// Scrolls the rows by the engine's scroll codes (plot/window/
// digital_area_layout.h; 8 to a row, held to the rows there are) and draws
// the plot again when they moved: 1 moved, 0 not.
int StimDigitalAreaScroll(int plot, int mode, int value);
// 0 with the ordinate of the entry's first line when it is shown, -1 when
// it lies before the first shown line, 1 after the last.
int StimDigitalEntryVisible(const DigitalArea& area, int entry, int* y);
// The same with the ordinates of its shown lines' top and bottom.
int StimDigitalEntryBounds(const DigitalArea& area, int entry, int* top, int* bottom);
inline void StimDigitalEntryDraw(int plot, int entry, int y, int highlight) {
  drawDigitalRow(plot, entry, y, highlight);
}
// syncDigitalTrace for a row's stimulus; nothing when it is no digital
// stimulus.
void StimDigitalEntryRefresh(stimBase* stimulus, int plot, int entry);
// Frees the record in slot and clears the slot.
void StimDigitalEntryDestroy(DigitalTrace** slot);
