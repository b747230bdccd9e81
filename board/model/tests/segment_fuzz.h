// The fuzz entry of the trace segment's "@seg" reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "@seg" lines through a net's segment list over a board
// layer table, writes what was kept and reads the writing back: 0 when every
// kept segment has a layer of the table and the second writing equals the
// first.
int SegmentFuzzOne(const std::uint8_t* data, std::size_t size);
