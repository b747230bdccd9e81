// How the board was last looked at, as the board file's environment keeps
// it: the area of the board the window showed (its centre and width), the
// window's four display colours and its repaint style (the "view" record and
// the lines that follow it). The board window's canvas takes it when the
// board is read and gives it back when the board is written
// (PCBCanvas::ApplyViewSettings, StoreViewSettings); without a window the
// record goes back as it was read.
#pragma once

#include "board/model/repaint_style.h"
#include "platform/gdi/gditypes.h"

class CManagedFile;

// A colour as three components, 0-255 where the window uses it (the board
// file's colour lines are taken as written).
struct PCBColour {
  int red = 0;
  int green = 0;
  int blue = 0;
  COLORREF Ref() const;
};

// The display colours of the record, in the order of its lines.
enum PCBViewColourIndex : int {
  PCB_VIEW_BACKGROUND = 0,  // "backgrRGB"
  PCB_VIEW_HIGHLIGHT = 1,   // "hiliteRGB"
  PCB_VIEW_SELECTION = 2,   // "selectRGB"
  PCB_VIEW_SNAP_GRID = 3,   // "snapgrRGB"
  PCB_VIEW_COLOUR_COUNT = 4,
};

// The key of a display colour: the record's line keyword and the settings
// file's key alike; null outside 0..3.
const char* PCBViewColourKey(int index);

struct PCBViewSettings {
  double centreX = 0.0;
  double centreY = 0.0;
  double width = 0.0;
  // 1 when the "view" line gave the centre and width; a line without them
  // leaves the window as it was.
  int areaGiven = 0;
  PCBColour colours[PCB_VIEW_COLOUR_COUNT];
  // 1 for each colour the record gave; the window keeps its own for the
  // others.
  int coloursGiven[PCB_VIEW_COLOUR_COUNT] = {0, 0, 0, 0};
  PCBRepaintStyle repaintStyle;

  // Reads the record whose "view" line is line, then its colour lines and
  // its "repaintStyle" line (the style is onePass, fill, current layer last
  // until that line says otherwise); any other line ends the record and is
  // answered for the caller. A "view" line without its centre and width, or
  // a colour line without three numbers: 10319 "view : syntax error: "
  // reported with the line, the next line answered and *code set (a
  // "repaintStyle" line's own error is set likewise). file and line
  // (size bytes) as every record reader of the board file takes them.
  char* Read(CManagedFile* file, char* line, int size, int* code);
  // The six lines: "view" with the centre and width ("%g"), the four colour
  // lines, the "repaintStyle" line. 0; 1 when a write failed (the record
  // stops there); -1 without a file.
  int Write(CManagedFile* file) const;
};

enum PCBViewRecordMessage : int {
  BOARD_MSG_VIEW_SYNTAX = 10319,  // "view : syntax error: "
};
