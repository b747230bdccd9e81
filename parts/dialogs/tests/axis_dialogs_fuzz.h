// The fuzz entry of the plot scaling and window arrangement dialogs'
// replays.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a received text (cut at the first NUL) replayed to the x
// axis, y axis and arrange dialogs in turn, each from the text's first
// line, over a diode's plot of two y axes: 0 when every dialog answered
// nothing or an answer word and left the plot sound (finite ranges, a
// logarithmic axis never over 0, a user range with distinct ends, the
// current y axis one of the plot's), the family variable one the curve
// offers, and the arrangement Tile, Cascade or Tile Horizontal.
int AxisDialogsFuzzOne(const std::uint8_t* data, std::size_t size);
