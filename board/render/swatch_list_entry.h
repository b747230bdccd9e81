// The entries of the board editor's owner-drawn combo boxes and lists: a
// line of text, for layer boxes preceded by a small rectangle in the
// layer's display colour. One routine answers one owner-draw request.
#pragma once

#include "platform/controls/controls.h"
#include "platform/gdi/gditypes.h"

// What an entry shows before its text.
enum SwatchEntryKind : int {
  SWATCH_TEXT_ONLY = 0,    // the text alone
  SWATCH_EMPTY_PLACE = 1,  // an empty place for a swatch, then the text
  SWATCH_COLOUR = 2,       // a colour swatch, then the text
};

// Draws the entry of one WM_DRAWITEM request: 1 when handled, 0 without
// record or text or for an action with none of the three action bits.
// colour (0x00BBGGRR, may be null) is read only for SWATCH_COLOUR.
int DrawSwatchListEntry(const DRAWITEMSTRUCT* record, const char* text, int kind, const COLORREF* colour);

// Inverts the whole entry rectangle, then, when w > 0 and plain is 0, the
// swatch rectangle again (a selected entry shows inverted while its swatch
// keeps its colour). w is the swatch width, d its indent.
void InvertSwatchListEntry(const DRAWITEMSTRUCT* record, int w, int d, int plain);

// Fills rectangle r (its right and bottom edges left out) with a brush
// and a pen of colour, as an owner-drawn entry clears its place.
void FillListEntry(HDC hdc, const RECT& r, COLORREF colour);

// The dotted focus rectangle over the entry (drawn by exclusive or: twice
// removes it).
void DrawListEntryFocus(const DRAWITEMSTRUCT* record);
