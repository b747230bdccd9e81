// One line of the owner-drawn board layer lists of the output set-up
// dialogs (the DXF layer dialogs and the job set-up dialog): a small
// rectangle in a layer's display colour beside the line's text, the whole
// line inverted when selected while the swatch keeps its true colour.
#pragma once

#include <functional>

#include "platform/controls/controls.h"
#include "platform/gdi/gditypes.h"

class PCBLayer;
class PCBLayerTable;

// Where a line puts its swatch and its text, in pixels from the item's left
// edge. With tabStop 0 the text starts after the swatch, at
// 2 * swatchOffset + swatchWidth; with tabStop > 0 the text starts at the
// left edge and each tab moves on to the next multiple of tabStop, so a
// second column lines up with a heading (the swatch then sits before it).
// The swatch is the layer of the first field (text up to the first tab).
struct LayerLineGeometry {
  int swatchOffset = 4;
  int swatchWidth = 10;
  int tabStop = 0;
};

// The layer whose colour a line shows, given the line's first field (its
// text up to the first tab); null for a line without swatch.
using LayerOfLine = std::function<const PCBLayer*(const char* firstField)>;

// Draws one WM_DRAWITEM request of a list box whose lines are texts: 1 when
// handled, 0 without record, for a negative item or for a request without
// any of the three action bits. The swatch spans the geometry's columns
// from the item's top to its bottom less one, in the layer's colour.
int DrawLayerListLine(const DRAWITEMSTRUCT* record, const LayerLineGeometry& geometry, const LayerOfLine& layerOf);

// The common case: the layer named by the line's first field, exactly
// (case counts), in table (no swatch when table is null or has none).
int DrawLayerListLine(const DRAWITEMSTRUCT* record, const LayerLineGeometry& geometry, const PCBLayerTable* table);
