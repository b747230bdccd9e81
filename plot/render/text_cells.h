// Erasing runs of character cells on the current device: before a text is
// written over an old one (legend rows, axis names).
#pragma once

// Erases cells character cells at device point (x, y): the cells hang below
// y, shifted by the alignment (vertical 4 up by one character height less
// one, vertical 3 by half of that; horizontal 3 left by half a character,
// horizontal 5 by a whole one).
void ClearTextCells(int x, int y, int vertical, int horizontal, int alternateSize, int cells);
// The same with the count worked out: horizontal 6 reaches from x to the
// device's right edge, any other from the left edge to x.
void ClearTextCellsAt(int x, int y, int vertical, int horizontal, int alternateSize);
