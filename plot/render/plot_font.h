// The plot font and its character cell: the desktop's system font (kind 0),
// the screen plot font sized to the display (kind 1) or a printer font
// (kind 2).
#pragma once

#include "platform/gdi/gdi.h"

// What a print canvas is given: the context it draws on, the printer's
// default print settings (null when there are none), and the printer's
// context when the drawing goes elsewhere (a print preview draws the page
// on the screen, mapped from the printer's units onto its sheet): the
// page's size, resolution, colours and font cells are the printer's.
struct PlotPrintInfo {
  HDC dc;
  const DEVMODE* defaults;
  HDC attribDc = nullptr;  // null: dc is the printer's own
};

// The context that answers for the printer's page: attribDc, else dc.
inline HDC PrintMeasureDc(const PlotPrintInfo* print) {
  return print ? (print->attribDc ? print->attribDc : print->dc) : nullptr;
}

// The printer font chosen in the page set-up.
struct PlotFontSpec {
  int size;          // tenths of a point
  int weight;
  const char* face;
  int italic;
};

class PlotFont {
 public:
  enum Kind { kSystem = 0, kScreen = 1, kPrinter = 2 };

  // Makes the font and measures its character cell. The kind-1 font is
  // (4 + 0.25 x attempt) mm high, at least 14 pixels, fixed pitch; the
  // kind-2 font comes from spec (default 11 point "Courier New").
  static PlotFont* Create(int kind, HDC dc, const PlotPrintInfo* print, const PlotFontSpec* spec);
  ~PlotFont();
  PlotFont(const PlotFont&) = delete;
  PlotFont& operator=(const PlotFont&) = delete;

  // Width of text in pixels on the desktop's (kind 0) or a display context,
  // in that context's own font.
  int TextWidth(const char* text, int length) const;

  HFONT handle = nullptr;  // null for the desktop's system font
  int kind = 0;
  int charWidth = 0;
  int charHeight = 0;

 private:
  PlotFont() = default;
  void Measure(HDC dc);
};
