// The small helpers the free graphics share (graphic_item.cpp,
// graphic_arc.cpp, graphic_boxes.cpp); not for other kinds.
#pragma once

#include <cstdint>
#include <string>

#include "board/geometry/shapes.h"

class PCBAttribute;
class PCBGraphicItem;
class PCBPen;
class PCBUnits;

namespace graphic_parts {

// Two lengths or angles are equal within this.
constexpr double kTolerance = 1e-6;
// The record's token buffer: a longer word makes the record's syntax error.
constexpr int kTokenSize = 100;
// Filter bits of the pick filter the graphics answer to: selected items
// alone (only items drawn count), and the graphics kind.
constexpr std::uint32_t kFilterSelectedOnly = 0x4000;
constexpr std::uint32_t kFilterGraphics = 0x20;
// Degrees to radians: the extents use the first factor, snapping and box
// selection the second.
constexpr double kBoxRadians = 0.017453292519944444;
constexpr double kPickRadians = 0.01745329252;

double ParseWith(PCBUnits* units, const char* text);
// An attribute the item took: value and user name cleared, marked.
void TookProperty(PCBAttribute* attr);
// GRPH_LINE_WIDTH and GRPH_LAYER as every graphic answers them.
int SetWidthOrLayer(PCBGraphicItem* item, PCBUnits* units, PCBAttribute* attr);
int InRect(const PCBRect& rect, double x, double y);
PCBRect BoxOf(double ax, double ay, double bx, double by);
// The leading decimal part of a word into *out, 0 when there is none;
// false when that number lies beyond the range of a double.
bool ParseNumber(const char* text, double* out);

}  // namespace graphic_parts
