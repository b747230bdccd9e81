// The fuzz entry of the view record and repaint style readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes line by line: a "view" line starts a view record (read
// with its colour and repaint style lines), a "repaintStyle" line on its own
// is read as a print job's; other lines are passed over. Then writes the
// last of each and reads the writing back twice: 0 when every read ran to
// its end, the styles kept their bounds, and the second writing equals the
// third.
int ViewRecordFuzzOne(const std::uint8_t* data, std::size_t size);
